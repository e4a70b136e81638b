// Through the front door: terminals open their boards, boards are solved and failed with taps and
// drags, cages and iron doors open, the skip button, and what a level with bad lock data does.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/PuzzleGameTutorial.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/SorterController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/rules/Tablet.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/world/CageController.h"
#include "src/world/Door.h"
#include "tests/support/GameTestKit.h"

namespace {

testkit::GameOptions Returning(uint64_t seed = 7) {
  return {.seed = seed, .returning = testkit::Returning::Everything, .fakeAds = true};
}

pfb_PanelPuzzllerGames* Panel(testkit::Game& g) { return g.ui()->pfb_PanelPuzzllerGames; }

TEST(Minigames, BoardOpensOnThePanel) {
  testkit::Game g(Returning());
  pfb_PanelPuzzllerGames* panel = Panel(g);
  ASSERT_NE(panel, nullptr);
  panel->ActiveNormalPopup(true);
  panel->SetupMinigame(MINIGAME_TYPE::SIMON, DifficultLevel::EASY);
  g.Step(2);
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_TRUE(panel->SimonController->gameObject()->activeInHierarchy());
}

}  // namespace
