// The rules of the four puzzle boards, apart from how they are drawn: what is dealt, what a move
// does, when a board is solved or failed. The panel's boards show these and animate them.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "src/data/Enums.h"

/// What one move came to.
enum class BoardJudge { Pending, Solved, Failed };

/// The colour-sequence memory board: four pads with ids 1 to 4.
struct SimonRules {
  static constexpr int kPads = 4;
  std::vector<int> VictoryWay;
  std::vector<int> CheckWay;

  /// 5 for HARD, 4 for MEDIUM, 3 for any other level.
  static int SequenceLength(DifficultLevel level);
  /// A fresh sequence: each id drawn from 1 to 4, repeats allowed.
  void Deal(DifficultLevel level);
  /// The tutorial's fixed sequence 1, 2, 4.
  void DealTutorial();
  /// Records one press and judges the presses so far. A failure clears the attempt; a solution too.
  BoardJudge Press(int id);
};

/// The pipe board's tiles: kinds, orientations and the four hand-made layouts.
enum class PIPE_TYPE : int32_t { TYPE1_360 = 0, TYPE2_180 = 1 };
enum class PIPE_STATE : int32_t { EULER_0 = 0, EULER_90 = 1, EULER_180 = 2, EULER_270 = 3 };

/// The sides of a grid cell, as bits.
namespace PipeSide {
inline constexpr uint8_t kEast = 1, kNorth = 2, kWest = 4, kSouth = 8;
}

struct PipeTileDef {
  int col = 0, row = 0;  ///< row 0 is the top row
  PIPE_TYPE type = PIPE_TYPE::TYPE2_180;
  /// The sides the pipe joins at rotation 0 (a straight joins west and east; an elbow west and
  /// north). Turning the tile by +90 degrees (counter-clockwise on screen) turns them with it.
  uint8_t shape = PipeSide::kWest | PipeSide::kEast;
  float InitEuler = 0.0f;  ///< starting rotation, degrees
  PIPE_STATE WIN_STATE = PIPE_STATE::EULER_0;
};

struct PipeLayoutDef {
  int cols = 0, rows = 0;
  int inletRow = 0;   ///< water enters the leftmost column of this row from the west
  int outletRow = 0;  ///< and leaves the rightmost column of this row to the east
  std::vector<PipeTileDef> tiles;
};

struct PipeRules {
  /// The layouts for EASY, MEDIUM, HARD and TUTORIAL, in that order.
  static const std::array<PipeLayoutDef, 4>& Layouts();
  /// The layout a difficulty shows, or null (DEFAULT and values outside the enumeration).
  static const PipeLayoutDef* LayoutFor(DifficultLevel level);
  /// The orientation an angle reads as (exact quarter turns only); `current` otherwise.
  static PIPE_STATE StateFromAngle(PIPE_TYPE type, float degrees, PIPE_STATE current);
  /// The sides a tile joins when turned by `degrees`.
  static uint8_t SidesAt(uint8_t shape, float degrees);
  /// Water runs from the inlet to the outlet when every tile is turned by `degrees[i]`.
  static bool Flows(const PipeLayoutDef& layout, const std::vector<float>& degrees);
};

/// The wire board: two columns of five ends, the first `targetwin` shown in two permutations.
struct WireRules {
  static constexpr int kWires = 5;
  std::array<int, kWires> left{};   ///< IdRope per position of the left column
  std::array<int, kWires> right{};  ///< and of the right column
  int targetwin = 3;
  int winnumber = 0;

  /// EASY, MEDIUM, HARD set targetwin to 3, 4, 5; other levels keep it. Then two independent
  /// permutations of the first targetwin colours.
  void Deal(DifficultLevel level);
  /// The tutorial board: two pairs crossing over.
  void DealTutorial();
  /// One correct connection made; Solved when it was the last.
  BoardJudge Connect();
  void Reset() { winnumber = 0; }
};

/// The number-order board: nine tiles numbered 1 to 9, some hidden as X and Y.
struct SorterRules {
  static constexpr int kTiles = 9;
  std::array<int, kTiles> ids{1, 2, 3, 4, 5, 6, 7, 8, 9};  ///< the number of each tile
  int hiddenX = -1, hiddenY = -1;                          ///< tile positions shown as X and Y
  std::vector<int> TempList;

  /// Shuffles the numbers; MEDIUM hides one tile, HARD two different ones.
  void Deal(DifficultLevel level);
  /// One press of the tile with number `id`. Pending with `reveal` set when the hidden number
  /// should now show (a correct press that is not the first).
  BoardJudge Press(int id, bool& reveal);
};
