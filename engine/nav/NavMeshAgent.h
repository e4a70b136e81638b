// The navigation agent component: a NavAgent that moves its GameObject's transform.
#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/scene/Component.h"

namespace engine {

/// Moves its object over the engine's NavMesh (engine().Get<NavMesh>(), the host's one mesh; an
/// engine without one leaves the agent off-mesh until one is provided). Each LateUpdate (after every Update,
/// routine and tween of the frame, so a destination set in Update takes effect that frame) it advances by the
/// frame's game time and writes the world position (mesh point + baseOffset up) and, while moving, the yaw.
/// Code that moves the transform meanwhile teleports the agent there (its path is dropped).
/// Disabling the component, or deactivating its object, switches the agent off; enabling switches
/// it on where the transform stands.
class NavMeshAgent : public Component {
 public:
  float baseOffset = 0.0f;     ///< height of the object's origin above the mesh
  bool updatePosition = true;  ///< write the transform's position
  bool updateRotation = true;  ///< turn the transform's yaw towards the motion

  const char* typeName() const override { return "NavMeshAgent"; }

  /// As NavAgent::SetDestination, from where the transform stands now. False while disabled.
  bool SetDestination(const glm::vec3& destination);
  void ResetPath() { agent_.ResetPath(); }
  /// Teleports agent and transform to the mesh point nearest `position`.
  bool Warp(const glm::vec3& position);

  float speed() const { return agent_.speed; }
  void SetSpeed(float value) { agent_.speed = value; }
  float angularSpeed() const { return agent_.angularSpeed; }
  void SetAngularSpeed(float value) { agent_.angularSpeed = value; }
  float stoppingDistance() const { return agent_.stoppingDistance; }
  void SetStoppingDistance(float value) { agent_.stoppingDistance = value; }
  bool isStopped() const { return agent_.isStopped; }
  void SetIsStopped(bool value) { agent_.isStopped = value; }

  bool hasPath() const { return agent_.hasPath(); }
  bool pathPending() const { return agent_.pathPending(); }
  NavPathStatus pathStatus() const { return agent_.pathStatus(); }
  float remainingDistance() const { return agent_.remainingDistance(); }
  const glm::vec3& velocity() const { return agent_.velocity(); }
  const glm::vec3& destination() const { return agent_.destination(); }
  bool isOnNavMesh() const { return agent_.isOnNavMesh(); }

  /// The simulated agent (path corners for the debug overlay, and everything above).
  const NavAgent& agent() const { return agent_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  /// Puts the agent on the engine's mesh, where the transform stands, when that mesh changed.
  void FollowEngineMesh();
  /// Warps the agent when the transform was moved by other code since the last write.
  void SyncFromTransform();
  void WriteTransform(bool moved);

  NavAgent agent_;
  glm::vec3 written_{0.0f};  ///< world position last written (or read) by this component
};

}  // namespace engine
