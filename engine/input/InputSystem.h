// The Input stage of the frame: pump platform events, apply them, run the UI event dispatch.
#pragma once
#include <functional>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace engine {

/// Runs at Stage::Input, first thing in every frame: calls the event pump (the platform layer's
/// event loop, when set), then Input::BeginFrame (previous edges cleared, queued events applied),
/// then Input::NotifyListeners (the UI event system routes the pointer events). Events fed
/// between frames, without a pump, take effect in the next frame the same way, which is how tests
/// drive it. Not owning: destroy it before the engine and the input.
class InputSystem : public System {
 public:
  InputSystem(Engine& engine, Input& input);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  Input& input() { return input_; }
  /// Called at the start of each Input stage to feed this frame's platform events.
  void SetEventPump(std::function<void(Input&)> pump) { pump_ = std::move(pump); }

  void Tick(Stage stage) override;

 private:
  Engine& engine_;
  Input& input_;
  std::function<void(Input&)> pump_;
};

}  // namespace engine
