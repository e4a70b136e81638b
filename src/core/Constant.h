// Game-wide tuning values; two of them are overwritten by the remote configuration at start-up.
#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

struct Constant {
  /// Interstitials may also be shown during play ("ingame_inter").
  static inline bool isAllowToSpamAds = false;
  /// Minimum play time between interstitials, seconds ("capping_inter").
  static inline int64_t gapTimeInter = 30;
  static inline float min_Speed_Player = 0.0f;
  static inline float max_Speed_Player = 4.0f;
  static inline const glm::vec3 Vec3_Zero{0, 0, 0};
  static inline const glm::vec3 Vec3_One{1, 1, 1};
  static inline const glm::vec3 Vec3_PlayPos{-24, 1.47f, -28};
  /// Where the player stands in the waiting scene.
  static inline const glm::vec3 Vec3_WaitingPos{-32, 2, -18};
  static inline const glm::vec3 RightDoor_Up_Rot{0, 90, 0};
  static inline const glm::vec3 RightDoor_Down_Rot{0, -90, 0};
  static inline const glm::vec3 LeftDoor_Up_Rot{0, 90, 0};
  static inline const glm::vec3 LeftDoor_Down_Rot{0, 270, 0};

  /// Faces of the tesseract atlas, a 6 x 6 grid: entry 6 i + j is (u_i, v_j).
  static inline const std::array<glm::vec2, 36> UVOffset_Tesseract = [] {
    constexpr float u[6] = {0.0f, 0.167f, 0.334f, 0.501f, 0.668f, 0.835f};
    constexpr float v[6] = {0.835f, 0.668f, 0.501f, 0.334f, 0.167f, 0.0f};
    std::array<glm::vec2, 36> out{};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) out[static_cast<size_t>(6 * i + j)] = {u[i], v[j]};
    return out;
  }();
  static inline const std::array<glm::vec2, 3> UVOffset_Food_box{glm::vec2(0, 0), glm::vec2(-0.23f, 0),
                                                                 glm::vec2(-0.46f, 0)};
  static inline const std::array<glm::vec2, 3> UVOffset_Fuse{glm::vec2(0, 0), glm::vec2(-0.23f, 0),
                                                             glm::vec2(-0.46f, 0)};
};
