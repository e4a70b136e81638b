// Procedural poses of a monster skin, driven by the skin's animation controller: stride, bob,
// lean, lunge and the Rivoz turn, read from the playing state and its normalised time.
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class MonsterPose : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  /// The whole model (turned by "Turn", pushed forward by "Catch").
  engine::Transform* model = nullptr;
  engine::Transform* body = nullptr;
  engine::Transform* head = nullptr;
  engine::Transform* armL = nullptr;
  engine::Transform* armR = nullptr;
  engine::Transform* legL = nullptr;
  engine::Transform* legR = nullptr;
  /// Swing of legs and arms at a run, degrees (a walk uses 60 %).
  float stride = 40.0f;
  /// Up-and-down travel of the body at a run, scene units.
  float bob = 0.08f;
  /// Hovering bodies bob slowly instead of striding.
  bool hovers = false;
  /// How far the catch lunge reaches, scene units.
  float lunge = 0.35f;

  /// Poses for `state` at normalised time `t` (what Update does with the animator's).
  void Pose(const std::string& state, float t);
  const char* typeName() const override { return "MonsterPose"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  glm::vec3 bodyRest_{0.0f};
  glm::vec3 modelRest_{0.0f};
};
