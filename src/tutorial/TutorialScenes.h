// The staged tutorial scenes after the opening story: the release of Blue from its cage on level 3
// and the monster reviews of the waiting scene before levels 4, 12, 7 and 8.
#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "src/tutorial/TutorialController.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

/// Step 2: the first Blue bursts from the map's cage, runs off, and level 3 starts.
class Tutorial_02 : public TutorialStep {
 public:
  static constexpr glm::vec3 kCameraPosition{-64.34f, 7.28f, -14.07f};
  static constexpr glm::vec3 kCameraEuler{29.59f, -239.687f, 0.0f};
  void Init() override;
  const char* typeName() const override { return "Tutorial_02"; }
};

/// Step 3 (before level 4): one caged Blue in a magic circle.
class Tutorial_03 : public TutorialStep {
 public:
  std::function<engine::GameObject*(engine::Scene&)> MagicCircleFX;
  void Init() override;
  const char* typeName() const override { return "Tutorial_03"; }
};

/// Step 4 (before level 12): the Orange comes out along its flame line.
class Tutorial_04 : public TutorialStep {
 public:
  void Init() override;
  const char* typeName() const override { return "Tutorial_04"; }
};

/// Step 5 (before level 7): two caged Blues.
class Tutorial_05 : public TutorialStep {
 public:
  void Init() override;
  const char* typeName() const override { return "Tutorial_05"; }
};

/// Step 6 (before level 8): a Green.
class Tutorial_06 : public TutorialStep {
 public:
  void Init() override;
  const char* typeName() const override { return "Tutorial_06"; }
};

/// The map's named places the scenes stand things on.
namespace TutorialPlaces {
inline constexpr const char* kPlayer = "TutorialPlayerPos";
inline constexpr const char* kBlueTarget = "BlueReleaseTarget";
inline constexpr const char* kReviewMonster = "Level4BlueStart";
inline constexpr const char* kReview5A = "Review5BlueA";
inline constexpr const char* kReview5B = "Review5BlueB";
}  // namespace TutorialPlaces
