// The number-order board: nine numbered tiles pressed from 1 to 9; some numbers hidden as X and Y.
#pragma once
#include <array>

#include <glm/vec4.hpp>

#include "src/minigames/MinigameBoard.h"
#include "src/minigames/rules/BoardRules.h"

namespace engine {
class Button;
class Text;
class UIImage;
}  // namespace engine

class SorterController;

class Sorter_Item : public engine::Component {
 public:
  int Id = 1;
  engine::Button* button = nullptr;
  engine::UIImage* img = nullptr;
  engine::Text* text = nullptr;
  glm::vec4 ActiveColor{0.93f, 0.9f, 0.8f, 1.0f};
  glm::vec4 DisableColor{0.45f, 0.47f, 0.5f, 1.0f};
  SorterController* controller = nullptr;

  void onClickButton();
  /// Opaque, pressable, the active colour; the label stays as it is.
  void Reset();
  void SetPressable(bool pressable);

  const char* typeName() const override { return "Sorter_Item"; }

 protected:
  void Start() override;
  void OnDisable() override { Reset(); }

 private:
  bool subscribed_ = false;
};

class SorterController : public MinigameBoard {
 public:
  /// Dealt tiles fade in: 0.5 s of real time dark, then 1.4 s up.
  static constexpr float kFadeDelay = 0.5f;
  static constexpr float kFadeIn = 1.4f;
  /// The failure flash: red, a half-second fade out, a half-second back to the tile colour, 1 s wait.
  static constexpr float kAlertFade = 0.5f;
  static constexpr float kAlertWait = 1.0f;

  std::array<Sorter_Item*, SorterRules::kTiles> ListItem{};
  SorterRules rules;

  void SetLv(DifficultLevel level) override;
  MINIGAME_TYPE kind() const override { return MINIGAME_TYPE::SORTER; }
  /// One press of the tile `item`, judged.
  void Pressed(Sorter_Item* item);
  void ResetGame();
  static void PlaySound(int id);

  const char* typeName() const override { return "SorterController"; }

 protected:
  void OnDisable() override;

 private:
  void SetupByLevel();
  void Failed();
  engine::Routine Alert(Sorter_Item* item, int repeat);
};
