// Voice bookkeeping shared by every backend: channel choice, the device clock, volumes and the music track.
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Gain changes smaller than this are inaudible; skipping them spares the mixer a lock per frame.
constexpr float kGainEpsilon = 1e-4f;

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN -> 0

}  // namespace

// State shared by all backends. StartVoice fills a Voice and starts the channel of the same index,
// Update ages it and resends its gain, and the stop methods tell the backend before clearing
// `active`. Fields of an inactive voice are leftovers and must not be read.
struct AudioDevice::Impl {
  struct Voice {
    bool active = false;
    bool paused = false;
    bool loop = false;
    AudioPlayKind kind = AudioPlayKind::OneShot;
    // Neither the clip nor the source is owned; StopClip and UnregisterSource end the voice before
    // either pointer goes stale.
    const AudioClip* clip = nullptr;
    AudioSource* source = nullptr;
    float scale = 1.0f;
    float gain = 0.0f;  // last value given to the backend
    // Seconds on the device clock; stands still while paused and wraps for a loop.
    double elapsed = 0;
    uint64_t serial = 0;  // start order, to find the oldest
  };
  struct Music {
    bool active = false;
    bool loop = true;
    const AudioClip* clip = nullptr;
    double elapsed = 0;
    float gain = 0.0f;
  };

  // The index is the mixer channel number.
  std::array<Voice, kChannels> voices;
  Music music;
  bool musicMute = false;
  float musicVolume = 1.0f;
  double time = 0;
  glm::vec3 listener{0.0f};
  uint64_t nextSerial = 1;
  // Starts at 1 because 0 stands for music in records and voice lists.
  int nextSourceId = 1;
  std::vector<AudioSource*> sources;
  // Set once and never reset, so the full-channels warning appears once per device.
  bool warnedFull = false;

  // Clamps only the finished product, so a scale above 1 can make up for distance: volume 1, scale
  // 2 and attenuation 0.5 give 1.
  float VoiceGain(const Voice& v) const {
    const AudioSource& s = *v.source;
    if (s.mute()) return 0.0f;
    return Clamp01(s.volume() * v.scale * s.Attenuation(listener));
  }
  float MusicGain() const { return musicMute ? 0.0f : musicVolume; }
};

AudioDevice::AudioDevice()
    : impl_(std::make_unique<Impl>()), library_(std::make_unique<AudioLibrary>(*this)) {}

AudioDevice::~AudioDevice() {
  // The backend part is gone by now: forget voices without calling it, then free the clips.
  for (auto& v : impl_->voices) v.active = false;
  impl_->music.active = false;
  // Clearing the library calls StopClip, which still needs impl_. With all voices inactive it
  // reaches no backend hook, which would be a pure virtual call at this point.
  library_.reset();
  // Sources may outlive the device, so their back pointers are cut.
  for (AudioSource* s : impl_->sources) s->device_ = nullptr;
}

// Has to run while the derived backend still exists, because stopping goes through its virtual
// hooks. Voices go first, then the clips they point to.
void AudioDevice::ReleaseAll() {
  StopAll();
  library_->Clear();
}

void AudioDevice::Update(float dt) {
  Impl& m = *impl_;
  double step = dt > 0.0f ? dt : 0.0;  // NaN counts as 0 too
  m.time += step;
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = m.voices[static_cast<size_t>(ch)];
    if (!v.active) continue;
    // A paused voice does not age or end, but its gain below is still kept current.
    if (!v.paused) {
      v.elapsed += step;
      double length = v.clip->length();
      if (v.loop) {
        // fmod keeps the overshoot: length 2 and elapsed 4.5 give 0.5. The length test avoids fmod
        // by zero, which yields NaN.
        if (length > 0 && v.elapsed >= length) v.elapsed = std::fmod(v.elapsed, length);
      } else if (v.elapsed >= length || ChannelFinished(ch)) {
        // Ends on the device clock or when the mixer finishes, whichever comes first. A clip of
        // length 0 ends at the first unpaused Update.
        StopChannel(ch);
        v.active = false;
        continue;
      }
    }
    float gain = m.VoiceGain(v);
    // Compares with the last gain sent, not last frame's, so a slow fade adds up until it passes
    // the threshold.
    if (std::fabs(gain - v.gain) > kGainEpsilon) {
      v.gain = gain;
      SetChannelGain(ch, gain);
    }
  }
  if (m.music.active) {
    m.music.elapsed += step;
    double length = m.music.clip->length();
    if (m.music.loop) {
      if (length > 0 && m.music.elapsed >= length) m.music.elapsed = std::fmod(m.music.elapsed, length);
    } else if (m.music.elapsed >= length || MusicFinished()) {
      StopMusicTrack();
      m.music.active = false;
    }
  }
}

double AudioDevice::time() const { return impl_->time; }

void AudioDevice::SetListenerPosition(const glm::vec3& position) { impl_->listener = position; }
glm::vec3 AudioDevice::listenerPosition() const { return impl_->listener; }

void AudioDevice::PlayMusic(const AudioClip* clip, bool loop) {
  Impl& m = *impl_;
  // Runs before the null check, so a null clip still stops the current track.
  StopMusic();
  if (!clip) return;
  m.music.active = true;
  m.music.loop = loop;
  m.music.clip = clip;
  m.music.elapsed = 0;
  m.music.gain = m.MusicGain();
  StartMusicTrack(*clip, loop, m.music.gain);
  // Passes the volume and the mute flag separately; the gain would read 0 for a muted start.
  OnPlayed(*clip, 0, m.musicVolume, m.musicMute, AudioPlayKind::Music);
}

void AudioDevice::StopMusic() {
  if (!impl_->music.active) return;
  StopMusicTrack();
  impl_->music.active = false;
}

void AudioDevice::SetMusicMute(bool mute) {
  impl_->musicMute = mute;
  // Stores the new gain and sends it in one step. Without a track only the setting is kept, and
  // PlayMusic applies it later.
  if (impl_->music.active) SetMusicGain(impl_->music.gain = impl_->MusicGain());
}
bool AudioDevice::musicMute() const { return impl_->musicMute; }

void AudioDevice::SetMusicVolume(float volume) {
  impl_->musicVolume = Clamp01(volume);
  if (impl_->music.active) SetMusicGain(impl_->music.gain = impl_->MusicGain());
}
float AudioDevice::musicVolume() const { return impl_->musicVolume; }

bool AudioDevice::isMusicPlaying() const { return impl_->music.active; }
const AudioClip* AudioDevice::musicClip() const { return impl_->music.active ? impl_->music.clip : nullptr; }
double AudioDevice::musicTime() const { return impl_->music.active ? impl_->music.elapsed : 0.0; }

void AudioDevice::StopAll() {
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = impl_->voices[static_cast<size_t>(ch)];
    if (!v.active) continue;
    StopChannel(ch);
    v.active = false;
  }
  StopMusic();
}

void AudioDevice::StopClip(const AudioClip* clip) {
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = impl_->voices[static_cast<size_t>(ch)];
    // Clips are matched by address, not by name.
    if (!v.active || v.clip != clip) continue;
    StopChannel(ch);
    v.active = false;
  }
  if (impl_->music.active && impl_->music.clip == clip) StopMusic();
}

int AudioDevice::activeVoiceCount() const {
  return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                        [](const Impl::Voice& v) { return v.active; }));
}

void AudioDevice::GetVoices(std::vector<AudioVoiceInfo>& out) const {
  for (const Impl::Voice& v : impl_->voices) {
    if (v.active) out.push_back({v.clip, v.source->id(), v.kind, v.gain, v.elapsed, v.paused});
  }
  const Impl::Music& mu = impl_->music;
  if (mu.active) out.push_back({mu.clip, 0, AudioPlayKind::Music, mu.gain, mu.elapsed, false});
}

int AudioDevice::RegisterSource(AudioSource* source) {
  impl_->sources.push_back(source);
  return impl_->nextSourceId++;
}

void AudioDevice::UnregisterSource(AudioSource* source) {
  // Passing false ends one-shots too; a voice left behind would make VoiceGain read a destroyed
  // source.
  StopSourceVoices(source, false);
  auto& list = impl_->sources;
  list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

// Picks a channel, fills its Voice, starts the backend and reports the start. The source must be
// registered and the clip must stay alive while the voice runs.
void AudioDevice::StartVoice(AudioSource* source, const AudioClip& clip, float volumeScale,
                             AudioPlayKind kind) {
  Impl& m = *impl_;
  // A free channel, else the oldest sound that will end by itself; loops are never cut.
  int chosen = -1;
  uint64_t oldest = UINT64_MAX;
  for (int ch = 0; ch < kChannels; ++ch) {
    const Impl::Voice& v = m.voices[static_cast<size_t>(ch)];
    // A free channel beats any candidate noted earlier in the scan. With all channels taken and
    // serials 7 (loop), 9 and 12, the voice with 9 is replaced.
    if (!v.active) {
      chosen = ch;
      break;
    }
    if (!v.loop && v.serial < oldest) {
      oldest = v.serial;
      chosen = ch;
    }
  }
  if (chosen < 0) {
    if (!m.warnedFull) {
      Log::Warning("All audio channels hold looping sounds; further sounds are dropped");
      m.warnedFull = true;
    }
    return;
  }
  Impl::Voice& v = m.voices[static_cast<size_t>(chosen)];
  // Only a replaced sound is still active here; its channel is stopped before the new clip starts
  // on it.
  if (v.active) StopChannel(chosen);
  v.active = true;
  v.paused = false;
  v.kind = kind;
  v.loop = kind == AudioPlayKind::Loop;
  v.clip = &clip;
  v.source = source;
  // Negative and NaN scales become 0; values above 1 are kept for VoiceGain to clamp.
  v.scale = volumeScale > 0.0f ? volumeScale : 0.0f;
  v.elapsed = 0;
  v.serial = m.nextSerial++;
  // Needs source and scale to be set already.
  v.gain = m.VoiceGain(v);
  StartChannel(chosen, clip, v.loop, v.gain);
  // Worked out again without the mute, so the report keeps the volume the sound would have had;
  // v.gain is 0 for a muted source.
  float audibleVolume = Clamp01(source->volume() * v.scale * source->Attenuation(m.listener));
  OnPlayed(clip, source->id(), audibleVolume, source->mute(), kind);
}

void AudioDevice::StopSourceVoices(const AudioSource* source, bool mainOnly) {
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = impl_->voices[static_cast<size_t>(ch)];
    if (!v.active || v.source != source) continue;
    // Play and Loop voices count as the main sound; one-shots play on.
    if (mainOnly && v.kind == AudioPlayKind::OneShot) continue;
    StopChannel(ch);
    v.active = false;
  }
}

void AudioDevice::PauseSourceVoices(const AudioSource* source, bool paused) {
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = impl_->voices[static_cast<size_t>(ch)];
    // Voices already in the wanted state are skipped, so the backend hears only real changes.
    if (!v.active || v.source != source || v.paused == paused) continue;
    v.paused = paused;
    PauseChannel(ch, paused);
  }
}

bool AudioDevice::IsSourcePlaying(const AudioSource* source) const {
  // One-shots count as playing, paused voices do not.
  return std::any_of(impl_->voices.begin(), impl_->voices.end(),
                     [source](const Impl::Voice& v) { return v.active && !v.paused && v.source == source; });
}

void AudioDevice::RefreshSource(const AudioSource* source) {
  for (int ch = 0; ch < kChannels; ++ch) {
    Impl::Voice& v = impl_->voices[static_cast<size_t>(ch)];
    if (!v.active || v.source != source) continue;
    float gain = impl_->VoiceGain(v);
    // Any difference is sent, without Update's threshold, so a setter takes effect before the next
    // frame.
    if (gain != v.gain) {
      v.gain = gain;
      SetChannelGain(ch, gain);
    }
  }
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless) {
  if (headless) return std::make_unique<NullAudioDevice>();
  return std::make_unique<SdlAudioDevice>();
}

}  // namespace engine
