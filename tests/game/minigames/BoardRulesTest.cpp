// The puzzle boards' rules alone: deals per difficulty, judging of moves, the pipe layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/scene/Engine.h"
#include "src/core/Utils.h"
#include "src/minigames/rules/BoardRules.h"

namespace {

/// The draws come from the running engine's random source.
class BoardRules : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.headless = true;
    // A fixed seed starts the random source alike in each test, so a deal that fails can be
    // repeated.
    o.seed = 13;
    return o;
  }
  engine::Engine eng{Options()};
};

TEST_F(BoardRules, SimonSequenceLengthAndJudging) {
  // TUTORIAL and DEFAULT get the same length as EASY.
  const std::pair<DifficultLevel, int> lengths[] = {{DifficultLevel::EASY, 3},
                                                    {DifficultLevel::MEDIUM, 4},
                                                    {DifficultLevel::HARD, 5},
                                                    {DifficultLevel::TUTORIAL, 3},
                                                    {DifficultLevel::DEFAULT, 3}};
  for (auto [level, n] : lengths) {
    SimonRules r;
    r.Deal(level);
    ASSERT_EQ(static_cast<int>(r.VictoryWay.size()), n) << ToString(level);
    for (int id : r.VictoryWay) EXPECT_TRUE(id >= 1 && id <= 4);
  }
  SimonRules r;
  // The repeated 2 makes position matter: the same id is right for the first two presses and wrong
  // for the third.
  r.VictoryWay = {2, 2, 4};
  EXPECT_EQ(r.Press(2), BoardJudge::Pending);
  EXPECT_EQ(r.Press(3), BoardJudge::Failed);
  EXPECT_TRUE(r.CheckWay.empty()) << "a failure starts the attempt over";
  // The whole sequence is entered again. Had the 2 from before the failure been kept, the second 2
  // here would be judged against the 4 and fail.
  EXPECT_EQ(r.Press(2), BoardJudge::Pending);
  EXPECT_EQ(r.Press(2), BoardJudge::Pending);
  EXPECT_EQ(r.Press(4), BoardJudge::Solved);
  EXPECT_EQ(r.VictoryWay, (std::vector<int>{2, 2, 4})) << "solving does not deal a new sequence";
  r.DealTutorial();
  EXPECT_EQ(r.VictoryWay, (std::vector<int>{1, 2, 4}));
}

// A TYPE1_360 pipe has four states, a TYPE2_180 pipe looks the same after half a turn and has two,
// so 180 counts as 0 and 270 as 90. Negative angles wrap: -90 is 270.
TEST_F(BoardRules, PipeOrientationFromAngle) {
  struct Case {
    PIPE_TYPE type;
    float degrees;
    PIPE_STATE expected;
  };
  const Case cases[] = {
      {PIPE_TYPE::TYPE1_360, 0, PIPE_STATE::EULER_0},     {PIPE_TYPE::TYPE1_360, 90, PIPE_STATE::EULER_90},
      {PIPE_TYPE::TYPE1_360, 180, PIPE_STATE::EULER_180}, {PIPE_TYPE::TYPE1_360, -90, PIPE_STATE::EULER_270},
      {PIPE_TYPE::TYPE2_180, 180, PIPE_STATE::EULER_0},   {PIPE_TYPE::TYPE2_180, 270, PIPE_STATE::EULER_90},
      {PIPE_TYPE::TYPE1_360, 45, PIPE_STATE::EULER_180},  // mid-turn: the state it had
  };
  // The last argument is the state to fall back on. Only the 45 degree case needs it; 0, 90 and
  // 270 must give their own state in spite of it.
  for (const Case& c : cases) {
    EXPECT_EQ(PipeRules::StateFromAngle(c.type, c.degrees, PIPE_STATE::EULER_180), c.expected) << c.degrees;
  }
}

// Every layout starts with every tile turned away from its place (the tutorial's first excepted); turning
// each to its place lets the water through; and that is the only way to lead the water through every tile, so
// a player who makes it flow has solved it.
TEST_F(BoardRules, PipeEveryLayoutStartsUnsolvedAndHasExactlyOneWayThroughEveryTile) {
  for (size_t li = 0; li < 4; ++li) {
    const PipeLayoutDef& l = PipeRules::Layouts()[li];
    std::vector<float> start, win;
    for (size_t ti = 0; ti < l.tiles.size(); ++ti) {
      const PipeTileDef& t = l.tiles[ti];
      // The tutorial layout's first tile is in place: its walk-through turns the other two.
      const bool inPlace = li == 3 && ti == 0;
      // Both sides are booleans: a tile must match its winning state exactly when it is the one
      // placed in advance, so a second tile already in place fails too.
      EXPECT_EQ(PipeRules::StateFromAngle(t.type, t.InitEuler, PIPE_STATE::EULER_0) == t.WIN_STATE, inPlace)
          << "layout " << li << " tile " << ti;
      start.push_back(t.InitEuler);
      // Presses turn by -90 from the start until the tile is right.
      float a = t.InitEuler;
      // Four quarter turns lead back to the start, so reaching 4 presses means that no turn gives
      // the winning state.
      int presses = 0;
      while (PipeRules::StateFromAngle(t.type, a, PIPE_STATE::EULER_0) != t.WIN_STATE && presses < 4)
        a -= 90.0f, ++presses;
      EXPECT_LT(presses, 4);
      win.push_back(a);
    }
    EXPECT_FALSE(PipeRules::Flows(l, start)) << "layout " << li;
    EXPECT_TRUE(PipeRules::Flows(l, win)) << "layout " << li;
    // Count the turn combinations that carry the water through every tile.
    std::vector<float> turns(l.tiles.size(), 0.0f);
    int ways = 0;
    // Tries the turns of tile i and calls itself for the next one; when i reaches the number of
    // tiles, turns holds one full combination to test. Four TYPE1_360 tiles alone would give 4 x 4
    // x 4 x 4 = 256.
    std::function<void(size_t)> all = [&](size_t i) {
      if (i == l.tiles.size()) {
        ways += PipeRules::Flows(l, turns) ? 1 : 0;
        return;
      }
      // For a two-state pipe 180 and 270 repeat 0 and 90, so trying them as well would count one
      // solution more than once.
      const int distinct = l.tiles[i].type == PIPE_TYPE::TYPE2_180 ? 2 : 4;
      for (int q = 0; q < distinct; ++q) {
        turns[i] = static_cast<float>(q * 90);
        all(i + 1);
      }
    };
    all(0);
    EXPECT_EQ(ways, 1) << "layout " << li;
  }
}

TEST_F(BoardRules, WireDealsPermutationsOfTheFirstColours) {
  WireRules r;
  const std::pair<DifficultLevel, int> targets[] = {
      {DifficultLevel::EASY, 3}, {DifficultLevel::MEDIUM, 4}, {DifficultLevel::HARD, 5}};
  for (auto [level, n] : targets) {
    r.Deal(level);
    ASSERT_EQ(r.targetwin, n);
    // Only the first n entries of a column are in play. A set of n different ids whose largest is
    // n - 1 must be 0 to n - 1, given that ids are not negative: for EASY 0, 1 and 2.
    for (const auto& column : {r.left, r.right}) {
      std::set<int> ids(column.begin(), column.begin() + n);
      EXPECT_EQ(ids.size(), static_cast<size_t>(n));
      EXPECT_EQ(*ids.rbegin(), n - 1);
    }
  }
  // Sets the count to 2, which differs from the 5 that HARD left, so the DEFAULT deal below has a
  // value of its own to keep.
  r.DealTutorial();
  EXPECT_EQ(r.targetwin, 2);
  r.Deal(DifficultLevel::DEFAULT);
  EXPECT_EQ(r.targetwin, 2) << "levels outside EASY to HARD keep the count";
  r.Deal(DifficultLevel::EASY);
  EXPECT_EQ(r.targetwin, 3);
  // Connect is told nothing about the wires; it counts connections, and the one that reaches
  // targetwin, here the third, solves the board.
  EXPECT_EQ(r.Connect(), BoardJudge::Pending);
  EXPECT_EQ(r.Connect(), BoardJudge::Pending);
  EXPECT_EQ(r.Connect(), BoardJudge::Solved);
}

TEST_F(BoardRules, SorterHiddenTilesPerDifficultyAndTheirReveal) {
  // The hidden tiles are drawn at random, so one deal could miss a clash of hiddenX and hiddenY
  // that forty are likely to show.
  for (int round = 0; round < 40; ++round) {
    SorterRules r;
    r.Deal(DifficultLevel::EASY);
    // -1 stands for no hidden tile: EASY hides none, MEDIUM one and HARD two different ones.
    EXPECT_EQ(r.hiddenX, -1);
    r.Deal(DifficultLevel::MEDIUM);
    EXPECT_TRUE(r.hiddenX >= 0 && r.hiddenX < 9 && r.hiddenY == -1);
    r.Deal(DifficultLevel::HARD);
    EXPECT_TRUE(r.hiddenX >= 0 && r.hiddenY >= 0 && r.hiddenX != r.hiddenY && r.hiddenY < 9);
    std::vector<int> ids(r.ids.begin(), r.ids.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  SorterRules r;
  // Press writes its answer into this variable. It starts as true so that the false after pressing
  // 1 is known to come from Press.
  bool reveal = true;
  EXPECT_EQ(r.Press(2, reveal), BoardJudge::Failed) << "the first press must be 1";
  EXPECT_TRUE(r.TempList.empty());
  EXPECT_EQ(r.Press(1, reveal), BoardJudge::Pending);
  EXPECT_FALSE(reveal) << "a hidden 1 keeps its mark";
  EXPECT_EQ(r.Press(2, reveal), BoardJudge::Pending);
  EXPECT_TRUE(reveal);
  EXPECT_EQ(r.Press(4, reveal), BoardJudge::Failed);
  // Starting again at 1 is right only because the failure emptied the list; had 1 and 2 been kept,
  // this 1 would be judged against 3.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(r.Press(n, reveal), BoardJudge::Pending);
  EXPECT_EQ(r.Press(9, reveal), BoardJudge::Solved);
}

}  // namespace
