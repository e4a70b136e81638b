// The first-person character motor: walks the player's body by the input state, turns the view.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class CharacterMotor;
class Transform;
}  // namespace engine

class PlayerInputState;
class PlayerController;

/// Acts only while the game state is RUNNING: gravity and ground check, then the move; after
/// every Update, the view turn. In any other state the body neither moves, falls nor turns.
class FirstPersonController : public engine::Component {
 public:
  /// Walking speed (the speed rule sets it), units per second.
  float MoveSpeed = 4.0f;
  /// Degrees per second per unit of look input.
  float RotationSpeed = 60.0f;
  /// How quickly the horizontal speed eases to its target (per second).
  float SpeedChangeRate = 10.0f;
  float Gravity = -15.0f;
  /// Pitch limits of the camera root, degrees (negative looks up).
  float TopClamp = -89.0f;
  float BottomClamp = 89.0f;
  /// Falling faster than this is clamped (units per second).
  float TerminalVelocity = 53.0f;

  engine::CharacterMotor* motor = nullptr;
  PlayerInputState* input = nullptr;
  engine::Transform* CinemachineCameraTarget = nullptr;
  /// Footsteps are asked of it on every moving frame.
  ::PlayerController* PlayerController = nullptr;

  /// The horizontal speed of the last move.
  float speed() const { return speed_; }

  const char* typeName() const override { return "FirstPersonController"; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  float speed_ = 0.0f;
  float verticalVelocity_ = 0.0f;
};
