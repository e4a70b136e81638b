// SDL2_mixer backend: effects on mixer channels, music streamed as Mix_Music; silent without an output.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL_mixer keeps one global output; a second device must not share its channels.
bool gOutputTaken = false;

// Why 44.1 kHz stereo with 1024-frame buffers: the clips' own rate (no resampling) and about
// 23 ms of latency, short enough that a tap's click lands with the tap.
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

int ToMixVolume(float gain) {
  float g = gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

/// A clip of this backend: the file is decoded on first play (an effect as a chunk, music as
/// a stream), so tracks that only ever play as music are never held in memory whole.
class SdlClip final : public AudioClip {
 public:
  using AudioClip::AudioClip;
  ~SdlClip() override {
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);
  }

  Mix_Chunk* Chunk() const {
    if (!chunk_ && !chunkFailed_) {
      chunk_ = Mix_LoadWAV(path().c_str());
      if (!chunk_) {
        chunkFailed_ = true;
        Log::Warning("Cannot decode audio clip '" + name() + "' from " + path() + ": " + Mix_GetError());
      }
    }
    return chunk_;
  }
  Mix_Music* Music() const {
    if (!music_ && !musicFailed_) {
      music_ = Mix_LoadMUS(path().c_str());
      if (!music_) {
        musicFailed_ = true;
        Log::Warning("Cannot open music '" + name() + "' from " + path() + ": " + Mix_GetError());
      }
    }
    return music_;
  }

 private:
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable Mix_Music* music_ = nullptr;
  mutable bool chunkFailed_ = false;
  mutable bool musicFailed_ = false;
};

}  // namespace

struct SdlAudioDevice::Backend {
  bool open = false;
  std::array<bool, kChannels> started{};  // the mixer really plays something on it
  bool musicStarted = false;
};

SdlAudioDevice::SdlAudioDevice() : backend_(std::make_unique<Backend>()) {
  const char* reason = nullptr;
  if (gOutputTaken) {
    reason = "another audio device holds the output";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
  } else if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
    reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (reason) {
    Log::Warning("No audio device: playing silent");
    Log::Info(std::string("Audio output unavailable: ") + reason);
    return;
  }
  // Without the Vorbis decoder OGG clips fail at their first play, each with its own warning.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    Log::Info(std::string("No OGG decoder: ") + Mix_GetError());
  Mix_AllocateChannels(kChannels);
  backend_->open = true;
  gOutputTaken = true;
}

SdlAudioDevice::~SdlAudioDevice() {
  ReleaseAll();  // frees the chunks while the mixer still runs
  if (!backend_->open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOutputTaken = false;
}

bool SdlAudioDevice::audible() const { return backend_->open; }

std::unique_ptr<AudioClip> SdlAudioDevice::LoadClipFile(std::string_view name, const std::string& path) {
  float seconds = 0;
  std::string error;
  if (!ReadAudioFileLength(path, seconds, error)) {
    Log::Warning("Cannot load audio clip '" + std::string(name) + "' from " + path + ": " + error);
    return nullptr;
  }
  return std::make_unique<SdlClip>(std::string(name), seconds, path);
}

void SdlAudioDevice::StartChannel(int channel, const AudioClip& clip, bool loop, float gain) {
  bool& started = backend_->started[static_cast<size_t>(channel)];
  started = false;
  if (!backend_->open) return;
  const auto* sdlClip = dynamic_cast<const SdlClip*>(&clip);
  Mix_Chunk* chunk = sdlClip ? sdlClip->Chunk() : nullptr;
  if (!chunk) return;  // silent, but the device clock still times it
  Mix_Volume(channel, ToMixVolume(gain));
  started = Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0;
}

void SdlAudioDevice::StopChannel(int channel) {
  bool& started = backend_->started[static_cast<size_t>(channel)];
  if (started) Mix_HaltChannel(channel);
  started = false;
}

void SdlAudioDevice::SetChannelGain(int channel, float gain) {
  if (backend_->started[static_cast<size_t>(channel)]) Mix_Volume(channel, ToMixVolume(gain));
}

void SdlAudioDevice::PauseChannel(int channel, bool paused) {
  if (!backend_->started[static_cast<size_t>(channel)]) return;
  if (paused) {
    Mix_Pause(channel);
  } else {
    Mix_Resume(channel);
  }
}

bool SdlAudioDevice::ChannelFinished(int channel) const {
  return backend_->started[static_cast<size_t>(channel)] && Mix_Playing(channel) == 0;
}

void SdlAudioDevice::StartMusicTrack(const AudioClip& clip, bool loop, float gain) {
  backend_->musicStarted = false;
  if (!backend_->open) return;
  const auto* sdlClip = dynamic_cast<const SdlClip*>(&clip);
  Mix_Music* music = sdlClip ? sdlClip->Music() : nullptr;
  if (!music) return;
  Mix_VolumeMusic(ToMixVolume(gain));
  backend_->musicStarted = Mix_PlayMusic(music, loop ? -1 : 1) == 0;
}

void SdlAudioDevice::StopMusicTrack() {
  if (backend_->musicStarted) Mix_HaltMusic();
  backend_->musicStarted = false;
}

void SdlAudioDevice::SetMusicGain(float gain) {
  if (backend_->musicStarted) Mix_VolumeMusic(ToMixVolume(gain));
}

bool SdlAudioDevice::MusicFinished() const { return backend_->musicStarted && Mix_PlayingMusic() == 0; }

}  // namespace engine
