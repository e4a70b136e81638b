// Kinematic character motor: a capsule that sweeps and slides, steps up small ledges, falls and
// turns its view (yaw on the body, pitch on a camera root).
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

/// What the last Move touched.
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

/// An upright capsule moved only by Move/SimpleMove: it never passes through solid colliders
/// (other than those on its own object and below it), slides along them, climbs ledges up to stepOffset and
/// walkable slopes up to slopeLimit. It is a collider itself (never a trigger): triggers see it, with its
/// GameObject's tag and layer, and queries hit it. The capsule's centre is `center()` in the object's local
/// space (default: feet at the object's origin). Yaw turns the body's Transform about world Y; pitch turns
/// the camera root's local X (positive looks down), clamped to [minPitch, maxPitch]. Move works on the
/// Transform directly, so teleporting by Transform is fine.
class CharacterMotor : public Collider {
 public:
  CharacterMotor();
  CharacterMotor(float radius, float height);

  float radius() const { return radius_; }
  float height() const { return height_; }
  /// Values <= 0 or non-finite are refused (logged); a height below 2 * radius acts as a sphere.
  void SetRadius(float radius);
  void SetHeight(float height);

  /// Gap kept between the capsule and what it touches; moves shorter than this still apply.
  float skinWidth = 0.02f;
  /// Highest ledge walked onto without jumping.
  float stepOffset = 0.3f;
  /// Steepest walkable ground, degrees from horizontal.
  float slopeLimit = 45.0f;
  /// Downward acceleration SimpleMove applies (m/s^2, negative is down).
  float gravity = -9.81f;
  /// Layers that block the motor.
  LayerMask collisionMask = kAllLayers;
  float minPitch = -89.0f;
  float maxPitch = 89.0f;

  /// Moves by `displacement` (world units), sliding along what blocks it. Returns what it touched.
  /// A disabled or inactive motor does not move (logged once).
  CollisionFlags Move(const glm::vec3& displacement);
  /// Moves horizontally at `velocity` (its y is ignored) for this frame's deltaTime, with gravity
  /// accumulated while airborne. Returns isGrounded.
  bool SimpleMove(const glm::vec3& velocity);
  /// Touching walkable ground after the last move.
  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  /// Displacement actually made by the last Move divided by the frame time (zero when paused).
  glm::vec3 velocity() const { return velocity_; }
  /// The vertical speed SimpleMove carries between frames.
  float verticalSpeed() const { return verticalSpeed_; }
  void SetVerticalSpeed(float speed) { verticalSpeed_ = speed; }

  /// The transform that takes the pitch (usually a child at eye height); null clears it.
  void SetCameraRoot(Transform* root);
  Transform* cameraRoot() const;
  /// Absolute view: body yaw about world Y, camera-root pitch (clamped).
  void SetLook(float yawDegrees, float pitchDegrees);
  /// Turns by the given degrees (pitch clamped).
  void AddLook(float yawDeltaDegrees, float pitchDeltaDegrees);
  /// Current yaw of the body, degrees in (-180, 180].
  float yaw() const;
  /// Current pitch of the camera root, degrees in (-180, 180]; 0 without a root.
  float pitch() const;

  const char* typeName() const override { return "CharacterMotor"; }

 private:
  friend class PhysicsWorld;
  struct Sweep;
  glm::vec3 CapsuleCenter() const;
  bool Cast(const glm::vec3& from, const glm::vec3& motion, Sweep& hit) const;
  glm::vec3 SlideMove(glm::vec3 position, glm::vec3 motion, bool sidePass, bool stopOnWalkable,
                      CollisionFlags& flags, bool& walkableHit) const;
  glm::vec3 Depenetrate(glm::vec3 position) const;
  bool Walkable(const glm::vec3& normal) const;

  float radius_ = 0.4f;
  float height_ = 1.8f;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.0f};
  float verticalSpeed_ = 0.0f;
  Weak<GameObject> cameraRootObject_;
  bool warnedInactive_ = false;
};

}  // namespace engine
