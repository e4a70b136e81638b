// The navigation obstacle component: closes the engine's NavMesh under its box while it is live.
#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace engine {

/// While active and enabled, closes the engine's NavMesh (engine().Get<NavMesh>()) under its box:
/// every agent's path, path query and random point keeps out of it until the component is disabled
/// or its object hidden. Only the mesh's cut polygons close (NavGeometry::cutVolumes), so the box
/// should cover the cut volume authored where the thing stands; one that covers none closes nothing
/// and says so in the log. The box is local to the object (it turns with it); its world bounds are
/// taken when the component is enabled, so a pooled object placed anew closes its new place.
/// Costs nothing per frame; enabling and disabling touch only the polygons under the box.
class NavMeshObstacle : public Component {
 public:
  NavMeshObstacle() = default;
  NavMeshObstacle(const glm::vec3& center, const glm::vec3& size) : center_(center), size_(size) {}
  const char* typeName() const override { return "NavMeshObstacle"; }

  /// Changes the box (local centre and size); a live obstacle closes the new place at once.
  void SetBox(const glm::vec3& center, const glm::vec3& size);
  const glm::vec3& center() const { return center_; }
  const glm::vec3& size() const { return size_; }

  /// True while it closes part of a mesh.
  bool closing() const;
  /// Polygons it closes on the mesh (0 while open or without a mesh).
  int polygonCount() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Close();
  void Open();

  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  /// The engine's mesh it is registered on, while that mesh lives.
  NavMesh* Mesh() const { return meshLife_.expired() ? nullptr : mesh_; }

  NavMesh* mesh_ = nullptr;
  std::weak_ptr<const int> meshLife_;
  NavMesh::BlockerId id_ = 0;
};

}  // namespace engine
