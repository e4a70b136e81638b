// Tiny navigation worlds and helpers shared by the navigation tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMesh.h"

namespace navtest {

struct Box {
  glm::vec3 min;
  glm::vec3 max;
};

/// A 20 x 20 floor (top at y = 0) split by a wall along z = 0 from x = -10 to x = 6, leaving a 4 m gap
/// at the east end, plus a closed 4 x 4 room (walls all round, no door) in the north-west.
struct WallWorld {
  static constexpr float kGapStartX = 6.0f;
  Box wall{{-10.0f, 0.0f, -0.2f}, {kGapStartX, 2.0f, 0.2f}};
  std::vector<Box> roomWalls{
      {{-8.0f, 0.0f, 5.0f}, {-4.0f, 2.0f, 5.2f}},
      {{-8.0f, 0.0f, 8.8f}, {-4.0f, 2.0f, 9.0f}},
      {{-8.0f, 0.0f, 5.0f}, {-7.8f, 2.0f, 9.0f}},
      {{-4.2f, 0.0f, 5.0f}, {-4.0f, 2.0f, 9.0f}},
  };
  glm::vec3 roomCenter{-6.0f, 0.0f, 7.0f};
  engine::NavGeometry geometry;

  WallWorld() {
    geometry.AddFloor({-10.0f, -0.2f, -10.0f}, {10.0f, 0.0f, 10.0f});
    geometry.AddWall(wall.min, wall.max);
    for (const auto& b : roomWalls) geometry.AddWall(b.min, b.max);
  }

  std::vector<Box> AllWalls() const {
    std::vector<Box> all = roomWalls;
    all.push_back(wall);
    return all;
  }
  bool InsideRoom(const glm::vec3& p) const { return p.x > -8.0f && p.x < -4.0f && p.z > 5.0f && p.z < 9.0f; }
};

/// Horizontal distance from `p` to a box's footprint (0 inside).
inline float DistanceToFootprint(const glm::vec3& p, const Box& b) {
  const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
  const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
  return std::sqrt(dx * dx + dz * dz);
}

inline float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

inline float PathLength(const std::vector<glm::vec3>& corners) {
  float len = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) len += Horizontal(corners[i - 1], corners[i]);
  return len;
}

/// Counts heap allocations on this thread while alive (operator new is replaced in NavTestSupport.cpp).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  size_t count() const;

 private:
  size_t start_;
};

}  // namespace navtest
