// AudioSystem: ticks the device at PreRender with the frame's real time.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, AudioDevice& device) : engine_(engine), device_(device) {
  engine_.AddSystem(Stage::PreRender, this);
}

AudioSystem::~AudioSystem() { engine_.RemoveSystem(this); }

void AudioSystem::Tick(Stage stage) {
  if (stage == Stage::PreRender) device_.Update(engine_.time().unscaledDeltaTime);
}

}  // namespace engine
