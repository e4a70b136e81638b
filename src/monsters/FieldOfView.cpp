// The vision cone: a sphere query into a fixed buffer, an angle test and a line-of-sight ray per
// target, every 0.1 s of game time; and the cone fan, refined at the edges of what blocks it.
#include "src/monsters/FieldOfView.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/player/CartonBox.h"

// Two coroutines started on enable wake every kPeriod: one searches for targets, the other redraws
// the cone mesh. A search takes colliders from a sphere overlap, keeps those inside the view angle
// and casts a ray at each one's aim point. Its result lives in visibleTargets, which carries over
// from search to search and is emptied by a blocked ray inside the cone, on enable and on disable.
// The drawing casts its own fan of rays through ViewCast, sharpens obstacle edges with FindEdge
// and does not read visibleTargets.
void FieldOfView::Awake() {
  visibleTargets.reserve(kMaxTargets);
  if (viewMesh.empty()) viewMesh = "View Mesh " + std::to_string(reinterpret_cast<uintptr_t>(this));
}

void FieldOfView::OnEnable() {
  visibleTargets.clear();
  // Old routines are stopped before new ones start; otherwise a second enable could leave two
  // searches and two drawings running per period.
  StopAllCoroutines();
  StartCoroutine(FindTargetsWithDelay(kPeriod));
  StartCoroutine(DrawWithDelay(kPeriod));
}

void FieldOfView::OnDisable() { visibleTargets.clear(); }

// The wait comes before the search, so after an enable the list stays empty for one delay unless
// FindVisibleTargets is called directly.
engine::Routine FieldOfView::FindTargetsWithDelay(float delay) {
  for (;;) {
    co_await engine::Wait(delay);
    FindVisibleTargets();
  }
}

engine::Routine FieldOfView::DrawWithDelay(float delay) {
  for (;;) {
    co_await engine::Wait(delay);
    DrawFieldOfView();
  }
}

// With x as the first argument of atan2, yaw 0 looks along +Z and 90 along +X, the same convention
// as DirFromAngle. Pitch is dropped.
float FieldOfView::Yaw() const {
  const glm::vec3 f = transform()->forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

glm::vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += Yaw();
  const float a = glm::radians(angleInDegrees);
  return {std::sin(a), 0.0f, std::cos(a)};
}

bool FieldOfView::Sees(const engine::Transform* target) const {
  return std::find(visibleTargets.begin(), visibleTargets.end(), target) != visibleTargets.end();
}

// Targets are added here but not removed one by one: a target that walks out of the radius or the
// cone stays in the list until a blocked ray clears it.
void FieldOfView::FindVisibleTargets() {
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine());
  if (!world) return;
  engine::Collider* found[kMaxTargets] = {};
  const glm::vec3 eye = transform()->position();
  const int n = world->OverlapSphere(eye, viewRadius, found, kMaxTargets, targetMask);
  const glm::vec3 forward = transform()->forward();
  for (int i = 0; i < n; ++i) {
    if (!found[i]) continue;
    engine::Transform* target = found[i]->transform();
    const glm::vec3 aim = target->position() + glm::vec3(0.0f, targetAimHeight, 0.0f);
    const glm::vec3 offset = aim - eye;
    const float distance = glm::length(offset);
    // A target exactly at the eye has no direction, and the division below would be by zero.
    if (distance < 1e-4f) continue;
    const glm::vec3 dir = offset / distance;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. A
    // NaN would fail the comparison below and so count as inside the cone; the clamp prevents
    // that.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(forward, dir), -1.0f, 1.0f)));
    if (angle >= viewAngle * 0.5f) continue;
    // The ray stops at the aim point, so an obstacle standing behind the target does not hide it.
    if (world->Raycast(eye, dir, distance, obstacleMask)) {
      // Behind an obstacle inside the cone: everything seen is lost at once.
      visibleTargets.clear();
    } else if (!Sees(target) && visibleTargets.size() < static_cast<size_t>(kMaxTargets)) {
      visibleTargets.push_back(target);
    }
  }
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
  const glm::vec3 dir = DirFromAngle(globalAngle, true);
  const glm::vec3 eye = transform()->position();
  engine::RaycastHit hit;
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine());
  if (world && world->Raycast(eye, dir, viewRadius, obstacleMask, &hit)) {
    return {true, hit.point, hit.distance, globalAngle};
  }
  // A miss reports the full radius as its distance, so two neighbouring misses never differ and
  // the fan closes on an arc.
  return {false, eye + dir * viewRadius, viewRadius, globalAngle};
}

// Bisects the gap between two neighbouring rays. With 4 iterations a 2 degree gap shrinks to 2 /
// 16 = 0.125 degrees. A side that no middle ray replaced keeps the point (0, 0, 0), which the
// caller reads as "no point".
FieldOfView::EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  glm::vec3 minPoint(0.0f), maxPoint(0.0f);
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float angle = (minAngle + maxAngle) * 0.5f;
    const ViewCastInfo cast = ViewCast(angle);
    const bool exceeded = std::fabs(minViewCast.dst - cast.dst) > edgeDstThreshold;
    if (cast.hit == minViewCast.hit && !exceeded) {
      minAngle = angle;
      minPoint = cast.point;
    } else {
      maxAngle = angle;
      maxPoint = cast.point;
    }
  }
  return {minPoint, maxPoint};
}

void FieldOfView::DrawFieldOfView() {
  const CartonBox* box = CartonBox::Existing();
  const bool show = drawCone || (drawWhileHiding && box && box->isBox);
  if (!show || !viewMeshFilter) {
    // Without this the last mesh drawn would stay visible after the cone is switched off.
    if (viewMeshFilter) viewMeshFilter->gameObject()->SetActive(false);
    return;
  }
  engine::MeshLibrary* library = engine().Get<engine::MeshLibrary>();
  if (!library) return;
  // Rounded half to even, like the engine's usual rounding of the ray count.
  const int stepCount =
      std::clamp(static_cast<int>(std::nearbyint(viewAngle * meshResolution)), 1, kMaxConeRays);
  // With the default 90 degrees and resolution 0.5 this is 45 steps of 2 degrees, hence 46 rays,
  // as both borders get one. The lower clamp of 1 keeps the divisor above zero.
  const float stepAngle = viewAngle / static_cast<float>(stepCount);
  viewPoints_.clear();
  ViewCastInfo old;
  const float yaw = Yaw();
  for (int i = 0; i <= stepCount; ++i) {
    const float angle = yaw - viewAngle * 0.5f + stepAngle * static_cast<float>(i);
    const ViewCastInfo cast = ViewCast(angle);
    if (i > 0) {
      const bool exceeded = std::fabs(old.dst - cast.dst) > edgeDstThreshold;
      // An edge lies between two rays when one hits and the other misses, or when both hit at
      // clearly different distances, as at the corner of a nearer obstacle.
      if (old.hit != cast.hit || (old.hit && cast.hit && exceeded)) {
        const EdgeInfo edge = FindEdge(old, cast);
        if (edge.pointA != glm::vec3(0.0f)) viewPoints_.push_back(edge.pointA);
        if (edge.pointB != glm::vec3(0.0f)) viewPoints_.push_back(edge.pointB);
      }
    }
    viewPoints_.push_back(cast.point);
    old = cast;
  }
  // A fan in the body's local space, laid on the floor under the eye (seen from eye height, a cone
  // at eye height would be a line): the eye, then each ray end pushed a little along its ray.
  engine::MeshData mesh;
  const engine::Transform* body = transform();
  const glm::vec3 eye = body->position();
  const float floorY = 0.04f - body->localPosition().y;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  mesh.vertices.push_back({glm::vec3(0.0f, floorY, 0.0f), up, glm::vec2(0.0f)});
  for (const glm::vec3& p : viewPoints_) {
    const glm::vec3 dir = p - eye;
    const float len = glm::length(dir);
    glm::vec3 local = body->InverseTransformPoint(len > 1e-4f ? p + dir / len * maskCutawayDst : p);
    local.y = floorY;
    mesh.vertices.push_back({local, up, glm::vec2(len / std::max(viewRadius, 1e-3f), 0.0f)});
  }
  // Each triangle joins the eye (vertex 0) to two neighbouring ray ends: 46 ends make 47 vertices
  // and 45 triangles.
  for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(mesh.vertices.size()); ++i) {
    mesh.indices.insert(mesh.indices.end(), {0u, i, i + 1});
  }
  viewMeshFilter->SetMesh(library->Add(viewMesh, std::move(mesh)));
  viewMeshFilter->gameObject()->SetActive(true);
  ++coneDrawings_;
}
