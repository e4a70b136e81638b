// Polyline smoothing with one cubic Bezier per segment, the two-sided collider bake and the
// Ramer-Douglas-Peucker simplification.
#include "src/monsters/LineRendererSmoother.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"

namespace {
// Reads a line's points and reshapes them in three separate ways: smoothing into sampled Bezier
// curves, baking a flat collider strip, and thinning by recursive subdivision. Smoothing and
// thinning write back to the line, while the bake reads it as it stands, so a collider that should
// follow the curve must be baked after Smooth. The static functions do the same work on plain
// point lists without a line.
glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len < 0.00001f ? glm::vec3(0.0f) : v / len;
}

std::vector<glm::vec3> LinePoints(const engine::LineRenderer& line) {
  std::vector<glm::vec3> points(static_cast<size_t>(line.positionCount()));
  for (int i = 0; i < line.positionCount(); ++i) points[static_cast<size_t>(i)] = line.GetPosition(i);
  return points;
}

float DistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping t measures points beyond an end to that end: for a segment from x = 0 to x = 10, a
  // point at x = 12 gives t = 1 and distance 2. A segment of no length counts as the point a.
  const float t = len2 < 1e-12f ? 0.0f : std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Marks the inner points worth keeping between two ends the caller has already kept. The farthest
// point splits the range if it exceeds the tolerance; otherwise all between are dropped. With
// tolerance 0.1, a point 0.05 off the segment goes.
void Rdp(const std::vector<glm::vec3>& pts, size_t first, size_t last, float tolerance,
         std::vector<bool>& keep) {
  if (last <= first + 1) return;
  // Starting below zero lets even a distance of 0 select an inner point, so a split always yields
  // two shorter ranges.
  float best = -1.0f;
  size_t index = first;
  for (size_t i = first + 1; i < last; ++i) {
    const float d = DistanceToSegment(pts[i], pts[first], pts[last]);
    if (d > best) {
      best = d;
      index = i;
    }
  }
  if (best <= tolerance) return;
  keep[index] = true;
  Rdp(pts, first, index, tolerance, keep);
  Rdp(pts, index, last, tolerance, keep);
}
}  // namespace

glm::vec3 BezierCurve::GetSegment(float u) const {
  u = std::clamp(u, 0.0f, 1.0f);
  const float v = 1.0f - u;
  // The weights sum to 1; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  return v * v * v * Points[0] + 3.0f * v * v * u * Points[1] + 3.0f * v * u * u * Points[2] +
         u * u * u * Points[3];
}

std::vector<glm::vec3> LineRendererSmoother::SmoothPoints(const std::vector<glm::vec3>& p,
                                                          float smoothingLength, int smoothingSections) {
  const size_t n = p.size();
  // Three points give at least two curves, which the access to curves[1] below relies on.
  if (n < 3 || smoothingSections < 1) return {};
  std::vector<BezierCurve> curves(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3 a = p[i];
    // The first point has no predecessor, so d1 becomes zero and its tangent follows the first
    // segment alone.
    const glm::vec3 prev = i == 0 ? p[0] : p[i - 1];
    const glm::vec3 next = p[i + 1];
    const glm::vec3 d1 = SafeNormalize(a - prev);
    const glm::vec3 d2 = SafeNormalize(next - a);
    // The sum is not normalized, so sharper bends get shorter tangents: with smoothingLength 2 a
    // straight run gives 4 units, a right angle about 2.8.
    const glm::vec3 t = (d1 + d2) * smoothingLength;
    curves[i].Points = {a, a + t, next - t, next};
  }
  // The first curve's end tangent follows the second curve's direction.
  const glm::vec3 e1 = SafeNormalize(curves[1].EndPosition() - curves[1].StartPosition());
  const glm::vec3 e0 = SafeNormalize(curves[0].EndPosition() - curves[0].StartPosition());
  // This is the same tangent the second curve starts with, so the two meet without a kink.
  curves[0].Points[2] = curves[0].Points[3] - (e1 + e0) * smoothingLength;
  // Four points at 10 sections give 30 samples. u runs from 0 to 0.9 within a curve, and the next
  // curve supplies the joint, so no joint is emitted twice.
  std::vector<glm::vec3> out(static_cast<size_t>(smoothingSections) * (n - 1));
  for (size_t i = 0; i < curves.size(); ++i) {
    for (int j = 0; j < smoothingSections; ++j) {
      out[i * static_cast<size_t>(smoothingSections) + static_cast<size_t>(j)] =
          curves[i].GetSegment(static_cast<float>(j) / static_cast<float>(smoothingSections));
    }
  }
  return out;
}

bool LineRendererSmoother::Smooth() {
  if (!Line) return false;
  const std::vector<glm::vec3> smooth = SmoothPoints(LinePoints(*Line), SmoothingLength, SmoothingSections);
  if (smooth.empty()) return false;
  Line->SetPositions(smooth.data(), static_cast<int>(smooth.size()));
  return true;
}

bool LineRendererSmoother::GenerateMeshCollider() {
  if (!Line || Line->positionCount() < 2) return false;
  auto* collider = gameObject()->GetComponent<engine::MeshCollider>();
  if (!collider) collider = gameObject()->AddComponent<engine::MeshCollider>();
  // The strip is built where the line is drawn, then expressed in the object's own space, which
  // is where a mesh collider's triangles live.
  const std::vector<glm::vec3> points = LinePoints(*Line);
  std::vector<glm::vec3> vertices;
  vertices.reserve(points.size() * 2);
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction at a point runs from its previous to its next neighbour; at the two ends the
    // point itself replaces the absent one.
    const glm::vec3 a = points[i > 0 ? i - 1 : 0];
    const glm::vec3 b = points[i + 1 < points.size() ? i + 1 : i];
    glm::vec3 along = SafeNormalize(glm::vec3(b.x - a.x, 0.0f, b.z - a.z));
    // Neighbours that coincide or lie straight above each other have no horizontal direction;
    // without a substitute the strip would have zero width here.
    if (along == glm::vec3(0.0f)) along = glm::vec3(0, 0, 1);
    const glm::vec3 side(along.z * ColliderHalfWidth, 0.0f, -along.x * ColliderHalfWidth);
    for (const glm::vec3& w : {points[i] - side, points[i] + side}) {
      vertices.push_back(Line->useWorldSpace ? transform()->InverseTransformPoint(w) : w);
    }
  }
  std::vector<uint32_t> baked;
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(points.size()); ++i) {
    // Vertices come in pairs per point, so the first segment uses 0 to 3 and gives the triangles
    // (0, 2, 1) and (1, 2, 3).
    const uint32_t l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * i + 2, r1 = 2 * i + 3;
    baked.insert(baked.end(), {l0, l1, r0, r0, l1, r1});
  }
  std::vector<uint32_t> twoSided(baked);
  // Reading the whole index list backwards flips each triangle's winding: 0 2 1 1 2 3 becomes 3 2
  // 1 1 2 0.
  twoSided.insert(twoSided.end(), baked.rbegin(), baked.rend());
  return collider->SetMesh(vertices, twoSided);
}

std::vector<glm::vec3> LineRendererSmoother::Simplify(const std::vector<glm::vec3>& points, float tolerance) {
  if (points.size() < 3) return points;
  std::vector<bool> keep(points.size(), false);
  // Rdp marks inner points only, so both ends must be kept here.
  keep.front() = keep.back() = true;
  Rdp(points, 0, points.size() - 1, tolerance, keep);
  std::vector<glm::vec3> out;
  for (size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) out.push_back(points[i]);
  }
  return out;
}

void LineRendererSmoother::SimplifyMesh() {
  if (!Line) return;
  const std::vector<glm::vec3> simple = Simplify(LinePoints(*Line), kSimplifyTolerance);
  Line->SetPositions(simple.data(), static_cast<int>(simple.size()));
}
