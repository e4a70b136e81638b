// Camera matrices and projections under the engine's convention (look along +Z, +X right, +Y up).
#pragma once
#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

/// World to OpenGL eye space. The engine's frame is mirrored into GL's (which looks along -Z),
/// so the renderer treats clockwise-on-screen triangles as front faces.
glm::mat4 ViewMatrix(const CameraView& camera);
/// Perspective projection with a vertical field of view; `aspect` = width / height.
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);
glm::vec3 CameraForward(const CameraView& camera);
glm::vec3 CameraRight(const CameraView& camera);
glm::vec3 CameraUp(const CameraView& camera);

/// Projects a world point to viewport pixels (origin top-left, y down). Returns false when the
/// point is behind the camera (then `screen` is left unchanged). `depth` gets the distance along
/// the view direction.
bool WorldToScreen(const CameraView& camera, glm::vec2 viewport, glm::vec3 world, glm::vec2& screen,
                   float* depth = nullptr);

/// The world-space ray through a viewport pixel (origin top-left): origin on the camera, unit direction.
void ScreenToWorldRay(const CameraView& camera, glm::vec2 viewport, glm::vec2 screen, glm::vec3& origin,
                      glm::vec3& direction);

}  // namespace engine
