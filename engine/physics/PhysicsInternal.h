// Private to engine/physics: the Bullet-side state behind colliders, bodies and the world.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine::physics_detail {

/// btCollisionObject::getUserIndex tells what the user pointer is.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

/// Broadphase groups. Pairs exist only where the simulation or the trigger pass needs them:
/// static solids never pair with each other (walls touching walls cost nothing), and the solid
/// colliders of rigid bodies ("proxies") only pair with triggers, since their body does the
/// colliding.
enum Group : int {
  kGroupStatic = 1,     // solid collider without a rigid body
  kGroupTrigger = 2,    // any trigger collider
  kGroupProxy = 4,      // solid collider moved by a rigid body
  kGroupCharacter = 8,  // character motor capsule
  kGroupBody = 16,      // the rigid body itself (simulation only, never reported)
};

inline int MaskFor(int group) {
  switch (group) {
    case kGroupStatic:
      return kGroupTrigger | kGroupBody;
    case kGroupTrigger:
      return kGroupStatic | kGroupTrigger | kGroupProxy | kGroupCharacter;
    case kGroupProxy:
      return kGroupTrigger;
    case kGroupCharacter:
      return kGroupTrigger | kGroupBody;
    case kGroupBody:
      return kGroupStatic | kGroupBody | kGroupCharacter;
    default:
      return 0;
  }
}

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                   static_cast<float>(q.z()));
}

/// A collision shape and everything it points into. Declaration order matters: `shape` goes
/// first on destruction, before the parts it refers to.
struct ShapeParts {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::vector<std::unique_ptr<btCollisionShape>> boxes;
  std::unique_ptr<btCollisionShape> shape;
};

/// Listens to its collider's Transform while registered, so the world's sync visits only the
/// colliders whose Transform (or an ancestor) changed.
struct ColliderState final : TransformListener {
  void OnTransformChanged() override;

  Collider* owner = nullptr;
  uint32_t id = 0;
  /// Increases with each registration, so sorting by it gives the order of the world's list.
  uint64_t registration = 0;
  /// In the world's list of colliders to sync.
  bool queued = false;
  /// Set while registered.
  PhysicsWorld* world = nullptr;
  /// The Rigidbody that moves this collider (registered on the same object), or null.
  Rigidbody* body = nullptr;
  int group = 0;
  bool inBulletWorld = false;
  btCollisionObject object;
  ShapeParts parts;
  /// Mesh data changed since the triangle mesh was built.
  bool meshDirty = true;
  /// A dimension changed since the shape was built.
  bool shapeDirty = true;
  /// The scale the shape was built for.
  glm::vec3 shapeScale{0.0f};
  /// The Transform matrix the object was last placed from (unchanged colliders are skipped).
  glm::mat4 placedFrom{0.0f};
  /// Transform::worldVersion when placedFrom last matched the matrix; 0 makes the next sync compare.
  uint64_t placedVersion = 0;
  /// Local transform chain from the body's object down to this collider's, when the body last
  /// took this collider's shape (a change there rebuilds the body).
  glm::mat4 bodyLocal{1.0f};
  /// The trigger pass during which it last moved or changed; pairs of two colliders that have not
  /// keep their last answer instead of running the narrow phase again.
  uint64_t movedInPass = 0;
  bool warnedMeshOnBody = false;
};

struct BodyState {
  /// Set while registered.
  PhysicsWorld* world = nullptr;
  btCompoundShape compound{true, 0};
  /// Stands in when the body has no solid collider (it then collides with nothing).
  btSphereShape placeholder{0.05f};
  std::unique_ptr<btRigidBody> body;
  /// Registered colliders of the same object, solid and trigger.
  std::vector<Collider*> attached;
  bool hasShape = false;
  bool inBulletWorld = false;
  /// Counted in WorldState::dynamicBodies (in the world and not kinematic when added).
  bool countedDynamic = false;
  glm::mat4 placedFrom{0.0f};
  uint64_t placedVersion = 0;
};

/// A trigger pair, lower collider id first.
struct TriggerPair {
  uint64_t key = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
};

struct TriggerEvent {
  Weak<Collider> a;
  Weak<Collider> b;
  bool enter = false;
};

struct WorldState {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  /// Registered colliders whose Transform changed since their last sync, and the sync's scratch.
  std::vector<Collider*> moved;
  std::vector<Collider*> syncing;
  uint64_t registrations = 0;

  std::vector<TriggerPair> pairs;  // overlapping now, sorted by key
  /// The keys of `pairs` in an open-addressed table (0 is empty; no pair has key 0), so the pass
  /// asks "overlapping last time?" in constant time. Rebuilt when `pairs` changed.
  std::vector<uint64_t> pairSet;
  int pairSetShift = 64;
  bool pairSetStale = true;
  std::vector<TriggerPair> current;  // scratch for the pass
  std::vector<TriggerEvent> events;  // scratch for the dispatch
  std::vector<Weak<Component>> receivers;
  /// Number of the trigger pass to come; starts above 0 so new colliders count as moved.
  uint64_t triggerPass = 1;
  int dynamicBodies = 0;

  // Query scratch, reused so steady-state queries do not allocate.
  mutable std::vector<RaycastHit> hits;
  mutable std::vector<Collider*> found;
  mutable btSphereShape querySphere{1.0f};
  mutable btCollisionObject queryObject;
  /// The trigger pass's walk of compound shapes' child trees.
  btAlignedObjectArray<const btDbvtNode*> treeStack;
};

/// Builds `state.parts.shape` for the collider at `scale` (absolute world scale). Returns the parts
/// it replaced; keep them until nothing refers to them any more.
ShapeParts BuildShape(const Collider& collider, ColliderState& state, const glm::vec3& scale);

}  // namespace engine::physics_detail
