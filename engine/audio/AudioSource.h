// A sound emitter: clip, volume, loop, mute and optional distance attenuation, playing on an AudioDevice.
#pragma once
#include <glm/vec3.hpp>

namespace engine {

class AudioClip;
class AudioDevice;

/// How a spatial source fades with distance.
enum class AudioRolloff {
  Linear,   ///< full volume up to minDistance, falling in a straight line to silence at maxDistance
  Inverse,  ///< minDistance / distance, held at its maxDistance value beyond maxDistance
};

/// Volume factor in [0, 1] at `distance` from the listener. A minDistance below 0.01 counts as
/// 0.01 and a maxDistance below minDistance as minDistance, so no input divides by zero.
float DistanceGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance);

/// Plays clips on a device. Play() runs the source's own clip (restarting it if it runs);
/// PlayOneShot() fires a clip on a channel of its own, overlapping whatever plays. Volume and
/// mute reach every sound of the source at once, one-shots included; position changes reach
/// them at the device's next Update. Destroying the source stops its sounds. If the device
/// goes first, the source stays usable and silent.
class AudioSource {
 public:
  explicit AudioSource(AudioDevice& device);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  /// Unique per device, from 1; the null device's records carry it.
  int id() const { return id_; }
  /// Null once the device is gone.
  AudioDevice* device() const { return device_; }

  const AudioClip* clip() const { return clip_; }
  /// The clip Play() uses; a change takes effect at the next Play().
  void SetClip(const AudioClip* clip) { clip_ = clip; }
  float volume() const { return volume_; }
  /// Clamped to [0, 1]; applies at once.
  void SetVolume(float volume);
  bool loop() const { return loop_; }
  /// Takes effect at the next Play().
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  /// Silences (or restores) everything the source plays, at once; sounds keep running.
  void SetMute(bool mute);

  bool spatial() const { return spatial_; }
  /// A spatial source fades with its distance to the device's listener.
  void SetSpatial(bool spatial) { spatial_ = spatial; }
  glm::vec3 position() const { return position_; }
  void SetPosition(const glm::vec3& position) { position_ = position; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float distance) { minDistance_ = distance; }
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance) { maxDistance_ = distance; }
  AudioRolloff rolloff() const { return rolloff_; }
  void SetRolloff(AudioRolloff rolloff) { rolloff_ = rolloff; }

  /// Volume factor from distance alone (1 for a non-spatial source).
  float Attenuation(const glm::vec3& listener) const;

  /// Starts clip() from the beginning (looping if loop()); no clip does nothing.
  void Play();
  /// Plays `clip` once at volume() * volumeScale on a channel of its own; null does nothing.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
  /// Stops everything the source plays, one-shots included.
  void Stop();
  /// Holds everything the source plays where it is; UnPause continues.
  void Pause();
  void UnPause();
  /// True while anything the source started is audible or muted-but-running (not paused).
  bool isPlaying() const;

 private:
  friend class AudioDevice;
  AudioDevice* device_;
  int id_ = 0;
  const AudioClip* clip_ = nullptr;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool spatial_ = false;
  glm::vec3 position_{0.0f};
  // Why 1 and 500: full volume within arm's reach; far enough that a default source is
  // still faintly audible across a large map.
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloff rolloff_ = AudioRolloff::Inverse;
};

}  // namespace engine
