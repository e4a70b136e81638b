// Rigid bodies: dynamic bodies simulated by physics, or kinematic ones driven by their Transform.
#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Collider;
namespace physics_detail {
struct BodyState;
}

/// How AddForce treats its vector: a force (newtons, over one physics step), an acceleration
/// (mass ignored, over one step), an impulse (at once), or a velocity change (at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Axes a body may not move along or turn about.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

/// A body made of the solid colliders on its GameObject and its children (down to children with a
/// Rigidbody of their own); colliders of one body never trigger each other. Dynamic bodies are simulated and
/// write their pose back to the Transform after each physics step; moving the Transform of a dynamic body
/// teleports it. Kinematic bodies follow their Transform and push dynamic ones. The centre of mass is the
/// object's origin. Forces and velocities set while the body is not in a world (inactive object, no
/// PhysicsWorld) are kept for velocities and dropped for forces.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Values at or below zero, or non-finite, are refused (logged).
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  /// Becoming kinematic stops the body (velocities zeroed).
  void SetIsKinematic(bool value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  /// Linear and angular damping, each a fraction of speed lost per second, clamped to [0, 1].
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  /// Radians per second about each world axis.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  /// The body's position (its object's world position).
  glm::vec3 position() const;

  /// Ignored by kinematic bodies, as is every force below.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// A push away from `explosionPosition`: `explosionForce` scaled by 1 - distance / radius
  /// (distance from the explosion to the body's centre of mass; no push beyond the radius; a
  /// radius <= 0 means no falloff). The direction is taken from a point `upwardsModifier` below
  /// the explosion, so a positive modifier lifts bodies.
  void AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  /// True while the body is simulated by a PhysicsWorld.
  bool isRegistered() const;
  const char* typeName() const override { return "Rigidbody"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  /// Pushes the stored properties to the simulated body.
  void ApplyProperties();

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  std::unique_ptr<physics_detail::BodyState> impl_;
};

}  // namespace engine
