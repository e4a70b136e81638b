// Orange: the timed runner (kinds ORANGE, GLITCH), announced by a flame line; runs a fixed circuit,
// chases the player it sees, watches 6 s at the end and leaves. Also the flame line and its looks.
#pragma once
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"
#include "src/monsters/Monster.h"

namespace engine {
class AudioSourceComponent;
class Collider;
class LineRenderer;
}  // namespace engine
class FieldOfView;

class Orange : public Monster {
 public:
  static constexpr int kWaypointCount = 10;
  /// A waypoint this close counts as reached.
  static constexpr float kArriveDistance = 0.5f;
  /// The watch at the end of the circuit (seconds of game time), and the forget after a
  /// mid-circuit halt (unscaled).
  static constexpr int kWatchSeconds = 6;
  static constexpr float kForgetSeconds = 4.0f;
  /// The circuit as authored for the shipped map; the level assembly copies the map's own.
  static constexpr std::array<glm::vec3, kWaypointCount> kCircuit{{{22, 1, 19},
                                                                   {22, 1, -15},
                                                                   {19, 1, -21},
                                                                   {-52, 1, -21},
                                                                   {-57, 1, 18},
                                                                   {-24, 1, 18},
                                                                   {-19, 1, 26},
                                                                   {8.8f, 1, 26},
                                                                   {8.8f, 1, 18.6f},
                                                                   {22, 1, 19}}};

  engine::Transform* Player = nullptr;
  ::FieldOfView* FieldOfView = nullptr;
  engine::AudioSourceComponent* audio_Fire = nullptr;
  engine::AudioSourceComponent* AS_Run = nullptr;
  engine::AudioSourceComponent* AS_Scream = nullptr;
  std::vector<glm::vec3> DestinationList{kCircuit.begin(), kCircuit.end()};
  int currentDes = 0;
  float DistanceToCheck = 0.0f;
  bool isSmart = true;

  void ChangeSkinByType(MONSTER_TYPE type) override;
  /// Shows skin `skinId` (0 ORANGE, 1 GLITCH).
  void ChangeSkinById(int skinId);
  void LoadSoundState() override;
  void PlaySoundWalking(bool b);
  void PlaySoundScream(bool b);
  engine::Routine DoObserve(int time);
  void OnCatchZoneEnter(engine::Collider* other);
  bool CircuitFinished() const { return currentDes > static_cast<int>(DestinationList.size()) - 1; }

  void OnIdleEnter() override;
  void OnRunningEnter() override;
  void OnRunningExecute() override;
  void OnCatchEnter() override;

  const char* typeName() const override { return "Orange"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

/// The Orange's catch volume (a trigger on a child). The hiding box does not protect from it.
class Orange_CatchZone : public engine::Component {
 public:
  Monster* orange = nullptr;
  const char* typeName() const override { return "Orange_CatchZone"; }
  void OnTriggerEnter(engine::Collider* other) override;
};

/// The line laid along the circuit 10 s before the Orange comes: burning for ORANGE, a spectrum
/// for GLITCH. Its activation starts the countdown that brings the pooled Orange out.
class Flame_Line : public engine::Component {
 public:
  static constexpr int kCountdownSteps = 10;
  /// Corner rounding of the drawn line: 2 m tangents, 10 points per segment.
  static constexpr float kCornerSmoothing = 2.0f;
  static constexpr int kCornerSections = 10;
  /// Longest gap between two drawn points of the line.
  static constexpr float kPointSpacing = 0.5f;
  engine::GameObject* LineFlame = nullptr;
  engine::GameObject* LineSpectrum = nullptr;
  int randomSkinCoeff = 0;

  void ChangeSkinByType(MONSTER_TYPE type);
  /// Lays the line's renderers along `points`.
  void SetPoints(const std::vector<glm::vec3>& points);
  /// Seconds left before the Orange comes (tests, debug view); 0 once it came.
  int secondsLeft() const { return secondsLeft_; }
  const char* typeName() const override { return "Flame_Line"; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine Countdown();
  int secondsLeft_ = 0;
  std::vector<float> lifts_;
  bool laid_ = false;
};

/// Scrolls a line's texture offset without end: a looping linear tween from `from` to `to`.
class LineScroller : public engine::Component {
 public:
  std::vector<engine::LineRenderer*> lines;
  glm::vec2 to{10.0f, 0.0f};
  float seconds = 10.0f;
  glm::vec2 offset() const { return offset_; }
  const char* typeName() const override { return "LineScroller"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const glm::vec2& value);
  glm::vec2 offset_{0.0f};
  engine::TweenHandle tween_;
};

/// The burning look: four lines scrolling along x.
class Orange_LineFlame : public LineScroller {
 public:
  engine::LineRenderer* Line1 = nullptr;
  engine::LineRenderer* Line2 = nullptr;
  engine::LineRenderer* Line3 = nullptr;
  engine::LineRenderer* Line4 = nullptr;
  const char* typeName() const override { return "Orange_LineFlame"; }
};

/// The spectrum look: one line scrolling along y.
class Orange_LineSpectrum : public LineScroller {
 public:
  engine::LineRenderer* Line_Spectrum = nullptr;
  const char* typeName() const override { return "Orange_LineSpectrum"; }
};
