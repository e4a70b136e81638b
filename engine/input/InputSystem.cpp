// The Input stage: pump, apply, dispatch.
#include "engine/input/InputSystem.h"

namespace engine {

// Stays registered for the engine's Input stage while alive, turning fed events into each frame's
// state.
InputSystem::InputSystem(Engine& engine, Input& input) : engine_(engine), input_(input) {
  engine_.AddSystem(Stage::Input, this);
}

InputSystem::~InputSystem() { engine_.RemoveSystem(this); }

void InputSystem::Tick(Stage stage) {
  if (stage != Stage::Input) return;
  if (pump_) pump_(input_);
  // Must follow the pump, or the events it queues would wait a frame.
  input_.BeginFrame();
  input_.NotifyListeners();
}

}  // namespace engine
