// Registration of the renderer components with the render system, and their small behaviours.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Components add themselves to the render system when enabled and remove themselves when disabled;
// with no render system, neither does anything. Camera turns its transform and lens fields into a
// view. CameraBrain::UpdateCamera picks a virtual camera, asks it for a pose and moves its own
// transform there, at once after a change of virtual camera and gradually when damping is set.
void MeshRenderer::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Register(this);
}
void MeshRenderer::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Unregister(this);
}
void Light::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Register(this);
}
void Light::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Unregister(this);
}
void LineRenderer::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Register(this);
}
void LineRenderer::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Unregister(this);
}
void Camera::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Register(this);
}
void Camera::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Unregister(this);
}

CameraView Camera::View() const {
  CameraView v;
  v.position = transform()->position();
  v.rotation = transform()->rotation();
  v.fovYDegrees = fieldOfView;
  v.nearPlane = nearClipPlane;
  v.farPlane = farClipPlane;
  return v;
}

Camera* Camera::FindMain(const Scene& scene) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  scene.ForEachObject([&](GameObject* go) {
    // The scan is not stopped early, so once a tagged camera is found the remaining objects are
    // skipped here.
    if (tagged || !go->activeInHierarchy()) return;
    Camera* cam = go->GetComponent<Camera>();
    if (!cam || !cam->enabled()) return;
    if (go->CompareTag(kMainCameraTag)) tagged = cam;
    if (!first) first = cam;
  });
  return tagged ? tagged : first;
}

bool Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewport, glm::vec2& screen) const {
  return WorldToScreen(View(), viewport, world, screen);
}

void VirtualCamera::ComputePose(glm::vec3& position, glm::quat& rotation) const {
  position = transform()->position();
  rotation = transform()->rotation();
  if (GameObject* target = follow_.get()) {
    const Transform* t = target->transform();
    // The offset goes through the target's transform, so it is relative to the target and not to
    // the world axes.
    position = t->TransformPoint(followOffset);
    if (followRotation) rotation = t->rotation();
  }
  if (GameObject* look = lookAt_.get()) {
    // Measured from the position after following, so the aim replaces a rotation taken from the
    // follow target.
    glm::vec3 dir = look->transform()->position() - position;
    // A target at the camera's own position gives no direction to normalise, so the rotation
    // chosen above stays.
    if (glm::dot(dir, dir) > 1e-10f) {
      dir = glm::normalize(dir);
      // Keep the horizon level; looking straight up or down picks +Z as up instead.
      glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      rotation = glm::quatLookAtLH(dir, up);
    }
  }
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() {
  auto usable = [](VirtualCamera* v) { return v && v->isActiveAndEnabled(); };
  if (VirtualCamera* v = explicit_.get(); usable(v)) return v;
  if (VirtualCamera* v = chosen_.get(); usable(v)) return v;
  // Look for the highest-priority one only when the cached choice is gone (scans the scene).
  VirtualCamera* best = nullptr;
  if (gameObject()) {
    scene().ForEachObject([&](GameObject* go) {
      if (!go->activeInHierarchy()) return;
      VirtualCamera* v = go->GetComponent<VirtualCamera>();
      // The strict comparison lets the first one found win a tie.
      if (usable(v) && (!best || v->priority > best->priority)) best = v;
    });
  }
  // If none is found, null is stored and the next call scans again.
  chosen_.Reset(best);
  return best;
}

void CameraBrain::UpdateCamera() {
  if (!isActiveAndEnabled()) return;
  VirtualCamera* vcam = ActiveVirtualCamera();
  if (!vcam) return;
  glm::vec3 position;
  glm::quat rotation;
  vcam->ComputePose(position, rotation);
  // Switching virtual cameras forces a cut, so the view does not glide from one to the other.
  if (vcam != last_.get()) snap_ = true;
  last_.Reset(vcam);
  Transform* t = transform();
  if (!snap_ && vcam->damping > 0.0f) {
    // Frame-rate independent exponential approach: about 95% of the gap per `damping` seconds.
    const float dt = scene().hasEngine() ? engine().time().deltaTime : 0.0f;
    // With damping 1 and a dt of 1/60, k is about 0.049; a dt of 0 gives 0 and holds the current
    // pose.
    const float k = 1.0f - std::exp(-3.0f * dt / vcam->damping);
    position = glm::mix(t->position(), position, k);
    rotation = glm::slerp(t->rotation(), rotation, k);
  }
  // Cleared only once a pose is about to be applied, so a pending snap survives the early returns
  // above.
  snap_ = false;
  t->SetPositionAndRotation(position, rotation);
  if (Camera* cam = gameObject()->GetComponent<Camera>()) cam->fieldOfView = vcam->fieldOfView;
}

}  // namespace engine
