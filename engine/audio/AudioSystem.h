// The frame hook that advances the audio device once per frame.
#pragma once
#include "engine/scene/Engine.h"

namespace engine {

class AudioDevice;

/// Runs AudioDevice::Update once per frame at the PreRender stage, after LateUpdate has moved
/// sources and listener, with the frame's real time (sound is not slowed by timeScale).
/// Registers itself on construction and unregisters on destruction; both must outlive it.
class AudioSystem final : public System {
 public:
  AudioSystem(Engine& engine, AudioDevice& device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioDevice& device() { return device_; }
  void Tick(Stage stage) override;

 private:
  Engine& engine_;
  AudioDevice& device_;
};

}  // namespace engine
