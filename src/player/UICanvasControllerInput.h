// The bridge from the touch controls to the player's input state (move and look vectors).
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

class PlayerInputState;

class UICanvasControllerInput : public engine::Component {
 public:
  /// The player's input state, set by pfb_JoystickController::Initialize.
  PlayerInputState* starterAssetsInputs = nullptr;

  void VirtualMoveInput(glm::vec2 virtualMoveDirection);
  void VirtualLookInput(glm::vec2 virtualLookDirection);
  /// The box button: CartonBox::Boxing.
  void Boxing();
  void Lighting() {}

  const char* typeName() const override { return "UICanvasControllerInput"; }
};
