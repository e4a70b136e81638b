// The physics world: a fixed-step simulation on Bullet, trigger notifications and scene queries.
#pragma once
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace physics_detail {
struct WorldState;
struct ColliderState;
}  // namespace physics_detail

/// One hit of a ray query.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  /// 60 Hz keeps stacked and falling bodies stable at the game's 30 frames per second.
  float fixedTimeStep = 1.0f / 60.0f;
  /// Enough steps to cover the engine's longest frame (a third of a second); time beyond is dropped.
  int maxSubSteps = 20;
};

/// The engine's physics, registered at Stage::Physics. Each frame it
///   1. moves every collider and kinematic body to its Transform (changes since the last frame),
///   2. advances the simulation by the frame's game time (Time::deltaTime) in fixed sub-steps,
///      so a timeScale of 0 stops it, and writes dynamic bodies back to their Transforms,
///   3. finds the overlapping pairs that involve a trigger (any pair of colliders, with or without
///      bodies), then calls OnTriggerExit for pairs that separated and OnTriggerEnter for new ones
///      on every component of both objects (each side gets the other collider). Pairs of colliders
///      on one GameObject or one Rigidbody do not count. A collider disabled or deactivated drops
///      its pairs without a leave; one switched off by a callback gets no further calls for them.
///      Callbacks may disable, deactivate, destroy or move anything.
/// Queries see colliders where the last step (or SyncTransforms) put them, plus colliders enabled
/// since, at their pose when enabled. Colliders find the world through PhysicsWorld::Of(engine);
/// one world per engine. Destroy the world before its Engine.
class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine, const PhysicsSettings& settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of `engine`, or null.
  static PhysicsWorld* Of(const Engine& engine);

  Engine& engine() const { return engine_; }
  Layers& layers() { return layers_; }
  const Layers& layers() const { return layers_; }

  glm::vec3 gravity() const { return settings_.gravity; }
  void SetGravity(const glm::vec3& gravity);
  float fixedTimeStep() const { return settings_.fixedTimeStep; }
  /// Values <= 0 or non-finite are refused (logged).
  void SetFixedTimeStep(float seconds);

  void Tick(Stage stage) override;
  /// One physics frame of `deltaTime` game seconds (what Tick does with Time::deltaTime).
  /// Nothing happens for deltaTime <= 0. Calling it from a trigger callback is refused (logged).
  void Step(float deltaTime);
  /// Moves every collider and kinematic body to its Transform now, so queries see this frame's
  /// moves before the next step.
  void SyncTransforms();

  /// The nearest collider along the ray within maxDistance (a ray starting inside a collider
  /// does not hit that collider). False for a zero or non-finite direction (logged) or a
  /// negative distance. Rays are capped at 10 km.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
               float maxDistance = std::numeric_limits<float>::infinity(), LayerMask layerMask = kAllLayers,
               RaycastHit* hit = nullptr, bool includeTriggers = false) const;
  /// Up to maxHits hits (one per collider), nearest first, written to `out`; returns the count.
  /// Allocation-free once the internal buffer has grown to the largest query seen.
  int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* out,
                      int maxHits, LayerMask layerMask = kAllLayers, bool includeTriggers = false) const;
  /// Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     LayerMask layerMask = kAllLayers, bool includeTriggers = false) const;
  /// Colliders touching or inside the sphere, up to maxHits, in a stable order (oldest collider
  /// first); returns the count. A negative radius is refused (logged).
  int OverlapSphere(const glm::vec3& center, float radius, Collider** out, int maxHits,
                    LayerMask layerMask = kAllLayers, bool includeTriggers = false) const;
  /// True when some collider touches the sphere.
  bool CheckSphere(const glm::vec3& center, float radius, LayerMask layerMask = kAllLayers,
                   bool includeTriggers = false) const;

  /// Colliders in the world (for debug views), in registration order.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  /// Number of trigger pairs overlapping now.
  size_t triggerPairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterMotor;
  friend struct physics_detail::ColliderState;

  void Register(Collider* collider);
  void Unregister(Collider* collider);
  /// Rebuilds a registered collider's Bullet object after a shape or trigger change.
  void Refresh(Collider* collider, bool forgetPairs);
  void Register(Rigidbody* body);
  void Unregister(Rigidbody* body);
  void RefreshBody(Rigidbody* body);
  /// The registered Rigidbody nearest up the collider's hierarchy (its own object first), or null.
  Rigidbody* BodyFor(const Collider* collider) const;
  void SyncCollider(Collider* collider, bool force);
  /// Stops listening to the collider's Transform and drops it from the list to sync.
  void StopFollowing(Collider* collider);
  void SyncBody(Rigidbody* body);
  bool AnyBodyAwake() const;
  void DetectTriggers();
  void DispatchTriggers();
  void ForgetPairs(uint32_t colliderId);
  bool ValidRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;

  Engine& engine_;
  PhysicsSettings settings_;
  Layers layers_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  float accumulator_ = 0.0f;
  bool stepping_ = false;
  std::unique_ptr<physics_detail::WorldState> impl_;
};

}  // namespace engine
