// A monster's vision cone: which targets it sees (sticky until an obstacle hides them in the
// cone) and the cone mesh that shows where it looks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Layers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

class FieldOfView : public engine::Component {
 public:
  struct ViewCastInfo {
    bool hit = false;
    glm::vec3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f;
  };
  struct EdgeInfo {
    glm::vec3 pointA{0.0f};
    glm::vec3 pointB{0.0f};
  };
  /// The sphere query's fixed buffer: at most this many targets are looked at per search.
  static constexpr int kMaxTargets = 10;
  /// Seconds of game time between two searches, and between two cone drawings.
  static constexpr float kPeriod = 0.1f;
  /// The cone never casts more rays than this per drawing (a bad resolution cannot stall a frame).
  static constexpr int kMaxConeRays = 256;

  float viewRadius = 10.0f;
  float viewAngle = 90.0f;
  engine::LayerMask targetMask = 0;
  engine::LayerMask obstacleMask = 0;
  /// Seen targets. Capacity for kMaxTargets is reserved once, so searches never allocate.
  std::vector<engine::Transform*> visibleTargets;
  float meshResolution = 0.5f;
  int edgeResolveIterations = 4;
  float edgeDstThreshold = 0.5f;
  float maskCutawayDst = 0.1f;
  /// Draws the cone; null: nothing is drawn (and no rays are cast for it).
  engine::MeshRenderer* viewMeshFilter = nullptr;
  /// The cone mesh's name in the mesh library ("View Mesh" plus the object's id, one per cone).
  std::string viewMesh;
  /// The aim point sits this far above a target's origin (a body's feet): the chest.
  float targetAimHeight = 1.0f;
  /// Always draws the cone (the debug view), when a mesh library exists.
  bool drawCone = false;
  /// Draws it while the player hides in the box: the one moment a player must judge where a
  /// hunter looks (stay hidden or slip out); in open play the dark keeps its look a secret.
  bool drawWhileHiding = true;

  /// Horizontal unit direction (sin a, 0, cos a) for `angleInDegrees`, plus the body's yaw unless global.
  glm::vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  /// One search (what the repeating routine runs).
  void FindVisibleTargets();
  /// One cone drawing.
  void DrawFieldOfView();
  bool Sees(const engine::Transform* target) const;
  /// How many cone meshes were built (tests, debug view).
  int coneDrawings() const { return coneDrawings_; }

  const char* typeName() const override { return "FieldOfView"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FindTargetsWithDelay(float delay);
  engine::Routine DrawWithDelay(float delay);
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
  float Yaw() const;
  std::vector<glm::vec3> viewPoints_;
  int coneDrawings_ = 0;
};
