// The scene camera, virtual cameras, and the brain that lets the active virtual camera drive
// the main camera (or leaves the camera to code when it is switched off).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class Scene;

/// What the frame is seen through: the object's position and rotation (looking along +Z) with
/// a vertical field of view. The main camera is the one whose object is tagged "MainCamera"
/// (else the first camera found).
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  const char* typeName() const override { return "Camera"; }

  float fieldOfView = 60.0f;    // vertical, degrees
  float nearClipPlane = 0.05f;  // close enough for items held at arm's length
  float farClipPlane = 200.0f;  // the fog hides everything long before this

  CameraView View() const;
  /// Main camera of `scene` (active and enabled), or null. Scans the scene: cache the result.
  static Camera* FindMain(const Scene& scene);

  /// World point to viewport pixels (origin top-left). False when behind the camera.
  bool WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewport, glm::vec2& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderIndex_ = -1;
};

/// A camera pose that a CameraBrain can hand to the main camera. With a follow target it sits
/// at the target plus `followOffset` (in the target's frame) and, when `followRotation` is on,
/// takes the target's rotation (a first-person view); with a look-at target it faces that.
/// Without targets it is wherever its own object is.
class VirtualCamera : public Component {
 public:
  const char* typeName() const override { return "VirtualCamera"; }

  void Follow(GameObject* target) { follow_.Reset(target); }
  GameObject* follow() const { return follow_.get(); }
  void LookAt(GameObject* target) { lookAt_.Reset(target); }
  GameObject* lookAt() const { return lookAt_.get(); }

  glm::vec3 followOffset{0.0f};
  bool followRotation = true;
  float fieldOfView = 60.0f;
  /// Higher wins when the brain has no explicit active camera.
  int priority = 10;
  /// Seconds for the brain to close most of the gap to this pose (0 = locked on).
  float damping = 0.0f;

  /// The pose this camera asks for now.
  void ComputePose(glm::vec3& position, glm::quat& rotation) const;

 private:
  Weak<GameObject> follow_;
  Weak<GameObject> lookAt_;
};

/// Sits on the main camera. While enabled ("brain on") it moves its object to the active
/// virtual camera's pose every LateUpdate (and sets the camera's field of view); while
/// disabled the camera stays wherever code puts it.
class CameraBrain : public Component {
 public:
  const char* typeName() const override { return "CameraBrain"; }

  /// Makes `vcam` the one that drives the camera; null returns to the highest-priority one.
  void SetActiveVirtualCamera(VirtualCamera* vcam) { explicit_.Reset(vcam); }
  /// The virtual camera in charge now, or null (none active).
  VirtualCamera* ActiveVirtualCamera();
  /// Applies the active virtual camera's pose now (LateUpdate calls it; brain-off does nothing).
  void UpdateCamera();

 protected:
  void OnEnable() override { snap_ = true; }
  void LateUpdate() override { UpdateCamera(); }

 private:
  Weak<VirtualCamera> explicit_;
  Weak<VirtualCamera> chosen_;
  Weak<VirtualCamera> last_;
  bool snap_ = true;  // jump straight to the pose after switching on or changing camera
};

}  // namespace engine
