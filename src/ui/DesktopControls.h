// Keyboard and gamepad conveniences on the same input state as the touch controls.
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

class UICanvasControllerInput;

/// WASD or the arrow keys (and the left stick) move; Escape opens the settings panel (or resumes);
/// Space (or the gamepad's south button) presses the box button. Keys act only where the touch
/// control they stand for is on screen and a tap would reach it, so whatever blocks taps (the
/// game flow, the scene transition, an ad card) blocks the keys the same way. The right
/// stick looks through the look pad.
class DesktopControls : public engine::Component {
 public:
  UICanvasControllerInput* bridge = nullptr;
  /// Stick deflection below this counts as centred.
  float stickDeadZone = 0.2f;

  /// The move vector the keys and stick ask for now, length at most 1.
  glm::vec2 DesiredMove() const;
  const char* typeName() const override { return "DesktopControls"; }

 protected:
  void Update() override;

 private:
  bool moving_ = false;
};
