// Glue between a NavAgent and its GameObject's transform, run once per frame.
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Transform round trips through the world matrix are not exact; smaller moves are our own.
constexpr float kMovedSq = 1e-8f;
}  // namespace

void NavMeshAgent::FollowEngineMesh() {
  const NavMesh* mesh = scene().hasEngine() ? engine().Get<NavMesh>() : nullptr;
  // Compares addresses only, so a mesh rebuilt in place counts as unchanged here.
  if (agent_.navMesh() == mesh) return;
  agent_.SetNavMesh(mesh);
  if (isActiveAndEnabled()) Warp(transform()->position());
}

void NavMeshAgent::OnEnable() {
  const NavMesh* mesh = scene().hasEngine() ? engine().Get<NavMesh>() : nullptr;
  if (agent_.navMesh() != mesh) agent_.SetNavMesh(mesh);
  agent_.SetEnabled(true);
  Warp(transform()->position());
}

void NavMeshAgent::OnDisable() { agent_.SetEnabled(false); }

bool NavMeshAgent::Warp(const glm::vec3& position) {
  // The agent works at mesh height: with baseOffset 0.9, an object at y 1.0 is looked up at y 0.1.
  // WriteTransform adds the offset back.
  const bool onMesh = agent_.Warp(position - glm::vec3(0.0f, baseOffset, 0.0f));
  if (onMesh) {
    WriteTransform(false);
  } else {
    // Off the mesh the transform stays put; recording its position keeps SyncFromTransform from
    // warping again every frame until something moves it.
    written_ = transform()->position();
  }
  return onMesh;
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
  if (!isActiveAndEnabled()) return false;
  FollowEngineMesh();
  // Must precede the new destination: a warp left for LateUpdate would drop the path just
  // requested.
  SyncFromTransform();
  return agent_.SetDestination(destination);
}

void NavMeshAgent::SyncFromTransform() {
  const glm::vec3 now = transform()->position();
  const glm::vec3 d = now - written_;
  // Squared length, so the threshold is 0.0001 units: a 0.001 move gives 1e-6 and warps.
  if (glm::dot(d, d) > kMovedSq) Warp(now);
}

void NavMeshAgent::LateUpdate() {
  FollowEngineMesh();
  SyncFromTransform();
  // Turns made by other code become the agent's starting heading instead of being overwritten.
  if (updateRotation) agent_.SetForward(transform()->forward());
  const float dt = scene().hasEngine() ? engine().time().deltaTime : 0.0f;
  const glm::vec3 before = agent_.position();
  agent_.Update(dt);
  WriteTransform(agent_.position() != before);
}

void NavMeshAgent::WriteTransform(bool moved) {
  Transform* t = transform();
  if (updatePosition && agent_.isOnNavMesh()) {
    t->SetPosition(agent_.position() + glm::vec3(0.0f, baseOffset, 0.0f));
  }
  if (updateRotation && moved) {
    const glm::vec3& f = agent_.forward();
    // Yaw is measured from +Z towards +X: f = (1, 0, 0) gives 90 degrees.
    t->SetRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0.0f, 1.0f, 0.0f)));
  }
  written_ = t->position();
}

}  // namespace engine
