// Scene components for audio: a source that follows its GameObject, and the listener.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioDevice;

/// A GameObject's AudioSource. It takes the object's world position each LateUpdate (and
/// just before it plays), so spatial sources follow their object. Disabling the component or
/// deactivating its object stops everything it plays; with playOnEnable it starts its clip
/// each time it is enabled.
class AudioSourceComponent : public Component {
 public:
  explicit AudioSourceComponent(AudioDevice& device) : source_(device) {}

  /// Settings and state (clip, volume, loop, mute, distances, isPlaying).
  AudioSource& source() { return source_; }
  const AudioSource& source() const { return source_; }

  bool playOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool value) { playOnEnable_ = value; }

  /// AudioSource::Play and PlayOneShot from the object's current position. A component that
  /// is not active and enabled plays nothing.
  void Play();
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
  void Stop() { source_.Stop(); }
  bool isPlaying() const { return source_.isPlaying(); }

  const char* typeName() const override { return "AudioSource"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void FollowTransform();
  AudioSource source_;
  bool playOnEnable_ = false;
};

/// Where the device hears from: its object's world position, taken at OnEnable and each
/// LateUpdate. Keep one enabled per scene (the last one updated wins). The device must
/// outlive it.
class AudioListener : public Component {
 public:
  explicit AudioListener(AudioDevice& device) : device_(&device) {}
  const char* typeName() const override { return "AudioListener"; }

 protected:
  void OnEnable() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
  AudioDevice* device_;
};

}  // namespace engine
