// Registers the obstacle's world box as a blocker of the engine's navmesh and opens or closes it.
#include "engine/nav/NavMeshObstacle.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void NavMeshObstacle::SetBox(const glm::vec3& center, const glm::vec3& size) {
  center_ = center;
  size_ = size;
  // Only a live obstacle touches the mesh here; a disabled one just stores the values, and the
  // next OnEnable uses them.
  if (isActiveAndEnabled()) Close();
}

bool NavMeshObstacle::closing() const {
  NavMesh* mesh = Mesh();
  return mesh && id_ && mesh->blockerClosed(id_);
}

int NavMeshObstacle::polygonCount() const { return closing() ? Mesh()->blockerPolygonCount(id_) : 0; }

void NavMeshObstacle::OnEnable() { Close(); }

void NavMeshObstacle::OnDisable() { Open(); }

void NavMeshObstacle::OnDestroy() {
  if (NavMesh* mesh = Mesh(); mesh && id_) mesh->RemoveBlocker(id_);
  mesh_ = nullptr;
  meshLife_.reset();
  id_ = 0;
}

void NavMeshObstacle::Close() {
  NavMesh* mesh = scene().hasEngine() ? engine().Get<NavMesh>() : nullptr;
  // On a change of mesh, OnDestroy serves as a reset: it removes the blocker from the old mesh if
  // that still lives and zeroes id_, so the code below registers a new blocker instead of moving
  // one by a stale id.
  if (mesh != Mesh()) {
    OnDestroy();
    mesh_ = mesh;
    if (mesh_) meshLife_ = mesh_->lifetime();
  }
  if (!mesh_) return;
  // World bounds of the turned box: its eight corners.
  const Transform* t = transform();
  // The bounds start inverted so the first corner replaces both. The bits of i pick the signs: i =
  // 5 gives +x, -y, +z. A 2x2x2 box turned 45 degrees about Y spans about 2.83 in x and z.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        center_ + 0.5f * size_ * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 p = t->TransformPoint(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (id_) {
    mesh_->MoveBlocker(id_, lo, hi);
  } else {
    id_ = mesh_->AddBlocker(lo, hi);
  }
  mesh_->SetBlockerClosed(id_, true);
  if (!mesh_->empty() && mesh_->blockerPolygonCount(id_) == 0) {
    Log::Warning("NavMeshObstacle on " + gameObject()->name() + " covers no cut volume of the navmesh");
  }
}

void NavMeshObstacle::Open() {
  // The blocker stays registered and id_ is kept, so a later Close moves and closes the same one.
  if (NavMesh* mesh = Mesh(); mesh && id_) mesh->SetBlockerClosed(id_, false);
}

}  // namespace engine
