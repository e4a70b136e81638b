// The audio device: voices on a fixed set of mixer channels, one music track, and its backends.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class AudioClip;
class AudioLibrary;
class AudioSource;

/// How a sound was started.
enum class AudioPlayKind {
  Play,     ///< AudioSource::Play of a non-looping source
  Loop,     ///< AudioSource::Play of a looping source
  OneShot,  ///< AudioSource::PlayOneShot
  Music,    ///< AudioDevice::PlayMusic
};

/// One sound start, as the null device records it.
struct AudioPlayRecord {
  std::string clip;  ///< clip name
  int sourceId = 0;  ///< AudioSource::id(); 0 for music
  double time = 0;   ///< AudioDevice::time() when it started
  float volume = 0;  ///< volume it starts with when audible (source volume, scale, distance)
  bool muted = false;
  AudioPlayKind kind = AudioPlayKind::OneShot;
};

/// A sound in progress, for tests and debug views.
struct AudioVoiceInfo {
  const AudioClip* clip = nullptr;
  int sourceId = 0;  ///< 0 for music
  AudioPlayKind kind = AudioPlayKind::OneShot;
  float gain = 0;  ///< what the mixer is given now: 0 while muted
  double elapsed = 0;
  bool paused = false;
};

/// The sound output. Sources (AudioSource) start voices on it; each voice has a mixer channel
/// of its own, so one-shots overlap. One music track plays beside the voices. The device
/// keeps its own clock, advanced by Update(dt), and ends voices when their clip's length has
/// passed on it: headless runs are exact and need no wall clock.
///
/// Lifetime: the device owns its clip library; sources may outlive the device (they go quiet).
/// Not thread-safe: use it from the frame loop's thread.
class AudioDevice {
 public:
  /// Mixer channels for effects. Why 32: a busy scene overlaps a dozen one-shots plus a few
  /// looping world sources; twice that leaves headroom before the oldest one-shot is cut.
  static constexpr int kChannels = 32;

  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when sound reaches a real output (false for the null device and a failed open).
  virtual bool audible() const = 0;

  /// The clips this device plays.
  AudioLibrary& library() { return *library_; }

  /// Advances the device clock by `dt` seconds (pass the real, unscaled frame time; negative
  /// counts as 0), ends voices whose clip is over and refreshes every voice's volume from its
  /// source and the listener. Allocation-free.
  void Update(float dt);
  /// Seconds of device clock since creation.
  double time() const;

  /// Where spatial sources are heard from; set it each frame before Update.
  void SetListenerPosition(const glm::vec3& position);
  glm::vec3 listenerPosition() const;

  /// Starts `clip` as the music track from its beginning, replacing the current one. A null
  /// clip just stops the music. The current mute and volume apply.
  void PlayMusic(const AudioClip* clip, bool loop = true);
  void StopMusic();
  /// Muting silences the track but keeps it running: unmuting resumes where it has got to.
  void SetMusicMute(bool mute);
  bool musicMute() const;
  /// Music volume in [0, 1] (clamped).
  void SetMusicVolume(float volume);
  float musicVolume() const;
  /// True while a track runs, muted or not.
  bool isMusicPlaying() const;
  const AudioClip* musicClip() const;
  /// Seconds into the current track (wraps for a looping track); 0 without one.
  double musicTime() const;

  /// Stops every voice and the music track.
  void StopAll();
  /// Stops every voice, and the music track, that plays `clip`.
  void StopClip(const AudioClip* clip);
  /// Voices in progress (music excluded).
  int activeVoiceCount() const;
  /// Appends the voices in progress, music included (allocates; for tests and debug views).
  void GetVoices(std::vector<AudioVoiceInfo>& out) const;

 protected:
  AudioDevice();

  /// Backend hooks. Channels are 0..kChannels-1; the base class decides which one a voice
  /// takes and calls these in order (start, gain/pause changes, stop).
  /// Reads the clip file; on failure logs one warning and returns null.
  virtual std::unique_ptr<AudioClip> LoadClipFile(std::string_view name, const std::string& path) = 0;
  virtual void StartChannel(int channel, const AudioClip& clip, bool loop, float gain) = 0;
  virtual void StopChannel(int channel) = 0;
  virtual void SetChannelGain(int channel, float gain) = 0;
  virtual void PauseChannel(int channel, bool paused) = 0;
  /// True when the mixer has stopped on its own (the real output ran ahead of the clock).
  virtual bool ChannelFinished(int channel) const = 0;
  virtual void StartMusicTrack(const AudioClip& clip, bool loop, float gain) = 0;
  virtual void StopMusicTrack() = 0;
  virtual void SetMusicGain(float gain) = 0;
  virtual bool MusicFinished() const = 0;
  /// Told about every sound start (the null device records them).
  virtual void OnPlayed(const AudioClip& /*clip*/, int /*sourceId*/, float /*volume*/, bool /*muted*/,
                        AudioPlayKind /*kind*/) {}

  /// Stops everything and frees the library's clips: backends call it before closing.
  void ReleaseAll();

 private:
  friend class AudioSource;
  friend class AudioLibrary;
  struct Impl;

  // Used by AudioSource.
  int RegisterSource(AudioSource* source);
  void UnregisterSource(AudioSource* source);
  void StartVoice(AudioSource* source, const AudioClip& clip, float volumeScale, AudioPlayKind kind);
  /// Stops the source's voices: all of them, or only the one Play started.
  void StopSourceVoices(const AudioSource* source, bool mainOnly);
  void PauseSourceVoices(const AudioSource* source, bool paused);
  bool IsSourcePlaying(const AudioSource* source) const;
  /// Re-applies the source's volume and mute to its voices at once.
  void RefreshSource(const AudioSource* source);

  std::unique_ptr<Impl> impl_;
  std::unique_ptr<AudioLibrary> library_;
};

/// No output. Durations come from the files' headers, so isPlaying is exact on the device
/// clock; every sound start is recorded for tests.
class NullAudioDevice final : public AudioDevice {
 public:
  /// Records kept; beyond this the older half is dropped, so a long headless run stays bounded.
  static constexpr size_t kMaxRecords = 65536;

  NullAudioDevice();
  ~NullAudioDevice() override;
  bool audible() const override { return false; }

  /// Every sound started since creation or the last ClearPlayed, oldest first.
  const std::vector<AudioPlayRecord>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  /// How many recorded starts used the clip called `clipName`.
  int CountPlayed(std::string_view clipName) const;

 protected:
  std::unique_ptr<AudioClip> LoadClipFile(std::string_view name, const std::string& path) override;
  void StartChannel(int, const AudioClip&, bool, float) override {}
  void StopChannel(int) override {}
  void SetChannelGain(int, float) override {}
  void PauseChannel(int, bool) override {}
  bool ChannelFinished(int) const override { return false; }
  void StartMusicTrack(const AudioClip&, bool, float) override {}
  void StopMusicTrack() override {}
  void SetMusicGain(float) override {}
  bool MusicFinished() const override { return false; }
  void OnPlayed(const AudioClip& clip, int sourceId, float volume, bool muted, AudioPlayKind kind) override;

 private:
  std::vector<AudioPlayRecord> played_;
};

/// SDL2_mixer output (stereo, 44.1 kHz, kChannels channels, streamed music). When no audio
/// device can be opened it logs one warning, "No audio device: playing silent", and from then
/// on behaves like the null device (without recording). Only one can be open at a time; a
/// second one stays silent. Clips are decoded on their first play.
class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  bool audible() const override;

 protected:
  std::unique_ptr<AudioClip> LoadClipFile(std::string_view name, const std::string& path) override;
  void StartChannel(int channel, const AudioClip& clip, bool loop, float gain) override;
  void StopChannel(int channel) override;
  void SetChannelGain(int channel, float gain) override;
  void PauseChannel(int channel, bool paused) override;
  bool ChannelFinished(int channel) const override;
  void StartMusicTrack(const AudioClip& clip, bool loop, float gain) override;
  void StopMusicTrack() override;
  void SetMusicGain(float gain) override;
  bool MusicFinished() const override;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
};

/// The null device when `headless`, else the SDL2_mixer device (silent if no output exists).
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless);

}  // namespace engine
