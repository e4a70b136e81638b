// Physics world: registration of colliders and bodies, the fixed-step loop, trigger pairs and queries.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {

/// Rays need a finite end point; 10 km is far beyond any map.
constexpr float kMaxRayLength = 10000.0f;
/// Time within this fraction of a fixed step counts as a whole step (float sums of 1/30 s frames
/// land a hair short of two 1/60 s steps).
constexpr float kStepTolerance = 1e-3f;

// One row of the engine-to-world table: the constructor adds it, the destructor erases it and
// PhysicsWorld::Of looks it up. Both pointers are borrowed.
struct WorldEntry {
  const Engine* engine;
  PhysicsWorld* world;
};

std::vector<WorldEntry>& Worlds() {
  // Colliders find their world from their engine; the Engine holds systems only as stage hooks.
  static std::vector<WorldEntry> worlds;
  return worlds;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Orders the two ids before packing them, so a pair has one key whichever way round Bullet lists
// it: ids 7 and 3 give 0x0000000300000007. The lower id sits in the high half, which ForgetPairs
// relies on when it takes keys apart.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// Multiplicative hashing: the product's top bits pick the slot. With 32 slots the shift is 59,
// which leaves 5 bits, so the result is 0 to 31 and needs no mask.
size_t PairSlot(uint64_t key, int shift) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

// Rebuilds the lookup table that PairWas reads from `pairs`. Nine pairs ask for at least 18 slots,
// so the size doubles from 16 to 32. Having at least half the slots empty keeps probe runs short
// and guarantees that a search for an absent key ends.
void IndexPairs(WorldState& w) {
  w.pairSetStale = false;
  // At most half full; the table only grows (in powers of two), so steady frames do not allocate.
  size_t size = 16;
  while (size < w.pairs.size() * 2) size *= 2;
  if (w.pairSet.size() < size) w.pairSet.resize(size);
  // The table may be larger than these pairs need, so the shift and the mask must come from its
  // real size, not from the size just computed.
  size = w.pairSet.size();
  w.pairSetShift = 64 - std::countr_zero(size);
  std::fill(w.pairSet.begin(), w.pairSet.end(), 0);
  const size_t mask = size - 1;
  for (const TriggerPair& p : w.pairs) {
    size_t i = PairSlot(p.key, w.pairSetShift);
    while (w.pairSet[i] != 0) i = (i + 1) & mask;
    w.pairSet[i] = p.key;
  }
}

// Probes from the key's home slot until it meets the key or an empty slot. IndexPairs must have
// run since `pairs` last changed: the table would otherwise be empty or give old answers.
bool PairWas(const WorldState& w, uint64_t key) {
  const size_t mask = w.pairSet.size() - 1;
  for (size_t i = PairSlot(key, w.pairSetShift);; i = (i + 1) & mask) {
    if (w.pairSet[i] == key) return true;
    if (w.pairSet[i] == 0) return false;
  }
}

// The user index is checked before the cast because the user pointer of a rigid body does not
// point to a Collider. Bodies therefore come back as null, and queries and the trigger pass skip
// them.
Collider* ColliderOf(const btCollisionObject* object) {
  if (!object || object->getUserIndex() != kTagCollider) return nullptr;
  return static_cast<Collider*>(object->getUserPointer());
}

/// Only rigid bodies collide inside Bullet's step; every other pair is for the trigger pass,
/// which runs its own narrow phase on current poses.
void BodyPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Leaving without a call to the default callback creates no contacts for the pair, yet the pair
  // stays in the broadphase cache, where DetectTriggers finds it.
  if (a->getUserIndex() != kTagBody && b->getUserIndex() != kTagBody) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The filter shared by all queries. Rigid bodies fail it because they have no Collider tag, so an
// object moved by a body is found through its colliders and is not reported a second time through
// the body. The layer is read at query time, so a changed layer needs no re-registration.
bool Accepts(const btCollisionObject* object, LayerMask mask, bool includeTriggers) {
  const Collider* c = ColliderOf(object);
  if (!c) return false;
  if (c->isTrigger() && !includeTriggers) return false;
  return MaskContains(mask, c->layer());
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can also report points that are still slightly apart, with a positive distance. Only
    // touching or penetrating points count as an overlap.
    if (cp.getDistance() <= 0) hit = true;
    return 0;
  }
};

struct QueryFilter {
  LayerMask mask;
  bool triggers;
};

// Keeps the nearest accepted hit. Returning the unchanged closest fraction for an ignored hit lets
// Bullet carry on along the full remaining ray, so a collider around the start point does not hide
// the ones behind it.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter.mask,
                   filter.triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a collider does not hit it.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Collects one hit per collider along the whole ray. It never lowers m_closestHitFraction, because
// Bullet uses that value to cut the ray short and farther colliders would then be missed. Hits
// arrive in no useful order; the callers sort them by distance.
struct AllRays : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from;
  btVector3 to;
  float length;
  std::vector<RaycastHit>* hits;
  AllRays(const btVector3& f, const btVector3& t, float len, QueryFilter q, std::vector<RaycastHit>* out)
      : filter(q), from(f), to(t), length(len), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter.mask,
                   filter.triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    Collider* c = ColliderOf(r.m_collisionObject);
    m_collisionObject = r.m_collisionObject;
    // Depending on the shape, Bullet gives the normal in world space or in the object's local
    // space; the local one is rotated by the object's basis.
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.point = ToGlm(from.lerp(to, r.m_hitFraction));
    hit.normal = glm::normalize(ToGlm(n));
    hit.distance = static_cast<float>(r.m_hitFraction) * length;
    hit.collider = c;
    // Meshes report every triangle crossed; keep the nearest hit per collider.
    for (RaycastHit& h : *hits) {
      // The linear search is per hit, so its cost grows with the number of different colliders on
      // the ray, not with the triangles crossed. A mesh crossed at 12 and then at 5 keeps the hit
      // at 5.
      if (h.collider == c) {
        if (hit.distance < h.distance) h = hit;
        return m_closestHitFraction;
      }
    }
    hits->push_back(hit);
    return m_closestHitFraction;
  }
};

// Gathers the colliders that touch the query sphere `self`. With `stopAtFirst` set, needsCollision
// turns down every further candidate once something was found, so a yes-or-no query skips the
// remaining narrow-phase work.
struct SphereContacts : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* self;
  std::vector<Collider*>* found;
  bool stopAtFirst;
  SphereContacts(QueryFilter f, const btCollisionObject* s, std::vector<Collider*>* out, bool first)
      : filter(f), self(s), found(out), stopAtFirst(first) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (stopAtFirst && !found->empty()) return false;
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter.mask,
                   filter.triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the query sphere as either side of the contact, so the other object has to
    // be picked by comparison.
    const btCollisionObject* other =
        a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    // Several contact points may name the same collider; the caller dedupes.
    if (Collider* c = ColliderOf(other)) found->push_back(c);
    return 0;
  }
};

/// World pose of a collider's shape: the Transform's position of `center`, its rotation (motors
/// stay upright).
btTransform ColliderPose(const Collider& c) {
  const Transform* t = c.transform();
  // The full matrix moves the centre, so the offset is scaled with the object. The returned pose
  // itself carries no scale; that is built into the shape by BuildShape.
  const glm::vec3 origin = glm::vec3(t->localToWorldMatrix() * glm::vec4(c.center(), 1.0f));
  const glm::quat rot =
      c.shapeKind() == Collider::ShapeKind::Character ? glm::quat(1, 0, 0, 0) : t->rotation();
  return btTransform(ToBt(rot), ToBt(origin));
}

btTransform BodyPose(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

/// Product of local matrices from `top` (excluded) down to `from`; exact, whatever `top`'s world pose.
glm::mat4 LocalChain(const Transform* from, const Transform* top) {
  // SyncCollider compares this product for exact equality with the stored one. Deriving it from
  // world matrices would add rounding that varies with the body's pose, and a collider that is
  // fixed to its body would seem to have moved.
  glm::mat4 m(1.0f);
  for (const Transform* t = from; t && t != top; t = t->parent()) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) *
                            glm::mat4_cast(t->localRotation()) * glm::scale(glm::mat4(1.0f), t->localScale());
    m = local * m;
  }
  return m;
}

/// Cheap answer for a trigger pair of simple shapes: 1 touching, 0 apart, -1 unknown (too close to
/// call, or shapes it does not know; Bullet then decides). Spheres against spheres, capsules, boxes
/// and compounds of boxes; the band keeps every decided answer the same as Bullet's narrow phase.
int QuickOverlap(const btCollisionObject* oa, const btCollisionObject* ob,
                 btAlignedObjectArray<const btDbvtNode*>& treeStack) {
  const btCollisionShape* sa = oa->getCollisionShape();
  const btCollisionShape* sb = ob->getCollisionShape();
  // Puts the sphere, if there is one, on the `a` side, so the switch below only has to look at the
  // other shape. With no sphere in the pair the answer is left to Bullet.
  if (sa->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
    std::swap(oa, ob);
    std::swap(sa, sb);
  }
  if (sa->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return -1;
  const btScalar r = static_cast<const btSphereShape*>(sa)->getRadius();
  const btVector3 c = oa->getWorldTransform().getOrigin();
  // Bullet's sphere algorithms are exact up to float rounding; GJK on a capsule converges to
  // well under this band.
  constexpr btScalar kExactBand = 1e-3f;
  constexpr btScalar kGjkBand = 1e-2f;
  // Turns a distance into an answer, leaving a gap around the limit undecided. With a reach of 1
  // and a band of 0.01, a distance of 0.98 is touching, 1.02 is apart and 0.995 is left to Bullet.
  auto decide = [](btScalar distance, btScalar reach, btScalar band) {
    if (distance < reach - band) return 1;
    if (distance > reach + band) return 0;
    return -1;
  };
  // Moves the sphere's centre into the box's space and clamps it to the box, which gives the
  // nearest point. For half extents of 1 and a centre at (3, 0, 0) that point is (1, 0, 0), at
  // distance 2. A centre inside the box is its own nearest point, so the distance is 0. The box's
  // margin is left out of the extents and added to the reach, which treats the box as having
  // rounded corners.
  auto sphereBox = [&](const btBoxShape* box, const btTransform& pose) {
    const btVector3 h = box->getHalfExtentsWithoutMargin();
    const btVector3 p = pose.invXform(c);
    const btVector3 q(btMax(-h.x(), btMin(h.x(), p.x())), btMax(-h.y(), btMin(h.y(), p.y())),
                      btMax(-h.z(), btMin(h.z(), p.z())));
    return decide((p - q).length(), r + box->getMargin(), kExactBand);
  };
  switch (sb->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return decide((ob->getWorldTransform().getOrigin() - c).length(),
                    r + static_cast<const btSphereShape*>(sb)->getRadius(), kExactBand);
    case BOX_SHAPE_PROXYTYPE:
      return sphereBox(static_cast<const btBoxShape*>(sb), ob->getWorldTransform());
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* cap = static_cast<const btCapsuleShape*>(sb);
      const btTransform& pose = ob->getWorldTransform();
      const btVector3 p = pose.invXform(c);
      btVector3 q = p;
      const int axis = cap->getUpAxis();
      // Clamps to the capsule's inner segment along its axis and zeroes the other two coordinates,
      // giving the nearest point on the segment. Bullet's half height leaves out the caps, whose
      // size enters through the radius in the reach.
      q[axis] = btMax(-cap->getHalfHeight(), btMin(cap->getHalfHeight(), p[axis]));
      for (int k = 0; k < 3; ++k) {
        if (k != axis) q[k] = 0;
      }
      return decide((p - q).length(), r + cap->getRadius(), kGjkBand);
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* compound = static_cast<const btCompoundShape*>(sb);
      int answer = 0;
      auto child = [&](int k) {
        const btCollisionShape* shape = compound->getChildShape(k);
        const int v = shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                          ? sphereBox(static_cast<const btBoxShape*>(shape),
                                      ob->getWorldTransform() * compound->getChildTransform(k))
                          : -1;
        // Combines the children: one touching child settles the compound as touching, an undecided
        // child only replaces "apart", and "apart" stands when no child says otherwise. Children
        // seen after a touching one cannot change the answer, so the visiting order does not
        // matter.
        if (v == 1 || (v < 0 && answer == 0)) answer = v;
      };
      const btDbvt* tree = compound->getDynamicAabbTree();
      // Without a child tree the boxes are tested one after another, stopping at the first that
      // touches.
      if (!tree || !tree->m_root) {
        for (int k = 0; k < compound->getNumChildShapes() && answer != 1; ++k) child(k);
        return answer;
      }
      // Only the children whose bounds (margin included) come within the band of the sphere can
      // answer anything but "apart": a whole-map compound costs a few boxes, not all of them.
      struct Leaves : btDbvt::ICollide {
        decltype(child)* visit;
        void Process(const btDbvtNode* leaf) override { (*visit)(leaf->dataAsInt); }
      } leaves;
      leaves.visit = &child;
      // The tree's volumes are in the compound's own space, so the sphere's centre is moved there
      // first. The band is part of the search box because a child just outside the radius may have
      // to answer "undecided"; skipping it would wrongly count as apart.
      const btVector3 local = ob->getWorldTransform().invXform(c);
      const btVector3 reach(r + kExactBand, r + kExactBand, r + kExactBand);
      const btDbvtVolume bounds = btDbvtVolume::FromMM(local - reach, local + reach);
      tree->collideTVNoStackAlloc(tree->m_root, bounds, treeStack, leaves);
      return answer;
    }
    default:
      return -1;
  }
}

}  // namespace

// --- RaycastHit -----------------------------------------------------------------------------

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- Lifetime -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : engine_(engine),
      settings_(settings),
      impl_((bullet_memory::Install(), std::make_unique<WorldState>())) {
  // Written as a negated comparison so that NaN is caught too; every comparison with NaN is false.
  if (!(settings_.fixedTimeStep > 0) || !std::isfinite(settings_.fixedTimeStep)) {
    Log::Error("PhysicsWorld: fixed time step must be positive; using 1/60 s.");
    settings_.fixedTimeStep = 1.0f / 60.0f;
  }
  // With a budget of zero the loop in Step would never take a step and all elapsed time would be
  // dropped.
  settings_.maxSubSteps = std::max(settings_.maxSubSteps, 1);
  impl_->world.setGravity(ToBt(settings_.gravity));
  // Bullet then refreshes bounds only for active objects in its step. Anything else that moves has
  // to call updateSingleAabb, as SyncCollider and SyncBody do.
  impl_->world.setForceUpdateAllAabbs(false);
  impl_->dispatcher.setNearCallback(&BodyPairsOnly);
  // The query object is never added to the world; contactTest only borrows its shape and pose, so
  // queries cannot find it or disturb the simulation.
  impl_->queryObject.setCollisionShape(&impl_->querySphere);
  impl_->pairs.reserve(64);
  impl_->current.reserve(64);
  impl_->events.reserve(32);
  impl_->receivers.reserve(16);
  impl_->hits.reserve(32);
  impl_->found.reserve(32);

  auto& worlds = Worlds();
  const bool taken =
      std::any_of(worlds.begin(), worlds.end(), [&](const WorldEntry& e) { return e.engine == &engine; });
  // An engine has at most one world in the table. A second one returns before it becomes a system
  // or adopts anything, so it gets no ticks and Of keeps returning the first.
  if (taken) {
    Log::Error("PhysicsWorld: this engine already has a physics world; the new one stays unused.");
    return;
  }
  worlds.push_back({&engine, this});
  engine_.AddSystem(Stage::Physics, this);

  // Adopt what already exists (bodies first, so their colliders attach at once).
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  engine_.scene().ForEachObject([&](GameObject* go) {
    go->GetComponents<Rigidbody>(bodies);
    go->GetComponents<Collider>(colliders);
  });
  for (Rigidbody* b : bodies) {
    if (b->isActiveAndEnabled()) Register(b);
  }
  for (Collider* c : colliders) {
    if (c->isActiveAndEnabled()) Register(c);
  }
}

PhysicsWorld::~PhysicsWorld() {
  auto& worlds = Worlds();
  const auto it =
      std::find_if(worlds.begin(), worlds.end(), [&](const WorldEntry& e) { return e.world == this; });
  // A world that was refused in the constructor is not in the table and has nothing to undo.
  if (it == worlds.end()) return;
  worlds.erase(it);
  engine_.RemoveSystem(this);
  // Colliders and bodies own their Bullet objects and can outlive this world. Each one is taken
  // out of the Bullet world and its back pointer cleared, so nothing refers to freed state and the
  // same component can register with a later world.
  for (Collider* c : colliders_) {
    StopFollowing(c);
    ColliderState& s = *c->impl_;
    if (s.inBulletWorld) impl_->world.removeCollisionObject(&s.object);
    s.inBulletWorld = false;
    s.world = nullptr;
    s.body = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    BodyState& s = *b->impl_;
    if (s.inBulletWorld) impl_->world.removeRigidBody(s.body.get());
    s.inBulletWorld = false;
    s.countedDynamic = false;
    s.world = nullptr;
    s.attached.clear();
  }
  colliders_.clear();
  bodies_.clear();
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
  for (const WorldEntry& e : Worlds()) {
    if (e.engine == &engine) return e.world;
  }
  return nullptr;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!Finite(gravity)) {
    Log::Error("PhysicsWorld::SetGravity: non-finite gravity refused.");
    return;
  }
  settings_.gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Bullet's own setGravity passes the value only to bodies that are awake, so the properties of
  // every registered body are applied again here.
  for (Rigidbody* b : bodies_) b->ApplyProperties();
}

void PhysicsWorld::SetFixedTimeStep(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error("PhysicsWorld::SetFixedTimeStep: the step must be positive and finite; refused.");
    return;
  }
  settings_.fixedTimeStep = seconds;
}

size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }

// --- Colliders ------------------------------------------------------------------------------

namespace {

// The order of the tests matters: a trigger stays in the trigger group even when a body moves it,
// and only solid colliders are split into proxies and statics. `s.body` must be up to date before
// the call.
int GroupOf(const Collider& c, const ColliderState& s) {
  if (c.shapeKind() == Collider::ShapeKind::Character) return kGroupCharacter;
  if (c.isTrigger()) return kGroupTrigger;
  return s.body ? kGroupProxy : kGroupStatic;
}

}  // namespace

// Walks from the collider's own object towards the root and returns the first registered body it
// meets, which is the nearest. Disabled bodies are not in `bodies_` and are passed over.
// Characters never belong to a body.
Rigidbody* PhysicsWorld::BodyFor(const Collider* c) const {
  if (c->shapeKind() == Collider::ShapeKind::Character) return nullptr;
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    for (Rigidbody* b : bodies_) {
      if (b->gameObject() == t->gameObject()) return b;
    }
  }
  return nullptr;
}

// The body is looked up and the collider added to its `attached` list before Refresh runs, because
// Refresh chooses the group from `s.body` and rebuilds the body's compound from that list. A
// second call for a registered collider does nothing.
void PhysicsWorld::Register(Collider* c) {
  ColliderState& s = *c->impl_;
  if (s.world) return;
  s.world = this;
  colliders_.push_back(c);
  s.registration = ++impl_->registrations;
  c->transform()->AddListener(&s);
  s.body = BodyFor(c);
  if (s.body) s.body->impl_->attached.push_back(c);
  s.placedFrom = glm::mat4(0.0f);
  s.placedVersion = 0;
  Refresh(c, false);
}

// Takes the collider out of every list that holds its pointer: the Bullet world, `colliders_`, the
// moved queue, the trigger pairs and its body. Its pairs vanish without an exit event. It leaves
// `attached` before RefreshBody runs, so the rebuilt compound no longer points at its shape.
void PhysicsWorld::Unregister(Collider* c) {
  ColliderState& s = *c->impl_;
  if (s.world != this) return;
  if (s.inBulletWorld) impl_->world.removeCollisionObject(&s.object);
  s.inBulletWorld = false;
  std::erase(colliders_, c);
  StopFollowing(c);
  ForgetPairs(s.id);
  s.world = nullptr;
  Rigidbody* body = s.body;
  s.body = nullptr;
  if (body && body->impl_->world == this) {
    std::erase(body->impl_->attached, c);
    RefreshBody(body);
  }
}

// Takes the collider out of Bullet and adds it again with its current shape, pose and group. The
// round trip is needed because Bullet fixes the group and mask when an object is added. With
// `forgetPairs` set, overlaps that persist are reported as new enters by the next trigger pass.
void PhysicsWorld::Refresh(Collider* c, bool forgetPairs) {
  ColliderState& s = *c->impl_;
  if (s.world != this) return;
  if (forgetPairs) ForgetPairs(s.id);
  if (s.inBulletWorld) impl_->world.removeCollisionObject(&s.object);
  s.inBulletWorld = false;
  // Holds the replaced shape until the function ends. The body's compound still points to it as a
  // child until RefreshBody below has rebuilt the compound, so freeing it earlier would leave a
  // dangling pointer.
  ShapeParts old;
  const glm::vec3 scale = c->transform()->lossyScale();
  if (s.shapeDirty || scale != s.shapeScale || !s.parts.shape) old = BuildShape(*c, s, scale);
  s.placedFrom = c->transform()->localToWorldMatrix();
  s.placedVersion = c->transform()->worldVersion();
  s.object.setWorldTransform(ColliderPose(*c));
  s.object.setInterpolationWorldTransform(s.object.getWorldTransform());
  s.group = GroupOf(*c, s);
  // Clears the three flags first, since the collider may come from another group, for example from
  // proxy back to static when its body goes away. Triggers and proxies detect contacts but give no
  // response.
  int flags = s.object.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (s.group == kGroupStatic) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (s.group == kGroupCharacter) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (s.group == kGroupTrigger || s.group == kGroupProxy) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  s.object.setCollisionFlags(flags);
  // Marks the collider as moved for the coming trigger pass, so its pairs are tested afresh
  // instead of keeping an old answer.
  s.movedInPass = impl_->triggerPass;
  impl_->world.addCollisionObject(&s.object, s.group, MaskFor(s.group));
  // Collider objects never simulate; sleeping keeps Bullet from refreshing their bounds each step.
  s.object.forceActivationState(ISLAND_SLEEPING);
  s.inBulletWorld = true;
  if (s.body) RefreshBody(s.body);
}

// Brings one collider up to date at the lowest possible cost. An unchanged version ends it at
// once, and a new version with an equal matrix only stores the version. A changed scale needs a
// new shape and goes through Refresh; any other move just updates the pose and the bounds. `force`
// skips the two early exits.
void PhysicsWorld::SyncCollider(Collider* c, bool force) {
  ColliderState& s = *c->impl_;
  const Transform* t = c->transform();
  const glm::mat4& m = t->localToWorldMatrix();
  const uint64_t version = t->worldVersion();
  if (!force && version == s.placedVersion) return;
  if (!force && m == s.placedFrom) {
    s.placedVersion = version;
    return;
  }
  const glm::vec3 scale = t->lossyScale();
  if (s.shapeDirty || scale != s.shapeScale) {
    Refresh(c, false);
    return;
  }
  s.placedFrom = m;
  s.placedVersion = version;
  s.movedInPass = impl_->triggerPass;
  s.object.setWorldTransform(ColliderPose(*c));
  if (s.inBulletWorld) impl_->world.updateSingleAabb(&s.object);
  // A child collider that moved within its body changes the body's shape.
  if (s.body && LocalChain(t, s.body->transform()) != s.bodyLocal) RefreshBody(s.body);
}

// Only queues the collider; the work waits for SyncTransforms. The `queued` flag keeps it in the
// list once, however often its Transform changes in a frame.
void ColliderState::OnTransformChanged() {
  if (!world || queued) return;
  queued = true;
  world->impl_->moved.push_back(owner);
}

void PhysicsWorld::StopFollowing(Collider* c) {
  ColliderState& s = *c->impl_;
  c->transform()->RemoveListener(&s);
  // The list holds raw pointers, so a collider that leaves must not stay queued. The flag spares
  // the search when it is not in the list.
  if (s.queued) std::erase(impl_->moved, c);
  s.queued = false;
}

void PhysicsWorld::ForgetPairs(uint32_t id) {
  impl_->pairSetStale = true;
  // Compares the id with both halves of the key: a pair with key 0x0000000300000007 goes for id 3
  // and for id 7. Erasing keeps the remaining pairs sorted, which the merge in DetectTriggers
  // needs.
  std::erase_if(impl_->pairs, [id](const TriggerPair& p) {
    return static_cast<uint32_t>(p.key >> 32) == id || static_cast<uint32_t>(p.key & 0xFFFFFFFFu) == id;
  });
}

// --- Bodies ---------------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody* b) {
  BodyState& s = *b->impl_;
  if (s.world) return;
  s.world = this;
  // The body must be in the list before the loop below, because BodyFor only finds registered
  // bodies.
  bodies_.push_back(b);
  s.attached.clear();
  // Take over the colliders for which this body is now the nearest (from an outer body or none).
  std::vector<Rigidbody*> losers;
  for (Collider* c : colliders_) {
    if (BodyFor(c) != b) continue;
    if (Rigidbody* old = c->impl_->body) {
      std::erase(old->impl_->attached, c);
      // An outer body may lose several colliders; listing it once means one rebuild at the end.
      // That rebuild is needed because its compound still contains the shapes that were taken
      // over.
      if (std::find(losers.begin(), losers.end(), old) == losers.end()) losers.push_back(old);
    }
    c->impl_->body = b;
    s.attached.push_back(c);
  }
  btRigidBody& rb = *s.body;
  // Hands over velocities stored on the component before the body enters the world. RefreshBody
  // zeroes them again on the Bullet side for a kinematic body.
  rb.setLinearVelocity(ToBt(b->velocity_));
  rb.setAngularVelocity(ToBt(b->angularVelocity_));
  s.placedFrom = glm::mat4(0.0f);
  s.placedVersion = 0;
  // Regroups the attached colliders as proxies (each refresh also rebuilds the body).
  for (Collider* c : s.attached) Refresh(c, false);
  // Still needed when no collider is attached: the loop above then does nothing, and this call is
  // what adds the body to the world.
  RefreshBody(b);
  for (Rigidbody* old : losers) RefreshBody(old);
}

void PhysicsWorld::Unregister(Rigidbody* b) {
  BodyState& s = *b->impl_;
  if (s.world != this) return;
  if (s.inBulletWorld) impl_->world.removeRigidBody(s.body.get());
  if (s.countedDynamic) --impl_->dynamicBodies;
  s.countedDynamic = false;
  s.inBulletWorld = false;
  s.world = nullptr;
  // Has to come before the BodyFor calls below, which would otherwise find this body again and
  // hand its colliders back to it.
  std::erase(bodies_, b);
  b->velocity_ = glm::vec3(0.0f);
  b->angularVelocity_ = glm::vec3(0.0f);
  s.body->setLinearVelocity(btVector3(0, 0, 0));
  s.body->setAngularVelocity(btVector3(0, 0, 0));
  // Its colliders go to the next body up their hierarchy, or become static.
  std::vector<Collider*> attached;
  // Emptied through a local list, so the body keeps no collider pointers while each collider is
  // given its next owner. A collider joins the new owner's list before Refresh, which rebuilds
  // that owner with it.
  attached.swap(s.attached);
  for (Collider* c : attached) {
    Rigidbody* next = BodyFor(c);
    c->impl_->body = next;
    if (next) next->impl_->attached.push_back(c);
    Refresh(c, false);
  }
}

// Rebuilds the body from its attached colliders: out of the world, compound emptied and refilled,
// mass and flags set, then back in at the Transform's pose. The `countedDynamic` flag records
// whether this body is in the dynamicBodies count, so the count stays right even if the kinematic
// setting changed since the last call.
void PhysicsWorld::RefreshBody(Rigidbody* b) {
  BodyState& s = *b->impl_;
  if (s.world != this) return;
  btRigidBody& rb = *s.body;
  if (s.inBulletWorld) impl_->world.removeRigidBody(&rb);
  if (s.countedDynamic) --impl_->dynamicBodies;
  s.countedDynamic = false;
  s.inBulletWorld = false;
  while (s.compound.getNumChildShapes() > 0)
    s.compound.removeChildShapeByIndex(s.compound.getNumChildShapes() - 1);
  const Transform* t = b->transform();
  const btTransform pose = BodyPose(t);
  const btTransform inverse = pose.inverse();
  for (Collider* c : s.attached) {
    ColliderState& cs = *c->impl_;
    // Stored for triggers and meshes too, before they are skipped, because SyncCollider compares
    // against it for every attached collider and would otherwise rebuild the body on each move.
    cs.bodyLocal = LocalChain(c->transform(), t);
    if (c->isTrigger() || !cs.parts.shape) continue;
    // Triangle meshes are left out for kinematic bodies as well, but only a dynamic body logs it,
    // and once per collider.
    if (cs.parts.shape->isConcave()) {
      if (!cs.warnedMeshOnBody && !b->isKinematic_) {
        Log::Warning("MeshCollider triangles on a dynamic Rigidbody ('" + b->gameObject()->name() +
                     "') are ignored; use boxes.");
        cs.warnedMeshOnBody = true;
      }
      continue;
    }
    // The child pose is relative to the body. With the body at (10, 0, 0), unrotated, and the
    // collider at (10, 2, 0), the child sits at (0, 2, 0).
    s.compound.addChildShape(inverse * ColliderPose(*c), cs.parts.shape.get());
  }
  s.compound.recalculateLocalAabb();
  s.hasShape = s.compound.getNumChildShapes() > 0;
  btCollisionShape* shape = s.hasShape ? static_cast<btCollisionShape*>(&s.compound) : &s.placeholder;
  rb.setCollisionShape(shape);
  // setMassProps sets or clears the static flag itself; the kinematic flag goes on after it.
  if (b->isKinematic_) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // The inertia comes from the shape just chosen, so it must be computed after the compound is
    // refilled.
    shape->calculateLocalInertia(b->mass_, inertia);
    rb.setMassProps(b->mass_, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  rb.updateInertiaTensor();
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  // Recording the current matrix and version keeps SyncBody from taking this placement for a move
  // made by code.
  s.placedFrom = t->localToWorldMatrix();
  s.placedVersion = t->worldVersion();
  // A body with no solid collider gets mask 0, so its placeholder sphere pairs with nothing while
  // the body can still move.
  impl_->world.addRigidBody(&rb, kGroupBody, s.hasShape ? MaskFor(kGroupBody) : 0);
  // Kinematic bodies follow their Transform every frame and must stay awake; dynamic ones
  // may sleep at rest (most items lie still most of the time), and are woken when touched.
  rb.forceActivationState(b->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  s.inBulletWorld = true;
  s.countedDynamic = !b->isKinematic_;
  if (s.countedDynamic) ++impl_->dynamicBodies;
  b->ApplyProperties();
}

// Pushes a Transform changed from outside into Bullet. Poses that Step wrote back itself are
// already recorded in `placedFrom` and stop at the checks. A teleported dynamic body keeps its
// velocity and is woken, since it may no longer have support.
void PhysicsWorld::SyncBody(Rigidbody* b) {
  BodyState& s = *b->impl_;
  const Transform* t = b->transform();
  const glm::mat4& m = t->localToWorldMatrix();
  const uint64_t version = t->worldVersion();
  if (version == s.placedVersion) return;
  s.placedVersion = version;
  if (m == s.placedFrom) return;
  s.placedFrom = m;
  // Kinematic bodies follow their Transform; a dynamic one moved by code is teleported.
  const btTransform pose = BodyPose(t);
  s.body->setWorldTransform(pose);
  // Only a dynamic body gets its interpolation pose moved along. For a kinematic one Bullet
  // derives the velocity from the difference between the two poses, and that velocity is what
  // pushes other bodies.
  if (!b->isKinematic_) {
    s.body->setInterpolationWorldTransform(pose);
    s.body->activate(true);
  }
  if (s.inBulletWorld) impl_->world.updateSingleAabb(s.body.get());
}

// --- Stepping -------------------------------------------------------------------------------

void PhysicsWorld::Tick(Stage stage) {
  if (stage == Stage::Physics) Step(engine_.time().deltaTime);
}

void PhysicsWorld::SyncTransforms() {
  for (Rigidbody* b : bodies_) SyncBody(b);
  // Only colliders whose Transform changed can need a move: any other one's matrix has not been
  // recomputed since it was placed. They go in the order of the collider list, as a visit of the
  // whole list would take them (Bullet's trees depend on the order of updates).
  WorldState& w = *impl_;
  if (w.moved.empty()) return;
  // Swapping lets changes that arrive during the sync collect in `moved` for the next one while
  // this list is walked. Both vectors keep their memory.
  w.syncing.swap(w.moved);
  std::sort(w.syncing.begin(), w.syncing.end(), [](const Collider* a, const Collider* b) {
    return a->impl_->registration < b->impl_->registration;
  });
  for (Collider* c : w.syncing) {
    // Cleared before the sync, so a Transform change that arrives from then on queues the collider
    // again.
    c->impl_->queued = false;
    SyncCollider(c, false);
  }
  w.syncing.clear();
}

// One frame of physics: Transforms go into Bullet, whole fixed steps are simulated, dynamic poses
// come back to the Transforms, then triggers are detected and reported. Triggers run once per
// call, after the last sub-step, and also in frames too short for a step, so objects moved by code
// still get their events.
void PhysicsWorld::Step(float deltaTime) {
  // Trigger callbacks run while the flag is set. A nested step would rewrite the event list that
  // is being delivered.
  if (stepping_) {
    Log::Error("PhysicsWorld::Step called from inside a physics callback; ignored.");
    return;
  }
  // A zero, negative or NaN delta skips everything, trigger events included.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return;
  stepping_ = true;
  SyncTransforms();

  const float h = settings_.fixedTimeStep;
  accumulator_ += deltaTime;
  int steps = 0;
  // With h = 1/60 s, a frame of 1/30 s takes two steps, and the tolerance still grants the second
  // when rounding leaves slightly less than h. The max() then stops the remainder from going
  // negative. A frame of 0.02 s takes one step and carries about 0.0033 s over.
  while (accumulator_ >= h * (1.0f - kStepTolerance) && steps < settings_.maxSubSteps) {
    accumulator_ = std::max(accumulator_ - h, 0.0f);
    ++steps;
  }
  // A backlog beyond the sub-step budget is dropped rather than carried into later frames.
  if (accumulator_ >= h) accumulator_ = 0;

  if (steps > 0 && impl_->dynamicBodies > 0 && AnyBodyAwake()) {
    // Zero as the sub-step limit makes Bullet advance by exactly h in one step, without its own
    // time accumulator or interpolation; the loop above has already split the time.
    for (int i = 0; i < steps; ++i) impl_->world.stepSimulation(h, 0, h);
    for (Rigidbody* b : bodies_) {
      if (b->isKinematic_) continue;
      BodyState& s = *b->impl_;
      const btTransform& pose = s.body->getWorldTransform();
      b->transform()->SetPositionAndRotation(ToGlm(pose.getOrigin()),
                                             glm::normalize(ToGlm(pose.getRotation())));
      // The matrix is read back from the Transform, not built from Bullet's pose, so that it
      // equals what SyncBody will compare next frame. Otherwise the body's own movement would look
      // like a teleport and keep waking it.
      s.placedFrom = b->transform()->localToWorldMatrix();
      s.placedVersion = b->transform()->worldVersion();
      // The attached colliders are placed now, so the trigger pass below sees this frame's poses
      // and not the previous ones.
      for (Collider* c : s.attached) SyncCollider(c, false);
    }
  }

  DetectTriggers();
  DispatchTriggers();
  stepping_ = false;
}

bool PhysicsWorld::AnyBodyAwake() const {
  // With every body asleep a step moves nothing and wakes nothing: colliders and motors sleep too,
  // and Bullet only collides pairs with an awake member.
  for (const Rigidbody* b : bodies_) {
    const BodyState& s = *b->impl_;
    // Kinematic bodies count as awake, since RefreshBody turns off their deactivation.
    if (s.inBulletWorld && s.body->isActive()) return true;
  }
  return false;
}

// Builds the list of overlapping trigger pairs from Bullet's broadphase pairs, then compares it
// with the previous list to find exits and enters. Events are only recorded here; DispatchTriggers
// delivers them once the lists are settled.
void PhysicsWorld::DetectTriggers() {
  WorldState& w = *impl_;
  // Run here because the simulation may have been skipped this frame, and because poses were
  // synced after its last step.
  w.broadphase.calculateOverlappingPairs(&w.dispatcher);
  btOverlappingPairCache* cache = w.broadphase.getOverlappingPairCache();
  const int n = cache->getNumOverlappingPairs();
  btBroadphasePair* pairs = n > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
  w.current.clear();
  if (w.pairSetStale) IndexPairs(w);
  for (int i = 0; i < n; ++i) {
    auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    Collider* a = ColliderOf(oa);
    Collider* b = ColliderOf(ob);
    if (!a || !b || (!a->isTrigger() && !b->isTrigger())) continue;
    // Colliders on one object, or moved by the same body, do not trigger each other.
    if (a->gameObject() == b->gameObject() || (a->impl_->body && a->impl_->body == b->impl_->body)) continue;
    const uint64_t key = PairKey(a->impl_->id, b->impl_->id);
    bool overlapping;
    // Answers from the cheapest source that can decide: the last pass if both colliders stayed
    // put, then the sphere shortcut, then Bullet's narrow phase.
    if (a->impl_->movedInPass != w.triggerPass && b->impl_->movedInPass != w.triggerPass) {
      // Neither moved since the last pass (which tested this pair): same answer as then.
      overlapping = PairWas(w, key);
    } else if (const int quick = QuickOverlap(oa, ob, w.treeStack); quick >= 0) {
      overlapping = quick == 1;
    } else {
      AnyContact contact;
      w.world.contactPairTest(oa, ob, contact);
      overlapping = contact.hit;
    }
    if (!overlapping) continue;
    // Matches the order of the ids in the key, so events name the two colliders in the same order
    // whichever way Bullet listed them.
    if (a->impl_->id > b->impl_->id) std::swap(a, b);
    w.current.push_back({key, a, b});
  }
  // Advanced only after the tests, so anything that moves from here on, including in trigger
  // callbacks, is marked as moved for the next pass.
  ++w.triggerPass;
  std::sort(w.current.begin(), w.current.end(),
            [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });

  // Exits first (pairs that separated), then enters, each in pair order.
  w.events.clear();
  size_t i = 0;
  size_t j = 0;
  // Merges the two sorted lists and records what is only in the old one. Old keys 2, 5, 9 against
  // new keys 5, 7 give exits for 2 and 9. The loop below finds the enter for 7, and 5 stays
  // silent.
  while (i < w.pairs.size() || j < w.current.size()) {
    if (j == w.current.size() || (i < w.pairs.size() && w.pairs[i].key < w.current[j].key)) {
      w.events.push_back({w.pairs[i].a, w.pairs[i].b, false});
      ++i;
    } else if (i == w.pairs.size() || w.current[j].key < w.pairs[i].key) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  for (i = 0, j = 0; j < w.current.size(); ++j) {
    while (i < w.pairs.size() && w.pairs[i].key < w.current[j].key) ++i;
    if (i < w.pairs.size() && w.pairs[i].key == w.current[j].key) continue;
    w.events.push_back({w.current[j].a, w.current[j].b, true});
  }
  // With no enter and no exit the set of keys is the same and so is its table.
  if (!w.events.empty()) w.pairSetStale = true;
  w.pairs.swap(w.current);
}

// Reports each event to both objects, the lower id's side first. Callbacks may destroy or disable
// anything, so events hold weak references and the pair is checked again before every call and
// between the two sides.
void PhysicsWorld::DispatchTriggers() {
  WorldState& w = *impl_;
  auto pairLive = [](const Weak<Collider>& a, const Weak<Collider>& b) {
    Collider* ca = a.get();
    Collider* cb = b.get();
    return ca && cb && ca->isRegistered() && cb->isRegistered();
  };
  // Each side's components hear about the other collider; a callback may end the pair (disable,
  // deactivate, destroy), which silences the rest of it.
  auto deliver = [&](const Weak<Collider>& self, const Weak<Collider>& other, bool enter) {
    w.receivers.clear();
    // Copied as weak references because a callback may add or remove components on this object
    // while the list is being walked. A component destroyed on the way is skipped.
    for (const auto& comp : self.get()->gameObject()->components()) w.receivers.emplace_back(comp.get());
    for (const Weak<Component>& r : w.receivers) {
      Component* comp = r.get();
      if (!comp) continue;
      if (!pairLive(self, other)) return;
      if (enter) {
        comp->OnTriggerEnter(other.get());
      } else {
        comp->OnTriggerExit(other.get());
      }
    }
  };
  for (size_t k = 0; k < w.events.size(); ++k) {
    const TriggerEvent e = w.events[k];
    if (!pairLive(e.a, e.b)) continue;
    deliver(e.a, e.b, e.enter);
    if (!pairLive(e.a, e.b)) continue;
    deliver(e.b, e.a, e.enter);
  }
  w.events.clear();
  w.receivers.clear();
}

// --- Queries --------------------------------------------------------------------------------

bool PhysicsWorld::ValidRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
  // An infinite maxDistance is allowed and is cut to kMaxRayLength by the callers; only NaN is
  // refused.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Log::Error("PhysicsWorld ray query: non-finite argument.");
    return false;
  }
  // Compares the squared length, so directions shorter than about 1e-6 count as zero; normalizing
  // them would be unreliable.
  if (glm::dot(direction, direction) < 1e-12f) {
    Log::Error("PhysicsWorld ray query: zero direction.");
    return false;
  }
  // A negative distance is a miss without a log entry.
  return maxDistance >= 0;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit* hit, bool includeTriggers) const {
  if (!ValidRay(origin, direction, maxDistance)) return false;
  const float length = std::min(maxDistance, kMaxRayLength);
  const glm::vec3 dir = glm::normalize(direction);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * length);
  ClosestRay cb(from, to, {layerMask, includeTriggers});
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = ToGlm(cb.m_hitPointWorld);
    hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction is relative to the clamped length: 0.25 on a ray of 200 units gives a distance
    // of 50. `direction` was normalized, so its length does not affect the result.
    hit->distance = static_cast<float>(cb.m_closestHitFraction) * length;
    hit->collider = ColliderOf(cb.m_collisionObject);
  }
  return true;
}

int PhysicsWorld::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  RaycastHit* out, int maxHits, LayerMask layerMask,
                                  bool includeTriggers) const {
  if (!out || maxHits <= 0) return 0;
  if (!ValidRay(origin, direction, maxDistance)) return 0;
  const float length = std::min(maxDistance, kMaxRayLength);
  const glm::vec3 dir = glm::normalize(direction);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * length);
  // Uses the world's shared hit buffer to avoid allocations, so two of these queries must not run
  // at the same time, although the method is const.
  impl_->hits.clear();
  AllRays cb(from, to, length, {layerMask, includeTriggers}, &impl_->hits);
  impl_->world.rayTest(from, to, cb);
  auto& hits = impl_->hits;
  const size_t n = std::min(hits.size(), static_cast<size_t>(maxHits));
  // All hits are collected first and only the nearest n are sorted: with five hits and room for
  // two, the caller gets the two closest, in order.
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(),
                    [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  std::copy(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), out);
  return static_cast<int>(n);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask layerMask,
                                                 bool includeTriggers) const {
  std::vector<RaycastHit> out;
  if (!ValidRay(origin, direction, maxDistance)) return out;
  const float length = std::min(maxDistance, kMaxRayLength);
  const glm::vec3 dir = glm::normalize(direction);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * length);
  // Collects into the caller's own vector, not the shared buffer, at the price of an allocation.
  AllRays cb(from, to, length, {layerMask, includeTriggers}, &out);
  impl_->world.rayTest(from, to, cb);
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, Collider** out, int maxHits,
                                LayerMask layerMask, bool includeTriggers) const {
  if (!out || maxHits <= 0) return 0;
  if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error("PhysicsWorld::OverlapSphere: negative or non-finite argument.");
    return 0;
  }
  WorldState& w = *impl_;
  // The sphere, its object and the `found` list are shared with CheckSphere and reused on each
  // call, so the two queries must not overlap in time.
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  w.found.clear();
  SphereContacts cb({layerMask, includeTriggers}, &w.queryObject, &w.found, false);
  w.world.contactTest(&w.queryObject, cb);
  // Sorting by id puts repeated entries side by side, as std::unique needs, and makes the order
  // repeatable. When more colliders are found than fit, the lowest ids are kept, not the nearest.
  std::sort(w.found.begin(), w.found.end(),
            [](const Collider* a, const Collider* b) { return a->impl_->id < b->impl_->id; });
  w.found.erase(std::unique(w.found.begin(), w.found.end()), w.found.end());
  const size_t n = std::min(w.found.size(), static_cast<size_t>(maxHits));
  std::copy(w.found.begin(), w.found.begin() + static_cast<std::ptrdiff_t>(n), out);
  return static_cast<int>(n);
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                               bool includeTriggers) const {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error("PhysicsWorld::CheckSphere: negative or non-finite argument.");
    return false;
  }
  WorldState& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  w.found.clear();
  // The last argument makes the search stop at its first hit; sorting and removing duplicates are
  // pointless for a yes-or-no answer.
  SphereContacts cb({layerMask, includeTriggers}, &w.queryObject, &w.found, true);
  w.world.contactTest(&w.queryObject, cb);
  return !w.found.empty();
}

}  // namespace engine
