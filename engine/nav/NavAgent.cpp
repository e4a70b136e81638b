// Path following for a single navigation agent: corner to corner along the mesh surface.
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/glm.hpp>

namespace engine {

namespace {

// A path across a game map has a few dozen corners; reserving that up front keeps the first
// SetDestination calls from allocating.
constexpr size_t kReservedCorners = 64;
// Destinations closer than this (1 mm) to the current one are the same destination: no replan.
constexpr float kSameDestinationSq = 1e-6f;
constexpr float kPi = 3.14159265358979f;

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

NavAgent::NavAgent() {
  corners_.reserve(kReservedCorners);
  suffix_.reserve(kReservedCorners);
}

NavAgent::NavAgent(const NavMesh* mesh, const glm::vec3& position) : NavAgent() {
  position_ = position;
  SetNavMesh(mesh);
}

void NavAgent::SetNavMesh(const NavMesh* mesh) {
  mesh_ = mesh;
  // Locations of another mesh mean nothing here: place the agent afresh.
  Warp(position_);
}

void NavAgent::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    Warp(position_);
  } else {
    ResetPath();
  }
}

bool NavAgent::Warp(const glm::vec3& p) {
  ResetPath();
  position_ = p;
  location_ = NavLocation{};
  if (!mesh_) return false;
  meshVersion_ = mesh_->stateVersion();
  NavLocation loc;
  if (!mesh_->Locate(p, loc)) return false;
  location_ = loc;
  position_ = loc.position;
  return true;
}

void NavAgent::ResetPath() {
  hasPath_ = false;
  status_ = NavPathStatus::NoPath;
  corners_.clear();
  suffix_.clear();
  next_ = 0;
  remaining_ = 0.0f;
  velocity_ = glm::vec3(0.0f);
}

bool NavAgent::SetDestination(const glm::vec3& destination) {
  if (enabled_ && mesh_ && meshVersion_ != mesh_->stateVersion()) FollowMeshState();
  if (!enabled_ || !mesh_ || !location_.valid()) {
    ResetPath();
    return false;
  }
  const glm::vec3 delta = destination - destination_;
  if (hasPath_ && glm::dot(delta, delta) < kSameDestinationSq) return true;
  destination_ = destination;
  Replan();
  return hasPath_;
}

void NavAgent::FollowMeshState() {
  meshVersion_ = mesh_->stateVersion();
  // Polygon ids may mean other polygons after a rebuild, and the agent's may have closed: locate
  // afresh (on open ground, so an agent caught in a closing place steps out of it).
  NavLocation loc;
  if (mesh_->Locate(position_, loc)) {
    location_ = loc;
    position_ = loc.position;
  } else {
    location_ = NavLocation{};
  }
  if (!location_.valid()) {
    ResetPath();
  } else if (hasPath_) {
    Replan();
  }
}

void NavAgent::Replan() {
  status_ = mesh_->QueryPath(location_, destination_, corners_);
  if (status_ == NavPathStatus::NoPath || corners_.empty()) {
    ResetPath();
    return;
  }
  hasPath_ = true;
  suffix_.resize(corners_.size());
  suffix_.back() = 0.0f;
  for (size_t i = corners_.size() - 1; i > 0; --i) {
    suffix_[i - 1] = suffix_[i] + HorizontalDistance(corners_[i - 1], corners_[i]);
  }
  // The first corner is where the agent stands.
  next_ = std::min<size_t>(1, corners_.size() - 1);
  RecomputeRemaining();
}

void NavAgent::RecomputeRemaining() {
  if (!hasPath_ || next_ >= corners_.size()) {
    remaining_ = 0.0f;
    return;
  }
  remaining_ = HorizontalDistance(position_, corners_[next_]) + suffix_[next_];
}

void NavAgent::SetForward(const glm::vec3& direction) {
  const float len = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (len > 1e-6f) forward_ = glm::vec3(direction.x / len, 0.0f, direction.z / len);
}

void NavAgent::Turn(const glm::vec3& motion, float dt) {
  const float len = std::sqrt(motion.x * motion.x + motion.z * motion.z);
  if (len < 1e-6f) return;
  if (angularSpeed <= 0.0f) {
    SetForward(motion);
    return;
  }
  const float yaw = std::atan2(forward_.x, forward_.z);
  float delta = std::atan2(motion.x, motion.z) - yaw;
  while (delta > kPi) delta -= 2.0f * kPi;
  while (delta < -kPi) delta += 2.0f * kPi;
  const float maxStep = angularSpeed * (kPi / 180.0f) * dt;
  const float turned = yaw + std::clamp(delta, -maxStep, maxStep);
  forward_ = glm::vec3(std::sin(turned), 0.0f, std::cos(turned));
}

void NavAgent::Update(float dt) {
  velocity_ = glm::vec3(0.0f);
  if (enabled_ && mesh_ && meshVersion_ != mesh_->stateVersion()) FollowMeshState();
  if (!enabled_ || !mesh_ || !location_.valid() || !hasPath_ || isStopped) return;
  if (!(dt > 0.0f) || !(speed > 0.0f)) return;
  float budget = std::min(speed * dt, remaining_ - stoppingDistance);
  if (!(budget > 0.0f)) return;

  const glm::vec3 start = position_;
  // One surface move per corner passed, so a long step turns corners instead of cutting them.
  while (budget > 0.0f && next_ < corners_.size()) {
    const glm::vec3& corner = corners_[next_];
    const float d = HorizontalDistance(position_, corner);
    glm::vec3 target = corner;
    bool reached = true;
    if (d > budget) {
      target = position_ + (corner - position_) * (budget / d);
      reached = false;
      budget = 0.0f;
    } else {
      budget -= d;
    }
    location_ = mesh_->MoveAlongSurface(location_, target);
    position_ = location_.position;
    if (reached) ++next_;
  }
  RecomputeRemaining();
  velocity_ = (position_ - start) / dt;
  Turn(position_ - start, dt);
}

}  // namespace engine
