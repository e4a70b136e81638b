// Camera matrices: the engine frame (+Z forward) is flipped into GL eye space (-Z forward).
#include "engine/render/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Builds the view and projection matrices from a CameraView and uses them to take world points to
// viewport pixels, with ScreenToWorldRay as the way back. The view matrix inverts the camera's
// placement and then negates z. Rotations are normalised wherever they are used, so a slightly
// drifted quaternion adds no scale.
glm::mat4 ViewMatrix(const CameraView& camera) {
  glm::mat4 world =
      glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  float fov = glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f));
  // Bad planes are corrected, not rejected: near 0.05 with far 0.01 gives far 0.1, which keeps the
  // depth range from collapsing.
  float nearPlane = std::max(camera.nearPlane, 1e-4f);
  float farPlane = std::max(camera.farPlane, nearPlane * 2.0f);
  return glm::perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

glm::vec3 CameraForward(const CameraView& camera) {
  return glm::normalize(camera.rotation) * glm::vec3(0, 0, 1);
}
glm::vec3 CameraRight(const CameraView& camera) {
  return glm::normalize(camera.rotation) * glm::vec3(1, 0, 0);
}
glm::vec3 CameraUp(const CameraView& camera) { return glm::normalize(camera.rotation) * glm::vec3(0, 1, 0); }

bool WorldToScreen(const CameraView& camera, glm::vec2 viewport, glm::vec3 world, glm::vec2& screen,
                   float* depth) {
  glm::vec4 eye = ViewMatrix(camera) * glm::vec4(world, 1.0f);
  // Written before the test below, so the caller gets a depth even when the result is false.
  if (depth) *depth = -eye.z;
  // This depth becomes clip.w, so the test also prevents a division by zero.
  if (-eye.z <= 1e-6f) return false;
  glm::vec4 clip = ProjectionMatrix(camera, viewport.x / std::max(viewport.y, 1.0f)) * eye;
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // In a 1280x720 viewport, ndc (0.5, 0.5) lands on pixel (960, 180).
  screen = {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y};
  return true;
}

void ScreenToWorldRay(const CameraView& camera, glm::vec2 viewport, glm::vec2 screen, glm::vec3& origin,
                      glm::vec3& direction) {
  float aspect = viewport.x / std::max(viewport.y, 1.0f);
  // Must use the same clamp as ProjectionMatrix, or rays would miss the points drawn under the
  // pixel.
  float tanHalf = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
  glm::vec2 ndc{screen.x / std::max(viewport.x, 1.0f) * 2.0f - 1.0f,
                1.0f - screen.y / std::max(viewport.y, 1.0f) * 2.0f};
  glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  origin = camera.position;
  direction = glm::normalize(glm::normalize(camera.rotation) * local);
}

}  // namespace engine
