// The pipe-rotation board: four hand-made layouts of tiles that turn a quarter per press.
#pragma once
#include <array>
#include <vector>

#include "engine/scene/Tween.h"
#include "src/minigames/MinigameBoard.h"
#include "src/minigames/rules/BoardRules.h"

namespace engine {
class Button;
class UIImage;
}  // namespace engine

class PipePuzzlerController;

/// One tile. Its pipe arms are child images that turn with it; the water colours them.
class PipeItem : public engine::Component {
 public:
  /// One press turns the tile a quarter clockwise in this many seconds.
  static constexpr float kTurnSeconds = 0.4f;

  ::PIPE_TYPE PIPE_TYPE = ::PIPE_TYPE::TYPE2_180;
  PIPE_STATE CURRENT_STATE = PIPE_STATE::EULER_0;
  PIPE_STATE WIN_STATE = PIPE_STATE::EULER_0;
  engine::Button* btnRotate = nullptr;
  bool isRight = false;
  PipePuzzlerController* Parent = nullptr;
  float InitEuler = 0.0f;
  /// The sides joined at rotation 0 (PipeSide bits).
  uint8_t shape = 0;
  std::vector<engine::UIImage*> arms;

  /// Press handler: a quarter turn clockwise, then the layout is judged.
  void Rotate();
  /// Back to InitEuler, pressable.
  void Reset();
  void UpdateState();
  /// The rotation shown now (degrees, the screen axis).
  float angle() const { return angle_; }
  bool isTurning() const { return turning_; }

  const char* typeName() const override { return "PipeItem"; }

 protected:
  void Start() override;

 private:
  void Apply(float degrees);
  float angle_ = 0.0f;
  bool turning_ = false;
  bool subscribed_ = false;
  engine::TweenHandle turn_;
};

/// One layout: its tiles in the grid, the inlet and outlet marks. Shown layouts reset their tiles.
class PipePuzzlerController : public engine::Component {
 public:
  const PipeLayoutDef* def = nullptr;
  std::vector<PipeItem*> ListPipeItem;

  /// True when every tile is right; then the puzzle is solved.
  bool IsWin();
  /// Colours the arms the water reaches from the inlet.
  void ShowWater();

  const char* typeName() const override { return "PipePuzzlerController"; }

 protected:
  void OnEnable() override;

 private:
  std::vector<float> degrees_;
  std::vector<uint8_t> wet_;
};

class PipePuzzle : public MinigameBoard {
 public:
  std::array<PipePuzzlerController*, 4> Maps{};  ///< Map01 .. Map04: EASY, MEDIUM, HARD, TUTORIAL

  void SetLv(DifficultLevel level) override;
  MINIGAME_TYPE kind() const override { return MINIGAME_TYPE::PIPE; }
  /// The layout on show, or null.
  PipePuzzlerController* Shown() const;
  void Solved();

  const char* typeName() const override { return "PipePuzzle"; }

 private:
  void SetupByLevel();
};
