// Content tool for lines: turns an authored polyline into a smooth Bezier curve, bakes a two-sided
// collider from it, and simplifies it again. The flame line's template smooths the circuit with it.
#pragma once
#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
}

struct BezierCurve {
  std::array<glm::vec3, 4> Points{};
  glm::vec3 StartPosition() const { return Points[0]; }
  glm::vec3 EndPosition() const { return Points[3]; }
  /// The cubic Bezier value at u (clamped to [0, 1]).
  glm::vec3 GetSegment(float u) const;
};

class LineRendererSmoother : public engine::Component {
 public:
  engine::LineRenderer* Line = nullptr;
  std::vector<glm::vec3> InitialState{glm::vec3(0.0f)};
  float SmoothingLength = 2.0f;
  int SmoothingSections = 10;
  /// Half-width of the baked collider strip (scene units).
  float ColliderHalfWidth = 0.25f;
  /// Tolerance of SimplifyMesh.
  static constexpr float kSimplifyTolerance = 0.1f;

  /// Replaces the line's points by the smoothed curve: SmoothingSections points per input segment,
  /// the last input point not emitted. Lines of fewer than 3 points are left as they are (false).
  bool Smooth();
  /// The smoothed points of `points` (empty for fewer than 3 points), without any line.
  static std::vector<glm::vec3> SmoothPoints(const std::vector<glm::vec3>& points, float smoothingLength,
                                             int smoothingSections);
  /// Bakes the line into a flat strip (ColliderHalfWidth each side) whose triangles appear twice,
  /// the second time reversed, so the collider works from both sides; gives it to the object's
  /// mesh collider (adding one when there is none). False for fewer than 2 points.
  bool GenerateMeshCollider();
  /// Drops the points that lie within kSimplifyTolerance of the simplified line.
  void SimplifyMesh();
  static std::vector<glm::vec3> Simplify(const std::vector<glm::vec3>& points, float tolerance);

  const char* typeName() const override { return "LineRendererSmoother"; }
};
