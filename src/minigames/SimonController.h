// The colour-sequence memory board: four pads flash a sequence; the player presses it back.
#pragma once
#include <array>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"
#include "src/minigames/MinigameBoard.h"
#include "src/minigames/rules/BoardRules.h"

namespace engine {
class Button;
class Text;
class UIImage;
}  // namespace engine

class SimonController;

/// One pad's identity (1 to 4) and colour.
struct SimonVal {
  int id = 1;
  glm::vec4 color{1.0f};
};

/// One pad: its button, the image that shows the colour and flashes, and a symbol that tells the
/// pads apart without colour.
class SimonItem : public engine::Component {
 public:
  SimonVal data;
  engine::Button* btnSimon = nullptr;
  engine::UIImage* img = nullptr;
  SimonController* controller = nullptr;

  void onClickBtnSimon();
  const char* typeName() const override { return "SimonItem"; }

 protected:
  void Start() override;

 private:
  bool subscribed_ = false;
};

class SimonController : public MinigameBoard {
 public:
  /// Real-time waits: before a dealt sequence shows, and before it shows again after a failure.
  static constexpr float kShowDelay = 1.0f;
  static constexpr float kTutorialDelay = 1.3f;
  static constexpr float kFailReplayDelay = 2.8f;
  /// One flash: the pad fades out and back in, a quarter second each way.
  static constexpr float kFlashHalf = 0.25f;
  /// A failure fades every pad in anew: 1 s dark, then 1.4 s back.
  static constexpr float kFailDark = 1.0f;
  static constexpr float kFailFadeIn = 1.4f;

  std::array<SimonVal, SimonRules::kPads> ListSimonItem;
  std::array<SimonItem*, SimonRules::kPads> ListChildren{};
  SimonRules rules;
  float timeBetween = 0.85f;
  engine::TweenHandle CurrentTween;
  /// "Watch" while the sequence shows, "Your turn" while presses are awaited.
  engine::Text* status = nullptr;

  void SetLv(DifficultLevel level) override;
  MINIGAME_TYPE kind() const override { return MINIGAME_TYPE::SIMON; }
  void AddCheckWay(int id);
  void ResetAllSimonItem();
  void Init();
  void ResetGame();
  /// The sequence is showing (pads not pressable yet).
  bool isShowing() const { return showing_; }

  const char* typeName() const override { return "SimonController"; }

 protected:
  void OnDisable() override;

 private:
  void SetupByLevel();
  void SetTutorial();
  void ScheduleVisualize(float delay);
  engine::Routine Visualize();
  void Flash(SimonItem* item);
  void SetPressable(bool pressable);
  void Failed();
  void Status(const char* text);
  bool showing_ = false;
  engine::TweenHandle tutorialTween_;
};
