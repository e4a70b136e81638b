// Rotation helpers with the engine's Euler convention (degrees, applied Z, then X, then Y).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Quaternion from Euler angles in degrees (z first, then x, then y; y is yaw).
glm::quat QuatFromEuler(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360), that QuatFromEuler maps back to `q`.
glm::vec3 EulerFromQuat(const glm::quat& q);
/// Wraps an angle in degrees into [0, 360).
float WrapAngle360(float degrees);
/// Smallest signed difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace engine
