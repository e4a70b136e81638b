// The screens through the front door: first run, tap to play, win, next level, losses, revive.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/game/TimeController.h"
#include "src/player/CartonBox.h"
#include "src/tutorial/TutorialArrow.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_Result.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

// A player past the first run: neither the tutorial nor the first-tap hint is in the way.
const testkit::GameOptions kReturning{.returning = testkit::Returning::Everything};

// The default options give a fresh install. One tap leads through the welcome line, the emptying
// shelf, a two-sentence dialogue and the transition, and ends in level 1 with the controls that
// belong to it.
TEST(ScreensFlow, FreshInstallPlaysTheStoryThenLevelOne) {
  Game g;
  EXPECT_EQ(g.data()->LosingVirginity(), 1);
  EXPECT_TRUE(g.Visible("btnTapToPlay"));
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  // Both flags change at the tap itself, before any of the story has played.
  EXPECT_EQ(g.data()->LosingVirginity(), 0);
  EXPECT_EQ(g.data()->TapFirstTime(), 0);
  EXPECT_TRUE(g.Logged(AnalyticsLogger::m_begin));
  EXPECT_FALSE(g.Visible("btnTapToPlay"));

  // The welcome line types itself out, one character at a time.
  pfb_Dialog* dialog = g.ui()->pfb_Dialog;
  ASSERT_TRUE(dialog->gameObject()->activeSelf());
  // After 0.2 seconds some of the line must be there but not the whole of it, which tells typing
  // apart from text that appears at once.
  g.Seconds(0.2f);
  const size_t early = dialog->shownText().size();
  EXPECT_GT(early, 0u);
  EXPECT_LT(early, std::string("Welcome... I need your help...").size());
  ASSERT_TRUE(g.RunUntil([&] { return dialog->shownText() == "Welcome... I need your help..."; }, 10.0f));
  EXPECT_FALSE(g.Visible("continueButton"));  // the one-sentence form ends by itself

  // The shelf empties block by block, each with its sound, then the two-sentence dialogue.
  engine::GameObject* shelf = g.engine().scene().Find("Full_Table");
  ASSERT_NE(shelf, nullptr);
  // The run stops at the first block's sound. Fewer than three sounds at that moment shows that
  // the blocks go one after another and not together.
  ASSERT_TRUE(g.RunUntil([&] { return g.Played(SoundManager::CUBE_DISAPPEAR) > 0; }, 5.0f));
  EXPECT_NE(g.engine().scene().Find("EffectSmokeExplode"), nullptr);
  EXPECT_LT(g.Played(SoundManager::CUBE_DISAPPEAR), 3);
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("continueButton"); }, 20.0f));
  // The button appears when the first sentence is complete. By then each slot of the shelf must
  // have made its sound, so the dialogue can't overtake the emptying.
  EXPECT_EQ(g.Played(SoundManager::CUBE_DISAPPEAR), WorldTemplates::kShelfSlots);
  EXPECT_EQ(dialog->shownText(), "My blocks fell over...");
  ASSERT_TRUE(g.Tap("continueButton"));
  // The button has to hide while the next sentence types. Otherwise the wait below would be met at
  // once and the second sentence would be read half finished.
  EXPECT_FALSE(g.Visible("continueButton"));
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("continueButton"); }, 20.0f));
  EXPECT_EQ(dialog->shownText(), "You have to do is find them and put them back.");
  ASSERT_TRUE(g.Tap("continueButton"));
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_TRUE(g.ui()->pfb_ChangeScene->gameObject()->activeSelf());
  // The shelf is looked for one frame after the dialogue closes, which gives its removal time to
  // take effect.
  g.Step(1);
  EXPECT_EQ(g.engine().scene().Find("Full_Table"), nullptr);

  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 10.0f));
  EXPECT_EQ(g.data()->CurrentLevel(), 1);
  EXPECT_TRUE(g.Visible("LevelTxt"));
  EXPECT_EQ(g.gameplay()->LevelTxt->text(), "Level 1");
  EXPECT_TRUE(g.Visible("btnSettings"));
  EXPECT_FALSE(g.Visible("btnBoxing"));  // the box comes on level 4
  EXPECT_FALSE(g.Visible("btnMinimap"));
  EXPECT_TRUE(g.Logged(AnalyticsLogger::m_play_level));
}

TEST(ScreensFlow, TheGuideArrowLeadsFromTheFirstItemToItsContainerOnLevelOne) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  // The level loader's arrow step (called from the game controller's assembly once it is wired).
  TutorialArrow* arrow = g.engine().scene().FindObjectOfType<TutorialArrow>();
  // An arrow is loaded only when the level has none yet, so the test never works with two of them.
  if (!arrow) arrow = TutorialArrow::LoadTutorialArrow();
  ASSERT_NE(arrow, nullptr);
  g.Seconds(1.1f);
  // The arrow first rests on the first item in the list. Touching that item raises touchCount to 1
  // and moves the arrow to the container, and reaching the container hides it.
  DropItem* item = g.gm()->listDropItems.front();
  EXPECT_NEAR(glm::length(arrow->transform()->position() - item->transform()->position()), 0.0f, 1e-3f);
  g.Visit(item->transform()->position());
  EXPECT_EQ(arrow->touchCount, 1);
  Container_Parent* container = g.engine().scene().FindObjectOfType<Container_Parent>();
  EXPECT_NEAR(glm::length(arrow->transform()->position() - container->transform()->position()), 0.0f, 1e-3f);
  g.Visit(container->transform()->position());
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

// The first-run state outranks the stored level: with level 3 set, the story played is still
// number 1.
TEST(ScreensFlow, FirstTapOnAFreshInstallPlaysTheStoryEvenOnLevelThree) {
  Game g;
  g.data()->CurrentLevel(3);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  EXPECT_EQ(TutorialController::Existing()->lastPlayed(), 1);
}

class TapToPlayOnEarlyLevels : public ::testing::TestWithParam<int> {};

TEST_P(TapToPlayOnEarlyLevels, StartsTheLevelThroughTheBoosterPanel) {
  Game g(kReturning);
  g.data()->CurrentLevel(GetParam());
  // The flag is cleared beforehand so that finding it true after the tap shows that starting a
  // level is what grants the revive.
  g.ui()->pfb_Result->isRevive = false;
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  // The panel's play button was pressed on the player's behalf: the panel never showed.
  EXPECT_FALSE(g.Visible("P_Booster"));
  EXPECT_TRUE(g.ui()->pfb_Result->isRevive);
  EXPECT_TRUE(g.ui()->pfb_ChangeScene->gameObject()->activeSelf());
  // A returning player gets no tutorial, even on these early levels.
  EXPECT_EQ(TutorialController::Existing()->playCount(), 0);
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 5.0f));
  EXPECT_EQ(g.gameplay()->LevelTxt->text(), "Level " + std::to_string(GetParam()));
  EXPECT_FALSE(g.Visible("btnTapToPlay"));
}

INSTANTIATE_TEST_SUITE_P(Levels, TapToPlayOnEarlyLevels, ::testing::Values(1, 2));

TEST(ScreensFlow, FromLevelFourTheBoosterPanelShowsAndItsPlayButtonStarts) {
  Game g(kReturning);
  g.data()->CurrentLevel(5);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  ASSERT_TRUE(g.Visible("P_Booster"));
  EXPECT_EQ(g.boosters()->txt_Level->text(), "Level 5");
  // Showing the panel must not start the level. The state changes only after its own play button
  // has been pressed and the transition has run.
  EXPECT_NE(g.state(), GAME_STATE::RUNNING);
  ASSERT_TRUE(g.Tap("btnPlay"));
  EXPECT_FALSE(g.Visible("P_Booster"));
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 5.0f));
  EXPECT_TRUE(g.Visible("btnBoxing"));
  EXPECT_TRUE(g.Visible("btnMinimap"));
  EXPECT_FALSE(g.Visible("Halo"));  // the attention ring is for level 4
}

TEST(ScreensFlow, WinShowsTheWinPanelAfterOneSecondWithNextLevel) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  ASSERT_TRUE(g.WinCurrentLevel());
  pfb_Result* result = g.ui()->pfb_Result;
  EXPECT_FALSE(result->gameObject()->activeSelf());
  EXPECT_FALSE(g.Visible("btnSettings"));
  // The panel is absent at 0.8 seconds and present at 1.1, which places its delay at about one
  // second after the win.
  g.Seconds(0.8f);
  EXPECT_FALSE(result->gameObject()->activeSelf());
  g.Seconds(0.3f);
  ASSERT_TRUE(result->gameObject()->activeSelf());
  EXPECT_TRUE(g.Visible("btnNextLevel"));
  EXPECT_FALSE(g.Visible("btnRestart"));
  EXPECT_FALSE(g.Visible("btnRevive"));
  EXPECT_TRUE(g.Visible("imgWin"));
  EXPECT_FALSE(g.Visible("imgLose"));
  EXPECT_TRUE(g.Visible("RewardZone"));
  EXPECT_FALSE(g.Visible("Reward_01"));  // the rewards are shown after level 3 only
  EXPECT_TRUE(g.Logged(AnalyticsLogger::m_win_level));
  EXPECT_EQ(g.Played(SoundManager::WIN), 1);
}

TEST(ScreensFlow, NextLevelStoresTheNewLevelBeforeTheTransition) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  ASSERT_TRUE(g.WinCurrentLevel());
  g.Seconds(1.2f);
  ASSERT_TRUE(g.host->Tap("btnNextLevel"));
  // Stored at once, while the mask has not closed yet.
  EXPECT_EQ(g.data()->CurrentLevel(), 2);
  // Reading the stored preference, with a fallback of 0, shows that the new level was saved and
  // not just kept in memory. It must hold before the transition has finished.
  EXPECT_EQ(g.engine().prefs().GetInt(PlayerData::kCurrentLevel, 0), 2);
  EXPECT_TRUE(g.ui()->pfb_ChangeScene->gameObject()->activeSelf());
  EXPECT_FALSE(g.ui()->pfb_Result->gameObject()->activeSelf());
  // The transition takes a little over three seconds, so five leave a margin. It ends on the
  // waiting screen, where the player has to tap again to start level 2.
  ASSERT_TRUE(g.RunUntil([&] { return !g.ui()->pfb_ChangeScene->gameObject()->activeSelf(); }, 5.0f));
  EXPECT_TRUE(g.Visible("btnTapToPlay"));
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  ASSERT_TRUE(g.TapIntoLevel(2));
  EXPECT_EQ(g.gameplay()->LevelTxt->text(), "Level 2");
}

/// The level timer run down to its last second.
void RunOutOfTime(Game& g) {
  // A failed assertion in here leaves this helper and not the test that called it, so the caller
  // runs on with its own checks.
  auto* timer = g.engine().scene().FindObjectOfType<TimeController>();
  ASSERT_NE(timer, nullptr);
  // Both fields are needed: with isInfinite still set, the one second left would not end the
  // level. The loss shows as the state going back to DEFAULT.
  timer->time = 1;
  timer->isInfinite = false;  // level 1 has no limit of its own
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::DEFAULT; }, 3.0f));
}

// The test loses twice in one attempt. The first loss offers the revive, which costs one rewarded
// ad and resumes play, and the second offers just the restart.
TEST(ScreensFlow, TimeLimitLossShowsRestartAndReviveOncePerAttempt) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  RunOutOfTime(g);
  pfb_Result* result = g.ui()->pfb_Result;
  g.Seconds(0.9f);
  EXPECT_FALSE(result->gameObject()->activeSelf());
  g.Seconds(0.2f);
  ASSERT_TRUE(result->gameObject()->activeSelf());
  EXPECT_TRUE(g.Visible("imgLose"));
  EXPECT_TRUE(g.Visible("btnRestart"));
  EXPECT_TRUE(g.Visible("btnRevive"));
  EXPECT_FALSE(g.Visible("btnNextLevel"));
  EXPECT_FALSE(g.Visible("RewardZone"));
  EXPECT_TRUE(g.Logged(AnalyticsLogger::m_lose_level));
  // The revive button pulses.
  const float s0 = result->btnRevive->transform()->localScale().x;
  g.Seconds(0.3f);
  EXPECT_NE(result->btnRevive->transform()->localScale().x, s0);

  ASSERT_TRUE(g.Tap("btnRevive"));
  EXPECT_EQ(g.ads->rewardedShown, 1);
  EXPECT_FALSE(result->gameObject()->activeSelf());
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 6.0f));
  EXPECT_TRUE(g.Visible("LevelTime_Txt"));

  RunOutOfTime(g);
  g.Seconds(1.2f);
  ASSERT_TRUE(result->gameObject()->activeSelf());
  EXPECT_TRUE(g.Visible("btnRestart"));
  EXPECT_FALSE(g.Visible("btnRevive"));
}

TEST(ScreensFlow, ReviveWithoutAReadyAdShowsTheNoticeAndChangesNothing) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  RunOutOfTime(g);
  g.Seconds(1.2f);
  // The ad is made unavailable only after the loss, so the panel opens as usual and the refusal
  // comes from the tap. The panel stays open, which is why Restart can still be tapped afterwards.
  g.ads->ready = false;
  ASSERT_TRUE(g.Tap("btnRevive"));
  EXPECT_EQ(g.ads->rewardedShown, 0);
  EXPECT_TRUE(g.ui()->pfb_Result->gameObject()->activeSelf());
  EXPECT_TRUE(g.Visible("PopupText"));
  ASSERT_TRUE(g.Tap("btnRestart"));
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("btnTapToPlay"); }, 5.0f));
  EXPECT_EQ(g.data()->CurrentLevel(), 1);
}

TEST(ScreensFlow, LossWithASecondChanceRevivesWithoutThePanel) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  g.boosters()->number_2ndChance = 1;
  RunOutOfTime(g);
  // 1.5 seconds is past the one second after which the result panel would normally appear, so its
  // absence shows that the second chance took over. By 2.6 seconds the chance has been spent.
  g.Seconds(1.5f);
  EXPECT_FALSE(g.ui()->pfb_Result->gameObject()->activeSelf());
  g.Seconds(1.1f);
  EXPECT_EQ(g.boosters()->number_2ndChance, 0);
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 6.0f));
  EXPECT_FALSE(g.ui()->pfb_Result->gameObject()->activeSelf());
  RunOutOfTime(g);
  g.Seconds(1.2f);
  EXPECT_TRUE(g.ui()->pfb_Result->gameObject()->activeSelf());
  // A revive by second chance doesn't use up the one offered on the panel: the next loss in the
  // same attempt still shows the button.
  EXPECT_TRUE(g.Visible("btnRevive"));
}

TEST(ScreensFlow, LevelFourStartsInTheBoxAndTheBoxButtonTakesItOff) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(4));
  EXPECT_TRUE(g.Visible("Halo"));
  CartonBox* box = CartonBox::Existing();
  ASSERT_NE(box, nullptr);
  // Right after the start the box is still being put on, which isDoAnim reports. The player counts
  // as hidden, with isBox set and the camera lowered, once that has finished.
  EXPECT_TRUE(box->isDoAnim);
  g.Seconds(1.6f);
  EXPECT_TRUE(box->isBox);
  EXPECT_NEAR(g.player()->CameraRoot->localPosition().y, CartonBox::kHiddenHeight, 1e-3f);
  ASSERT_TRUE(g.Tap("btnBoxing"));
  // Taking it off lasts between 1.0 and 1.8 seconds. isBox drops at the end of it and not at the
  // tap, and the camera is then back at standing height.
  g.Seconds(1.0f);
  EXPECT_TRUE(box->isBox);  // still hidden while it comes off
  g.Seconds(0.8f);
  EXPECT_FALSE(box->isBox);
  EXPECT_NEAR(g.player()->CameraRoot->localPosition().y, CartonBox::kStandingHeight, 1e-3f);
}

}  // namespace
