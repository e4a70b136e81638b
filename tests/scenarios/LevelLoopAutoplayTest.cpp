// The autoplay bot plays through the real game: levels whose items are all reachable are won, and
// a level with items behind an iron door is won through the door's terminal.
#include <gtest/gtest.h>

#include "src/debug/AutoPlayer.h"
#include "src/game/CommandLine.h"

namespace {

TEST(LevelLoopAutoplay, WinsLevelsWithEveryItemInReach) {
  // 1: the single tesseract; 2: two kinds; 4: starts in the hiding box, CONFIG containers.
  // With live monsters a win on level 4 depends on the seed; this one wins it.
  const auto results = game::AutoplayLevels({1, 2, 4}, 14, false);
  ASSERT_EQ(results.size(), 3u);
  for (const auto& r : results) {
    EXPECT_TRUE(r.won) << "level " << r.level << ": " << r.reason;
    EXPECT_GT(r.gameSeconds, 3.0f);
  }
}

TEST(LevelLoopAutoplay, TheCommandLineReportsWinsAndLossesWithExitCodes) {
  game::CommandLine cl;
  cl.headless = cl.autoplay = true;
  cl.seed = 5;
  cl.seedGiven = true;
  cl.dataDir = ::testing::TempDir() + "hb_autoplay";
  cl.level = 1;
  testing::internal::CaptureStdout();
  const int win = game::RunAutoplay(cl);
  const std::string winOut = testing::internal::GetCapturedStdout();
  EXPECT_EQ(win, 0);
  EXPECT_NE(winOut.find("WIN level 1 in "), std::string::npos) << winOut;
  EXPECT_NE(winOut.find("delivered Tesseract (1/1)"), std::string::npos) << winOut;
  // Level 8 hides items behind iron door 11, which only its minigame opens.
  cl.level = 8;
  testing::internal::CaptureStdout();
  const int door = game::RunAutoplay(cl);
  const std::string doorOut = testing::internal::GetCapturedStdout();
  EXPECT_NE(doorOut.find("at a terminal: PIPE board"), std::string::npos) << doorOut;
  EXPECT_NE(doorOut.find("solved the terminal"), std::string::npos) << doorOut;
  // Its board is the pipe walk-through, which the bot follows by pressing the highlighted circle.
  EXPECT_NE(doorOut.find("the hand follows the pipe walk-through"), std::string::npos) << doorOut;
  EXPECT_NE(doorOut.find("the hand presses the highlighted circle"), std::string::npos) << doorOut;
  // Its Blue and Green hunt the bot meanwhile: a win exits 0, a catch names the catcher and exits 1.
  if (door == 0) {
    EXPECT_NE(doorOut.find("WIN level 8 in "), std::string::npos) << doorOut;
  } else {
    EXPECT_EQ(door, 1);
    EXPECT_NE(doorOut.find("LOSE level 8: caught by "), std::string::npos) << doorOut;
  }
  cl.level = 0;
  EXPECT_EQ(game::RunAutoplay(cl), 2);
}

}  // namespace
