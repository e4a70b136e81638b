// Character motor: capsule sweep-and-slide with step up, ground check, gravity and view turning.
#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {

/// Moves shorter than this are dropped (well below a millimetre).
constexpr float kMinMove = 1e-5f;
/// How far below the skin the ground probe reaches when the move itself did not touch ground.
constexpr float kGroundProbe = 0.05f;
/// Extra distance a depenetration push adds so the capsule ends clear of the surface.
constexpr float kPushSlack = 1e-3f;
/// Slide iterations: one per surface met; four handle a corner between walls and floor.
constexpr int kSlideIterations = 4;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const Collider* ColliderOf(const btCollisionObject* object) {
  if (!object || object->getUserIndex() != kTagCollider) return nullptr;
  return static_cast<const Collider*>(object->getUserPointer());
}

/// What blocks a motor: solid colliders in its mask, other than itself and those on its own object
/// or below it (what the character carries). Rigid bodies block through their colliders.
struct MotorFilter {
  const btCollisionObject* self;
  const Transform* root;
  LayerMask mask;
  bool Accept(const btCollisionObject* o) const {
    if (o == self) return false;
    const Collider* c = ColliderOf(o);
    if (!c || c->isTrigger() || !MaskContains(mask, c->layer())) return false;
    return !c->transform()->IsChildOf(root);
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  MotorFilter filter;
  btVector3 motion;
  btVector3 normal{0, 0, 0};
  SweepCallback(const MotorFilter& f, const btVector3& m) : filter(f), motion(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12) return m_closestHitFraction;
    n.normalize();
    // Surfaces the motion leaves or runs along do not block it.
    if (n.dot(motion) >= 0) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = n;
    }
    return m_closestHitFraction;
  }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  MotorFilter filter;
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};
  explicit PenetrationCallback(const MotorFilter& f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const btScalar d = cp.getDistance();
    if (d >= deepest) return 0;
    // The normal points from B towards A; push the motor out along it.
    deepest = d;
    push = a->getCollisionObject() == filter.self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }
};

}  // namespace

struct CharacterMotor::Sweep {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

CharacterMotor::CharacterMotor() : Collider(ShapeKind::Character) { SetCenter({0.0f, height_ * 0.5f, 0.0f}); }

CharacterMotor::CharacterMotor(float radius, float height) : Collider(ShapeKind::Character) {
  SetRadius(radius);
  SetHeight(height);
  SetCenter({0.0f, height_ * 0.5f, 0.0f});
}

void CharacterMotor::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius <= 0) {
    Log::Error("CharacterMotor::SetRadius: the radius must be positive and finite; refused.");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CharacterMotor::SetHeight(float height) {
  if (!std::isfinite(height) || height <= 0) {
    Log::Error("CharacterMotor::SetHeight: the height must be positive and finite; refused.");
    return;
  }
  height_ = height;
  ShapeChanged();
}

glm::vec3 CharacterMotor::CapsuleCenter() const { return transform()->TransformPoint(center()); }

bool CharacterMotor::Walkable(const glm::vec3& normal) const {
  const float limit = std::clamp(slopeLimit, 0.0f, 90.0f);
  return normal.y >= std::cos(glm::radians(limit)) - 1e-4f;
}

bool CharacterMotor::Cast(const glm::vec3& from, const glm::vec3& motion, Sweep& hit) const {
  const float len = glm::length(motion);
  if (len < kMinMove || !impl_->world || !impl_->parts.shape) return false;
  const auto* shape = static_cast<const btConvexShape*>(impl_->parts.shape.get());
  SweepCallback cb({&impl_->object, transform(), collisionMask}, ToBt(motion));
  const btTransform a(btQuaternion::getIdentity(), ToBt(from));
  const btTransform b(btQuaternion::getIdentity(), ToBt(from + motion));
  impl_->world->impl_->world.convexSweepTest(shape, a, b, cb);
  if (!cb.hasHit()) return false;
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * len;
  hit.normal = ToGlm(cb.normal);
  return true;
}

glm::vec3 CharacterMotor::Depenetrate(glm::vec3 position) const {
  btCollisionObject& object = impl_->object;
  const btTransform saved = object.getWorldTransform();
  for (int i = 0; i < kSlideIterations; ++i) {
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    PenetrationCallback cb({&object, transform(), collisionMask});
    impl_->world->impl_->world.contactTest(&object, cb);
    if (cb.deepest > -1e-4f) break;
    position += ToGlm(cb.push) * (static_cast<float>(-cb.deepest) + kPushSlack);
  }
  object.setWorldTransform(saved);
  return position;
}

glm::vec3 CharacterMotor::SlideMove(glm::vec3 position, glm::vec3 motion, bool sidePass, bool stopOnWalkable,
                                    CollisionFlags& flags, bool& walkableHit) const {
  const glm::vec3 original = motion;
  glm::vec3 planes[kSlideIterations];
  int planeCount = 0;
  const float skin = std::max(skinWidth, 0.0f);
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = glm::length(motion);
    if (len < kMinMove) break;
    // Look one skin width further than the move, so a surface closer than the skin is kept at
    // the skin's distance instead of being crept up on.
    const glm::vec3 dir = motion / len;
    Sweep hit;
    if (!Cast(position, dir * (len + skin), hit)) {
      position += motion;
      break;
    }
    const glm::vec3 n = hit.normal;
    const bool walkable = Walkable(n);
    if (walkable) walkableHit = true;
    if (sidePass) {
      flags = flags | CollisionFlags::Sides;
    } else if (n.y > 0) {
      if (walkable) flags = flags | CollisionFlags::Below;
    } else {
      flags = flags | CollisionFlags::Above;
    }
    // Stop short so the gap along the normal is the skin width.
    const float into = -glm::dot(dir, n);
    const float back = into > 1e-4f ? skin / into : len;
    const float travel = std::clamp(hit.distance - back, 0.0f, len);
    position += dir * travel;
    if (stopOnWalkable && walkable) break;
    // Walls slide horizontally: a steep face must not lift a sideways move.
    glm::vec3 plane = n;
    if (sidePass && !walkable) {
      plane.y = 0.0f;
      const float pl = glm::length(plane);
      if (pl < 1e-4f) break;
      plane /= pl;
    }
    motion = dir * (len - travel);
    motion -= plane * glm::dot(motion, plane);
    // In a crease between two planes, run along their common line.
    for (int k = 0; k < planeCount; ++k) {
      if (glm::dot(motion, planes[k]) >= -1e-6f) continue;
      glm::vec3 crease = glm::cross(planes[k], plane);
      const float cl = glm::length(crease);
      if (cl < 1e-4f) {
        motion = glm::vec3(0.0f);
        break;
      }
      crease /= cl;
      motion = crease * glm::dot(motion, crease);
    }
    if (planeCount < kSlideIterations) planes[planeCount++] = plane;
    // Never turn back against the requested motion (that jitters in corners).
    if (glm::dot(motion, original) <= 0) break;
  }
  return position;
}

CollisionFlags CharacterMotor::Move(const glm::vec3& displacement) {
  if (!isActiveAndEnabled()) {
    if (!warnedInactive_) {
      Log::Warning("CharacterMotor::Move on a disabled or inactive motor" +
                   (gameObject() ? " ('" + gameObject()->name() + "')" : std::string()) + "; ignored.");
      warnedInactive_ = true;
    }
    return CollisionFlags::None;
  }
  if (!Finite(displacement)) {
    Log::Error("CharacterMotor::Move: non-finite displacement refused.");
    return flags_;
  }
  Transform* t = transform();
  const float dt = scene().hasEngine() ? engine().time().deltaTime : 0.0f;
  PhysicsWorld* w = impl_->world;
  if (!w) {
    // Without a physics world nothing can block the motor.
    t->SetPosition(t->position() + displacement);
    velocity_ = dt > 0 ? displacement / dt : glm::vec3(0.0f);
    grounded_ = false;
    flags_ = CollisionFlags::None;
    return flags_;
  }
  w->SyncCollider(this, false);
  const glm::vec3 start = CapsuleCenter();
  glm::vec3 pos = Depenetrate(start);

  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  const bool movesSideways = glm::length(horizontal) >= kMinMove;
  const float up = std::max(displacement.y, 0.0f);
  const float down = std::max(-displacement.y, 0.0f);
  const float skin = std::max(skinWidth, 0.0f);

  // One attempt: optionally lifted by `lift` first (and lowered by it again after the side move).
  struct Attempt {
    glm::vec3 pos;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
  };
  auto attempt = [&](float lift) {
    Attempt r{pos};
    bool unused = false;
    r.pos.y += lift;
    if (up > 0.0f) r.pos = SlideMove(r.pos, {0.0f, up, 0.0f}, false, false, r.flags, unused);
    if (movesSideways) r.pos = SlideMove(r.pos, horizontal, true, false, r.flags, unused);
    const float drop = lift + down;
    if (drop > 0.0f) r.pos = SlideMove(r.pos, {0.0f, -drop, 0.0f}, false, true, r.flags, r.grounded);
    return r;
  };
  Attempt result = attempt(0.0f);
  // Stepping: the same move lifted by the step offset. It wins when it ends on walkable ground at
  // least as far along: it climbs small ledges and keeps the motor on the ground walking down
  // steps and slopes; a blocked or steep step falls back to the plain move.
  if (grounded_ && movesSideways && up == 0.0f && stepOffset > 0.0f) {
    Sweep hit;
    const float lift =
        Cast(pos, {0.0f, stepOffset + skin, 0.0f}, hit) ? std::max(hit.distance - skin, 0.0f) : stepOffset;
    if (lift > kMinMove) {
      const Attempt stepped = attempt(lift);
      auto along = [&](const glm::vec3& p) {
        return glm::dot(glm::vec3(p.x - pos.x, 0.0f, p.z - pos.z), horizontal);
      };
      if (stepped.grounded && along(stepped.pos) >= along(result.pos) - 1e-4f) result = stepped;
    }
  }
  pos = result.pos;
  CollisionFlags flags = result.flags;
  bool grounded = result.grounded;
  if (!grounded && displacement.y <= 0.0f) {
    Sweep hit;
    if (Cast(pos, {0.0f, -(skin + kGroundProbe), 0.0f}, hit) && Walkable(hit.normal)) {
      grounded = true;
      flags = flags | CollisionFlags::Below;
    }
  }

  const glm::vec3 delta = pos - start;
  t->SetPosition(t->position() + delta);
  w->SyncCollider(this, true);
  velocity_ = dt > 0 ? delta / dt : glm::vec3(0.0f);
  grounded_ = grounded;
  flags_ = flags;
  return flags;
}

bool CharacterMotor::SimpleMove(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    Log::Error("CharacterMotor::SimpleMove: non-finite velocity refused.");
    return grounded_;
  }
  const float dt = scene().hasEngine() ? engine().time().deltaTime : 0.0f;
  if (grounded_ && verticalSpeed_ < 0.0f) verticalSpeed_ = 0.0f;
  verticalSpeed_ += gravity * dt;
  Move({velocity.x * dt, verticalSpeed_ * dt, velocity.z * dt});
  if (grounded_ && verticalSpeed_ < 0.0f) verticalSpeed_ = 0.0f;
  if (HasFlag(flags_, CollisionFlags::Above) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
  return grounded_;
}

// --- View -----------------------------------------------------------------------------------

void CharacterMotor::SetCameraRoot(Transform* root) {
  cameraRootObject_.Reset(root ? root->gameObject() : nullptr);
}

Transform* CharacterMotor::cameraRoot() const {
  GameObject* go = cameraRootObject_.get();
  return go ? go->transform() : nullptr;
}

float CharacterMotor::yaw() const {
  const glm::vec3 f = transform()->forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

float CharacterMotor::pitch() const {
  const Transform* root = cameraRoot();
  if (!root) return 0.0f;
  const glm::vec3 f = root->localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)));
}

void CharacterMotor::SetLook(float yawDegrees, float pitchDegrees) {
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) {
    Log::Error("CharacterMotor::SetLook: non-finite angle refused.");
    return;
  }
  transform()->SetRotation(QuatFromEuler({0.0f, yawDegrees, 0.0f}));
  if (Transform* root = cameraRoot()) {
    const float lo = std::min(minPitch, maxPitch);
    const float hi = std::max(minPitch, maxPitch);
    root->SetLocalRotation(QuatFromEuler({std::clamp(pitchDegrees, lo, hi), 0.0f, 0.0f}));
  }
}

void CharacterMotor::AddLook(float yawDeltaDegrees, float pitchDeltaDegrees) {
  if (!std::isfinite(yawDeltaDegrees) || !std::isfinite(pitchDeltaDegrees)) {
    Log::Error("CharacterMotor::AddLook: non-finite angle refused.");
    return;
  }
  // Read the current view from the transforms, so code that set them directly is respected.
  SetLook(yaw() + yawDeltaDegrees, pitch() + pitchDeltaDegrees);
}

}  // namespace engine
