// Procedural poses: each state is a function of the clip's normalised time.
#include "src/monsters/MonsterPose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {
// One full turn in radians, so a sine of t * kTau completes one cycle per clip length.
constexpr float kTau = 6.2831853f;
void Pitch(engine::Transform* t, float degrees) {
  if (t) t->SetLocalEulerAngles(glm::vec3(degrees, 0.0f, 0.0f));
}
}  // namespace

// Pose adds its offsets to these rest positions, so they must be captured before the first pose
// moves the parts.
void MonsterPose::Start() {
  if (body) bodyRest_ = body->localPosition();
  if (model) modelRest_ = model->localPosition();
}

void MonsterPose::Update() {
  // Nothing draws in a headless run: poses are left alone there.
  if (engine().headless() || !animator) return;
  Pose(animator->currentState(), animator->normalizedTime());
}

void MonsterPose::Pose(const std::string& state, float t) {
  const float wave = std::sin(t * kTau);
  float swing = 0.0f, lift = 0.0f, lean = 0.0f, reach = 0.0f, yaw = 0.0f, armRaise = 0.0f, nod = 0.0f;
  if (state == "Walk") {
    swing = stride * 0.6f * wave;
    lift = bob * 0.5f * std::fabs(wave);
    lean = 5.0f;
  } else if (state == "Run") {
    swing = stride * wave;
    lift = bob * std::fabs(wave);
    lean = 15.0f;
    armRaise = -20.0f;
  } else if (state == "Catch") {
    // Rises from 0 to 1 at t = 0.5 and returns to 0 at t = 1; the clamp holds it there, as a
    // larger t would turn the sine negative.
    const float k = std::sin(std::min(t, 1.0f) * 3.14159265f);
    reach = lunge * k;
    lean = 10.0f * k;
    armRaise = -95.0f * k;
    nod = -15.0f * k;
  } else if (state == "Turn") {
    // The model turns round on screen; the body itself turns when the clip ends.
    const float s = t * t * (3.0f - 2.0f * t);
    // Smoothstep eases both ends: t = 0.25 gives s = 0.15625, a yaw of about 28 degrees.
    yaw = 180.0f * s;
    swing = stride * 0.3f * std::sin(t * kTau * 2.0f);
  } else {
    lift = bob * 0.3f * wave;
    nod = 4.0f * wave;
  }
  // Runs after the state is chosen, so it replaces that state's lift with 0.2 to 1.0 times bob.
  if (hovers) {
    swing *= 0.25f;
    lift = bob * (0.6f + 0.4f * wave);
  }
  Pitch(legL, swing);
  Pitch(legR, -swing);
  // Each arm swings against the leg on its side, while armRaise moves both together.
  Pitch(armL, -swing * 0.8f + armRaise);
  Pitch(armR, swing * 0.8f + armRaise);
  Pitch(head, nod);
  if (body) {
    // Set from the rest position, not the current one, so offsets never accumulate across frames.
    body->SetLocalPosition(bodyRest_ + glm::vec3(0.0f, lift, 0.0f));
    body->SetLocalEulerAngles(glm::vec3(lean, 0.0f, 0.0f));
  }
  if (model) {
    model->SetLocalPosition(modelRest_ + glm::vec3(0.0f, 0.0f, reach));
    model->SetLocalEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
  }
}
