// Through the front door: what keeps play honest around its edges. Ad cards pause the game, keys
// are blocked where taps are, a start transition cannot be paused into play, a loss at the start
// stands, a revive restarts the level clock, a missing record says so, replays past the last
// authored level keep rooms and record together, and dragging up looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/game/TimeController.h"
#include "src/player/PlayerInputState.h"
#include "src/services/AdCardView.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_Result.h"
#include "src/ui/pfb_Settings.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

// A player past the first run, on the game's own house-ad cards.
testkit::GameOptions Returning(bool fakeAds = true) {
  return {.seed = 7, .returning = testkit::Returning::Everything, .fakeAds = fakeAds};
}

struct EndStates {
  EndStates() : subscription_(EventHandler::RegisterEvent(EventID::m_end_state, this, &EndStates::On)) {}
  EndStates(const EndStates&) = delete;
  EndStates& operator=(const EndStates&) = delete;
  void On(END_STATE s) { states.push_back(s); }
  std::vector<END_STATE> states;
  EventSubscription subscription_;
};

void Press(Game& g, engine::Key k) {
  g.host->input().OnKey(k, true);
  g.Step(1);
  g.host->input().OnKey(k, false);
  g.Step(1);
}

TimeController* LevelClock(Game& g) { return g.engine().scene().FindObjectOfType<TimeController>(true); }

TEST(PlayGuards, AnAdCardPausesPlayAndItsCloseResumesWhereItWas) {
  Game g(Returning(/*fakeAds=*/false));
  ASSERT_TRUE(g.StartLevel(5));  // a 600 s limit
  AdManager* ads = AdManager::Existing();
  ASSERT_TRUE(g.RunUntil([&] { return ads->IsInterstitialReady(); }, 30.0f));
  engine::Input& in = g.host->input();
  PlayerInputState* input = g.player()->starterAssetsInputs;
  in.OnPointerDown(3, {300, 250});  // a thumb on the move joystick, pushed forward
  g.Step(1);
  in.OnPointerMove(3, {300, 330});
  g.Step(2);
  ASSERT_GT(input->move.y, 0.0f);

  const int clock = LevelClock(g)->time;
  const glm::vec3 at = g.player()->transform()->position();
  ads->ShowInterstitial();
  g.Step(2);
  ASSERT_TRUE(g.Visible(AdCardView::kRootName));
  EXPECT_EQ(g.engine().time().timeScale, 0.0f);
  EXPECT_EQ(input->move, glm::vec2(0.0f)) << "the held joystick was let go";
  in.OnPointerMove(3, {300, 400});  // the thumb moves on under the card
  g.Seconds(2.5f);
  Press(g, engine::Key::Escape);
  in.OnKey(engine::Key::W, true);
  g.Step(2);
  EXPECT_EQ(input->move, glm::vec2(0.0f)) << "keys under the card";
  in.OnKey(engine::Key::W, false);
  EXPECT_FALSE(g.ui()->pfb_Settings->gameObject()->activeSelf()) << "Escape under the card";
  EXPECT_EQ(LevelClock(g)->time, clock);
  EXPECT_LT(glm::distance(g.player()->transform()->position(), at), 0.05f);
  EXPECT_EQ(g.state(), GAME_STATE::RUNNING);

  ASSERT_TRUE(g.CloseAdCard());
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
  EXPECT_EQ(g.state(), GAME_STATE::RUNNING);
  g.Seconds(2.1f);
  EXPECT_LT(LevelClock(g)->time, clock);
}

TEST(PlayGuards, TheStartTransitionTakesNoPauseAndAResumeWaitsForTheLevel) {
  Game g(Returning());
  g.data()->CurrentLevel(2);
  g.boosters()->onClickBtnPlay();
  g.Step(3);  // the iris is closing over the waiting scene
  Press(g, engine::Key::Escape);
  EXPECT_FALSE(g.ui()->pfb_Settings->gameObject()->activeSelf()) << "the transition blocks taps and keys";
  EXPECT_FALSE(g.Tap("btnSettings"));

  // Had the panel opened anyway, its resume gives back what it paused, not play.
  g.ui()->pfb_Settings->ActiveNormalPopup(true);
  ASSERT_EQ(g.state(), GAME_STATE::PAUSE);
  g.ui()->pfb_Settings->OnClickBtnClose();
  g.engine().StepFrames(20);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  EXPECT_TRUE(g.gm()->listDropItems.empty());
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 10.0f));
  EXPECT_FALSE(g.gm()->listDropItems.empty());
}

TEST(PlayGuards, ALevelClockOfZeroLosesAtTheStartAndTheLossStands) {
  Game g(Returning());
  EndStates ends;
  LevelConfig::Data* record = const_cast<LevelConfig::Data*>(g.gm()->LevelConfig.GetDataByIndex(5));
  ASSERT_NE(record, nullptr);
  record->Time = 0;
  g.data()->CurrentLevel(5);
  g.boosters()->onClickBtnPlay();
  bool ranEver = false;
  for (int i = 0; i < testkit::Frames(8.0f); ++i) {
    g.Step(1);
    ranEver = ranEver || g.state() == GAME_STATE::RUNNING;
  }
  EXPECT_FALSE(ranEver);
  EXPECT_EQ(ends.states, (std::vector<END_STATE>{END_STATE::LOSE}));
  EXPECT_FALSE(g.gm()->listDropItems.empty()) << "the level was assembled";
  EXPECT_TRUE(g.Visible("imgLose"));
}

// A revive restarts the level clock from the level's full limit: a player revived after the
// clock ran out would otherwise lose again on the spot, and the revive was paid for.
TEST(PlayGuards, AReviveStartsTheLevelClockAfresh) {
  Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  g.Seconds(4.0f);
  TimeController* clock = LevelClock(g);
  ASSERT_LT(clock->time, 600);
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
  EventHandler::ExecuteEvent(EventID::m_end_game);
  g.Seconds(1.5f);
  g.ui()->pfb_Result->OnRevive();
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 10.0f));
  EXPECT_EQ(clock->time, 600);
  EXPECT_EQ(clock->TimeLevel_Txt->text(), "10 : 00");
}

TEST(PlayGuards, ALevelWithoutARecordSaysSoAndOffersThePlayButtonAgain) {
  Game g(Returning());
  auto& records = g.gm()->LevelConfig.ListData;
  records.erase(
      std::remove_if(records.begin(), records.end(), [](const auto& d) { return d.LevelIndex == 6; }),
      records.end());
  g.data()->CurrentLevel(6);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  ASSERT_TRUE(g.Tap("btnPlay"));
  pfb_Dialog* dialog = g.ui()->pfb_Dialog;
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("continueButton"); }, 10.0f));
  EXPECT_NE(dialog->shownText().find("Level 6 could not be loaded"), std::string::npos)
      << dialog->shownText();
  ASSERT_TRUE(g.Tap("continueButton"));
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_TRUE(g.Visible("btnPlay"));
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
}

TEST(PlayGuards, ReplaysPastTheLastRecordPlaceItemsInTheRoomsOfTheirOwnRecord) {
  Game g(Returning());
  std::set<int> drawn;
  for (int attempt = 0; attempt < 4; ++attempt) {
    ASSERT_TRUE(g.StartLevel(31)) << attempt;
    const LevelConfig::Data* record = g.gm()->_CurrentData;
    drawn.insert(record->LevelIndex);
    std::vector<int> expected, inPlay;
    for (int r : record->ListRoomAvailable)
      expected.push_back(g.map()->ListRoom[static_cast<size_t>(r - 1)].Id_Room);
    for (const Data_Room& room : g.map()->ListCurrentRooms) inPlay.push_back(room.Id_Room);
    EXPECT_EQ(inPlay, expected) << "record " << record->LevelIndex;
    const auto& caged = g.gm()->ExclusiveDropItemList;  // held up in the ceiling cages instead
    for (DropItem* item : g.gm()->listDropItems) {
      if (std::find(caged.begin(), caged.end(), item) != caged.end()) continue;
      const glm::vec3 p = item->transform()->position();
      bool onAMarker = false;
      for (const Data_Room& room : g.map()->ListCurrentRooms) {
        for (const glm::vec3& q : room.ListDropItemPos) onAMarker = onAMarker || glm::distance(p, q) < 0.05f;
      }
      EXPECT_TRUE(onAMarker) << "record " << record->LevelIndex << ": an item at " << p.x << ", " << p.z;
    }
    // Lost, then restarted from the result screen's way back.
    EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
    EventHandler::ExecuteEvent(EventID::m_end_game);
    g.Seconds(1.5f);
    g.gm()->BackToWaitingScene();
    ASSERT_TRUE(g.RunUntil([&] { return g.Visible("btnTapToPlay") || g.Visible("btnPlay"); }, 8.0f));
  }
  EXPECT_GT(drawn.size(), 1u) << "every replay drew the same record";
}

TEST(PlayGuards, DraggingUpLooksUpAndTheSettingsSwitchInvertsIt) {
  Game g(Returning());
  ASSERT_TRUE(g.StartLevel(2));
  g.Step(2);
  engine::Input& in = g.host->input();
  auto pitchUp = [&] { return g.player()->CameraRoot->forward().y; };
  auto dragUp = [&] {
    const float before = pitchUp();
    in.OnPointerDown(4, {1000, 300});
    g.Step(1);
    for (float y = 320; y <= 420; y += 20) {
      in.OnPointerMove(4, {1000, y});
      g.Step(1);
    }
    in.OnPointerUp(4, {1000, 420});
    g.Step(1);
    return pitchUp() - before;
  };
  EXPECT_GT(dragUp(), 0.05f) << "a finger (or the mouse) moving up looks up";
  in.OnGamepadConnected(true);
  const float before = pitchUp();
  in.OnGamepadAxis(engine::GamepadAxis::RightY, 1.0f);  // the stick pushed up
  g.Seconds(0.3f);
  in.OnGamepadAxis(engine::GamepadAxis::RightY, 0.0f);
  g.Step(1);
  EXPECT_LT(before, pitchUp()) << "the right stick pushed up looks up";

  ASSERT_TRUE(g.Tap("btnSettings"));
  EXPECT_NEAR(g.ui()->pfb_Settings->InvertLookOff->alpha(), 1.0f, 1e-3f) << "off by default";
  ASSERT_TRUE(g.Tap("btnInvertLook"));
  EXPECT_EQ(g.engine().prefs().GetInt(PlayerData::kInvertLook, 0), 1);
  ASSERT_TRUE(g.Tap("btnClose"));
  g.engine().StepFrames(20);
  ASSERT_EQ(g.state(), GAME_STATE::RUNNING);
  g.player()->ResetCameraRoot();
  EXPECT_LT(dragUp(), -0.05f) << "inverted: up looks down";
}

}  // namespace
