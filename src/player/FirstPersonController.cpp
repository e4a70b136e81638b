// The first-person motor step: gravity, eased walking along the body's axes, view turn after updates.
#include "src/player/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterMotor.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerInputState.h"
#include "src/world/IGameFlow.h"

namespace {
bool Running() {
  const IGameFlow* game = IGameFlow::Current();
  return game && game->GAMESTATE() == GAME_STATE::RUNNING;
}
// Below this the look input counts as none (a resting finger jitters by a pixel or so).
constexpr float kLookThresholdSq = 0.01f;
// Speeds closer than this to the target snap to it.
constexpr float kSpeedOffset = 0.1f;
}  // namespace

void FirstPersonController::Update() {
  if (!motor || !input || !Running()) return;
  const float dt = engine().time().deltaTime;
  if (dt <= 0.0f) return;

  // Gravity: a small downward push keeps the ground check honest while grounded.
  if (motor->isGrounded() && verticalVelocity_ < 0.0f)
    verticalVelocity_ = -2.0f;
  else
    verticalVelocity_ = std::max(verticalVelocity_ + Gravity * dt, -TerminalVelocity);

  const glm::vec2 move = input->move;
  const bool hasMove = move.x != 0.0f || move.y != 0.0f;
  const float targetSpeed = hasMove ? MoveSpeed : 0.0f;
  const glm::vec3 v = motor->velocity();
  const float currentSpeed = std::sqrt(v.x * v.x + v.z * v.z);
  const float magnitude = input->analogMovement ? std::min(glm::length(move), 1.0f) : 1.0f;
  if (currentSpeed < targetSpeed - kSpeedOffset || currentSpeed > targetSpeed + kSpeedOffset) {
    const float t = std::clamp(dt * SpeedChangeRate, 0.0f, 1.0f);
    speed_ = currentSpeed + (targetSpeed * magnitude - currentSpeed) * t;
    speed_ = std::round(speed_ * 1000.0f) / 1000.0f;
  } else {
    speed_ = targetSpeed;
  }

  glm::vec3 direction(0.0f);
  if (hasMove) {
    glm::vec3 right = transform()->right();
    glm::vec3 forward = transform()->forward();
    right.y = 0.0f;
    forward.y = 0.0f;
    direction = right * move.x + forward * move.y;
    const float len = glm::length(direction);
    direction = len > 1e-6f ? direction / len : glm::vec3(0.0f);
  }
  motor->Move(direction * (speed_ * dt) + glm::vec3(0.0f, verticalVelocity_ * dt, 0.0f));
  if (motor->isGrounded() && verticalVelocity_ < 0.0f) verticalVelocity_ = -2.0f;

  if (targetSpeed != 0.0f && PlayerController) PlayerController->PlayWalkingSound();
}

void FirstPersonController::LateUpdate() {
  if (!motor || !input || !Running()) return;
  const glm::vec2 look = input->look;
  if (look.x * look.x + look.y * look.y < kLookThresholdSq) return;
  const float dt = engine().time().deltaTime;
  motor->minPitch = TopClamp;
  motor->maxPitch = BottomClamp;
  motor->AddLook(look.x * RotationSpeed * dt, look.y * RotationSpeed * dt);
}
