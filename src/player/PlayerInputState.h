// The player's input state: the move and look vectors the touch controls (or a bot) write each frame.
#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

/// Plain state on the player object; the motor reads it every frame.
class PlayerInputState : public engine::Component {
 public:
  glm::vec2 move{0.0f};
  glm::vec2 look{0.0f};
  bool jump = false;
  bool sprint = false;
  /// Scales the target speed by the move vector's length (a joystick's partial deflection).
  bool analogMovement = true;

  void MoveInput(glm::vec2 newMoveDirection) { move = newMoveDirection; }
  void LookInput(glm::vec2 newLookDirection) { look = newLookDirection; }

  const char* typeName() const override { return "PlayerInputState"; }
};

/// The player's input-action dispatcher. Its automatic control-scheme switching is what the
/// touch controls switch off so touch input stays in force.
class PlayerInput : public engine::Component {
 public:
  bool neverAutoSwitchControlSchemes = false;
  const char* typeName() const override { return "PlayerInput"; }
};
