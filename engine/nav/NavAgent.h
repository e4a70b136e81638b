// A navigation agent: walks a NavMesh towards a destination at a set speed (no scene dependency).
#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

namespace engine {

/// Moves a point over a NavMesh along the corners of a path, at `speed`, until it is within
/// `stoppingDistance` of the destination. Distances and speed are horizontal; the height follows the
/// mesh surface. Agents ignore each other. Paths are planned at once (`pathPending` is always false)
/// and replanned whenever the destination changes, and when the mesh's open surface changed (a
/// blocker closed or opened: NavMesh::stateVersion); an agent left standing in a closed place is
/// put on the nearest open ground. Update allocates nothing once the path buffers have grown to the
/// longest path seen.
class NavAgent {
 public:
  float speed = 3.5f;             ///< units per second
  float angularSpeed = 120.0f;    ///< degrees per second the facing turns towards the motion; <= 0 snaps
  float stoppingDistance = 0.0f;  ///< stop this far (along the path) short of the destination
  bool isStopped = false;         ///< holds the path but does not move

  NavAgent();
  explicit NavAgent(const NavMesh* mesh, const glm::vec3& position = glm::vec3(0.0f));

  /// Places the agent on `mesh` at its current position. Not owned: the mesh outlives the agent
  /// (in a game it is the host's one mesh, which outlives the scene).
  void SetNavMesh(const NavMesh* mesh);
  const NavMesh* navMesh() const { return mesh_; }

  /// Switching off drops the path and stops; switching on snaps the agent back onto the mesh.
  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  /// Teleports to the mesh point nearest `p` and drops the path. False (the agent then stands at `p`,
  /// off the mesh) when no mesh is near.
  bool Warp(const glm::vec3& p);
  bool isOnNavMesh() const { return location_.valid(); }
  const glm::vec3& position() const { return position_; }

  /// Plans a path to `destination`. True when a path was found, also a partial one that ends as close
  /// as the mesh allows (see pathStatus). False when the agent is off, not on a mesh, or the
  /// destination is not near the mesh; the old path is then dropped. Setting the destination the
  /// agent already heads for costs nothing.
  bool SetDestination(const glm::vec3& destination);
  /// The destination asked for (not snapped to the mesh).
  const glm::vec3& destination() const { return destination_; }
  /// Drops the path; the agent stands still.
  void ResetPath();

  /// True from a successful SetDestination until ResetPath, Warp, SetEnabled(false) or a failed
  /// SetDestination; it stays true after arrival.
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  NavPathStatus pathStatus() const { return status_; }
  /// Distance left along the path to its end (0 without a path).
  float remainingDistance() const { return remaining_; }
  /// Velocity of the last Update (zero when it did not move).
  const glm::vec3& velocity() const { return velocity_; }
  /// Horizontal unit facing; turns towards the motion at angularSpeed.
  const glm::vec3& forward() const { return forward_; }
  void SetForward(const glm::vec3& direction);
  /// The path's remaining corners after the agent's position (for the debug overlay).
  const std::vector<glm::vec3>& corners() const { return corners_; }
  size_t nextCorner() const { return next_; }

  /// Advances `dt` seconds along the path.
  void Update(float dt);

 private:
  void Replan();
  /// Follows a change of the mesh's open surface: relocates when needed and replans a held path.
  void FollowMeshState();
  void RecomputeRemaining();
  void Turn(const glm::vec3& motion, float dt);

  const NavMesh* mesh_ = nullptr;
  bool enabled_ = true;
  NavLocation location_;
  glm::vec3 position_{0.0f};
  glm::vec3 destination_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 forward_{0.0f, 0.0f, 1.0f};
  bool hasPath_ = false;
  NavPathStatus status_ = NavPathStatus::NoPath;
  std::vector<glm::vec3> corners_;
  std::vector<float> suffix_;  ///< horizontal length from corner i to the path's end
  size_t next_ = 0;            ///< index of the corner being walked to
  float remaining_ = 0.0f;
  uint32_t meshVersion_ = 0;  ///< the mesh's stateVersion the location and path were taken at
};

}  // namespace engine
