// The rules of the four puzzle boards.
#include "src/minigames/rules/BoardRules.h"

#include <cmath>

#include "src/core/Utils.h"

int SimonRules::SequenceLength(DifficultLevel level) {
  if (level == DifficultLevel::HARD) return 5;
  if (level == DifficultLevel::MEDIUM) return 4;
  return 3;
}

void SimonRules::Deal(DifficultLevel level) {
  VictoryWay.clear();
  CheckWay.clear();
  const int n = SequenceLength(level);
  for (int i = 0; i < n; ++i) VictoryWay.push_back(Utils::rng().Range(1, kPads + 1));
}

void SimonRules::DealTutorial() {
  VictoryWay = {1, 2, 4};
  CheckWay.clear();
}

BoardJudge SimonRules::Press(int id) {
  CheckWay.push_back(id);
  for (size_t i = 0; i < CheckWay.size(); ++i) {
    if (i >= VictoryWay.size() || CheckWay[i] != VictoryWay[i]) {
      CheckWay.clear();
      return BoardJudge::Failed;
    }
  }
  if (CheckWay.size() < VictoryWay.size()) return BoardJudge::Pending;
  CheckWay.clear();
  return BoardJudge::Solved;
}

namespace {

using namespace PipeSide;
constexpr uint8_t kStraight = kWest | kEast;
constexpr uint8_t kElbow = kWest | kNorth;

uint8_t TurnOnce(uint8_t sides) {
  // +90 degrees: east becomes north, north west, west south, south east.
  uint8_t out = 0;
  if (sides & kEast) out |= kNorth;
  if (sides & kNorth) out |= kWest;
  if (sides & kWest) out |= kSouth;
  if (sides & kSouth) out |= kEast;
  return out;
}

int Quarters(float degrees) {
  const int q = static_cast<int>(std::lround(degrees / 90.0f)) % 4;
  return q < 0 ? q + 4 : q;
}

/// A layout from the path the water takes: each cell's tile is the straight or elbow that joins
/// the side the water comes in by to the side it leaves by, and `turns[i]` (1 to 3 quarter
/// turns, clockwise as a press turns) says how far cell i starts from its place. Straights that
/// start a half turn away would already be right, so their turn is taken modulo 2 and must be 1.
PipeLayoutDef FromPath(int cols, int rows, int inletRow, int outletRow,
                       const std::vector<std::pair<int, int>>& path, const std::vector<int>& turns) {
  PipeLayoutDef l;
  l.cols = cols, l.rows = rows, l.inletRow = inletRow, l.outletRow = outletRow;
  auto sideTowards = [](std::pair<int, int> a, std::pair<int, int> b) -> uint8_t {
    if (b.first > a.first) return kEast;
    if (b.first < a.first) return kWest;
    if (b.second > a.second) return kSouth;
    return kNorth;
  };
  for (size_t i = 0; i < path.size(); ++i) {
    const auto cell = path[i];
    const uint8_t in = i == 0 ? kWest : sideTowards(cell, path[i - 1]);
    const uint8_t out = i + 1 == path.size() ? kEast : sideTowards(cell, path[i + 1]);
    const uint8_t want = static_cast<uint8_t>(in | out);
    PipeTileDef t;
    t.col = cell.first, t.row = cell.second;
    const bool straight = want == kStraight || want == (kNorth | kSouth);
    t.type = straight ? PIPE_TYPE::TYPE2_180 : PIPE_TYPE::TYPE1_360;
    t.shape = straight ? kStraight : kElbow;
    int win = 0;
    while (PipeRules::SidesAt(t.shape, static_cast<float>(win * 90)) != want) ++win;
    t.WIN_STATE = static_cast<PIPE_STATE>(straight ? win % 2 : win);
    // A press turns by -90, so a tile `k` presses away from its place starts k quarters ahead.
    // A straight looks the same after a half turn: it is in place or one press away.
    const int k = straight ? turns[i] % 2 : turns[i];
    t.InitEuler = static_cast<float>(((win + k) % 4) * 90);
    l.tiles.push_back(t);
  }
  return l;
}

}  // namespace

uint8_t PipeRules::SidesAt(uint8_t shape, float degrees) {
  uint8_t s = shape;
  for (int i = Quarters(degrees); i > 0; --i) s = TurnOnce(s);
  return s;
}

PIPE_STATE PipeRules::StateFromAngle(PIPE_TYPE type, float degrees, PIPE_STATE current) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // Exact quarter turns only; a tile caught mid-turn keeps the state it had.
  if (a != 0.0f && a != 90.0f && a != 180.0f && a != 270.0f) return current;
  const int q = static_cast<int>(a) / 90;
  if (type == PIPE_TYPE::TYPE2_180) return static_cast<PIPE_STATE>(q % 2);
  return static_cast<PIPE_STATE>(q);
}

bool PipeRules::Flows(const PipeLayoutDef& layout, const std::vector<float>& degrees) {
  auto at = [&](int col, int row) -> int {
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
      if (layout.tiles[i].col == col && layout.tiles[i].row == row) return static_cast<int>(i);
    }
    return -1;
  };
  int col = 0, row = layout.inletRow;
  uint8_t from = kWest;
  for (size_t steps = 0; steps <= layout.tiles.size(); ++steps) {
    const int i = at(col, row);
    if (i < 0) return false;
    const uint8_t sides =
        SidesAt(layout.tiles[static_cast<size_t>(i)].shape, degrees[static_cast<size_t>(i)]);
    if (!(sides & from)) return false;
    const uint8_t out = static_cast<uint8_t>(sides & ~from);
    if (out == kEast && col == layout.cols - 1 && row == layout.outletRow) return true;
    if (out == kEast)
      ++col, from = kWest;
    else if (out == kWest)
      --col, from = kEast;
    else if (out == kNorth)
      --row, from = kSouth;
    else if (out == kSouth)
      ++row, from = kNorth;
    else
      return false;
  }
  return false;
}

const std::array<PipeLayoutDef, 4>& PipeRules::Layouts() {
  // Hand-made: the water's path through the grid, and how far each tile starts from its place.
  static const std::array<PipeLayoutDef, 4> layouts{
      // EASY: 3 x 2, a step down in the middle.
      FromPath(3, 2, 0, 1, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {1, 2, 1, 3}),
      // MEDIUM: 4 x 3, down, along and up again.
      FromPath(4, 3, 0, 1, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {3, 1}}, {2, 1, 3, 1, 2, 3, 1}),
      // HARD: 5 x 3, a snake through every row.
      FromPath(5, 3, 2, 0,
               {{0, 2},
                {1, 2},
                {1, 1},
                {0, 1},
                {0, 0},
                {1, 0},
                {2, 0},
                {2, 1},
                {3, 1},
                {3, 2},
                {4, 2},
                {4, 1},
                {4, 0}},
               {3, 1, 2, 1, 3, 1, 2, 3, 1, 2, 1, 3, 2}),
      // TUTORIAL: 2 x 2, two elbows and a straight; the first is in place, the walk-through turns the
      // other two a quarter each.
      FromPath(2, 2, 0, 1, {{0, 0}, {1, 0}, {1, 1}}, {0, 1, 1}),
  };
  return layouts;
}

const PipeLayoutDef* PipeRules::LayoutFor(DifficultLevel level) {
  switch (level) {
    case DifficultLevel::EASY:
      return &Layouts()[0];
    case DifficultLevel::MEDIUM:
      return &Layouts()[1];
    case DifficultLevel::HARD:
      return &Layouts()[2];
    case DifficultLevel::TUTORIAL:
      return &Layouts()[3];
    default:
      return nullptr;
  }
}

void WireRules::Deal(DifficultLevel level) {
  if (level == DifficultLevel::EASY || level == DifficultLevel::MEDIUM || level == DifficultLevel::HARD)
    targetwin = static_cast<int>(level) + 3;
  winnumber = 0;
  for (auto* column : {&left, &right}) {
    std::vector<int> drawn;
    for (int i = 0; i < targetwin && i < kWires; ++i) {
      const int id = Utils::RandomNumberExclusive(0, targetwin, drawn);
      drawn.push_back(id);
      (*column)[static_cast<size_t>(i)] = id;
    }
  }
}

void WireRules::DealTutorial() {
  targetwin = 2;
  winnumber = 0;
  left[0] = 0, left[1] = 1;
  right[0] = 1, right[1] = 0;
}

BoardJudge WireRules::Connect() {
  ++winnumber;
  return winnumber == targetwin ? BoardJudge::Solved : BoardJudge::Pending;
}

void SorterRules::Deal(DifficultLevel level) {
  TempList.clear();
  std::vector<int> order(ids.begin(), ids.end());
  for (int i = 0; i < kTiles; ++i) order[static_cast<size_t>(i)] = i + 1;
  Utils::Shuffle(order);
  for (int i = 0; i < kTiles; ++i) ids[static_cast<size_t>(i)] = order[static_cast<size_t>(i)];
  hiddenX = hiddenY = -1;
  if (level == DifficultLevel::HARD) {
    hiddenX = Utils::rng().Range(0, kTiles);
    hiddenY = Utils::RandomNumberExclusive(0, kTiles, {hiddenX});
  } else if (level == DifficultLevel::MEDIUM) {
    hiddenX = Utils::rng().Range(0, kTiles);
  }
}

BoardJudge SorterRules::Press(int id, bool& reveal) {
  reveal = false;
  TempList.push_back(id);
  if (static_cast<int>(TempList.size()) == kTiles) {
    TempList.clear();
    return BoardJudge::Solved;
  }
  bool ok;
  if (TempList.size() == 1) {
    ok = TempList[0] == 1;
  } else {
    ok = TempList.back() - TempList[TempList.size() - 2] == 1;
    reveal = ok;
  }
  if (!ok) {
    TempList.clear();
    return BoardJudge::Failed;
  }
  return BoardJudge::Pending;
}
