// Rigid body component: properties, velocities and forces on top of a btRigidBody.
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {
// Wraps a Bullet body that exists from construction on, whether or not a world holds it. Property
// setters store the value first, then push it through ApplyProperties or, for mass and the
// kinematic switch, through the world's RefreshBody. The world pointer in impl_ picks the route
// for motion: a registered dynamic body is read from Bullet, otherwise the stored velocities
// answer. Non-finite vectors are logged and dropped before they can reach the simulation.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Builds Bullet's per-axis multiplier, 0 for a frozen axis and 1 for a free one: FreezePositionY
// alone gives (1, 0, 1).
btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
  return btVector3(HasConstraint(c, x) ? 0 : 1, HasConstraint(c, y) ? 0 : 1, HasConstraint(c, z) ? 0 : 1);
}
}  // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<BodyState>()) {
  // Bullet keeps a raw pointer to the shape, so the placeholder sits in the same BodyState as the
  // body that uses it.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &impl_->placeholder, btVector3(0, 0, 0));
  impl_->body = std::make_unique<btRigidBody>(info);
  impl_->body->setUserIndex(kTagBody);
  impl_->body->setUserPointer(this);
  impl_->body->setActivationState(DISABLE_DEACTIVATION);
}

Rigidbody::~Rigidbody() {
  // Must run before impl_ is destroyed, or the world would be left with a body that no longer
  // exists.
  if (impl_->world) impl_->world->Unregister(this);
}

void Rigidbody::OnEnable() {
  if (!scene().hasEngine()) return;
  if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->Register(this);
}

void Rigidbody::OnDisable() {
  if (impl_->world) impl_->world->Unregister(this);
}

bool Rigidbody::isRegistered() const { return impl_->world != nullptr; }

void Rigidbody::SetMass(float mass) {
  // Zero is refused too, because Bullet treats a body of zero mass as static.
  if (!std::isfinite(mass) || mass <= 0) {
    Log::Error("Rigidbody::SetMass: mass must be positive and finite; refused.");
    return;
  }
  mass_ = mass;
  if (impl_->world) impl_->world->RefreshBody(this);
}

void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (value) {
    // The getters answer from these fields while the body is kinematic, and the velocity setters
    // refuse changes until it is dynamic again.
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
  }
  if (impl_->world) impl_->world->RefreshBody(this);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  ApplyProperties();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  ApplyProperties();
}

void Rigidbody::SetDrag(float drag) {
  // The finite test comes first because clamp would let NaN through; NaN and infinity both become
  // 0, while 3 becomes 1.
  drag_ = std::isfinite(drag) ? std::clamp(drag, 0.0f, 1.0f) : 0.0f;
  ApplyProperties();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::isfinite(drag) ? std::clamp(drag, 0.0f, 1.0f) : 0.0f;
  ApplyProperties();
}

void Rigidbody::ApplyProperties() {
  btRigidBody& b = *impl_->body;
  // Without this flag Bullet would overwrite the body's own gravity with the world's when the body
  // is added, undoing useGravity_.
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  const glm::vec3 g = impl_->world ? impl_->world->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
  b.setGravity(useGravity_ && !isKinematic_ ? ToBt(g) : btVector3(0, 0, 0));
  if (!isKinematic_) b.activate(true);  // a sleeping body must notice new gravity or constraints
  b.setLinearFactor(Factor(constraints_, RigidbodyConstraints::FreezePositionX,
                           RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ));
  b.setAngularFactor(Factor(constraints_, RigidbodyConstraints::FreezeRotationX,
                            RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ));
  b.setDamping(drag_, angularDrag_);
}

glm::vec3 Rigidbody::velocity() const {
  return impl_->world && !isKinematic_ ? ToGlm(impl_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) {
    Log::Error("Rigidbody::SetVelocity: non-finite velocity refused.");
    return;
  }
  if (isKinematic_) return;
  velocity_ = v;
  if (impl_->world) {
    // Bullet sets a velocity as given, so frozen axes are masked here: (3, 4, 0) with Y frozen
    // becomes (3, 0, 0).
    impl_->body->setLinearVelocity(ToBt(v) * impl_->body->getLinearFactor());
    impl_->body->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return impl_->world && !isKinematic_ ? ToGlm(impl_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) {
    Log::Error("Rigidbody::SetAngularVelocity: non-finite velocity refused.");
    return;
  }
  if (isKinematic_) return;
  angularVelocity_ = w;
  if (impl_->world) {
    impl_->body->setAngularVelocity(ToBt(w) * impl_->body->getAngularFactor());
    impl_->body->activate(true);
  }
}

glm::vec3 Rigidbody::position() const {
  if (impl_->world) return ToGlm(impl_->body->getWorldTransform().getOrigin());
  return gameObject() ? transform()->position() : glm::vec3(0.0f);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Error("Rigidbody::AddForce: non-finite force refused.");
    return;
  }
  if (isKinematic_ || !impl_->world) return;
  btRigidBody& b = *impl_->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying first cancels it: 3 on a mass of 2 applies 6
      // and still accelerates by 3.
      b.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b.applyCentralImpulse(f * mass_);
      break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Error("Rigidbody::AddTorque: non-finite torque refused.");
    return;
  }
  if (isKinematic_ || !impl_->world) return;
  btRigidBody& b = *impl_->body;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse gives the world-space inertia tensor, which cancels the one Bullet
      // applies, so t acts as an angular acceleration whatever the body's shape or mass.
      b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b.applyTorqueImpulse(b.getInvInertiaTensorWorld().inverse() * t);
      break;
  }
  b.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !Finite(explosionPosition) || !std::isfinite(explosionRadius) ||
      !std::isfinite(upwardsModifier)) {
    Log::Error("Rigidbody::AddExplosionForce: non-finite argument refused.");
    return;
  }
  if (isKinematic_ || !impl_->world) return;
  const glm::vec3 body = position();
  const float distance = glm::length(body - explosionPosition);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // At distance 4 of radius 10 the push keeps 0.6 of its strength, reaching 0 at the edge.
  const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  // Lifting comes from pushing away from a point below the explosion.
  const glm::vec3 from = explosionPosition - glm::vec3(0.0f, upwardsModifier, 0.0f);
  // Only the direction uses the lowered point; falloff keeps the true distance. With the explosion
  // at the origin, the body at (3, 0, 0) and a modifier of 4, this is (3, 4, 0), normalised to
  // (0.6, 0.8, 0).
  glm::vec3 dir = body - from;
  const float len = glm::length(dir);
  // A body practically on that point has no usable direction, so it goes straight up instead of
  // dividing by zero.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  AddForce(dir * (explosionForce * falloff), mode);
}

}  // namespace engine
