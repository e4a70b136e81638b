// Through the front door: the start-up order, the state table, the win check on the last delivery,
// the victory door's distance, the clear-time counter, timers after the end, revive and pool reuse.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "src/boosters/Compass.h"
#include "src/core/Constant.h"
#include "src/game/TimeController.h"
#include "src/player/CartonBox.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Result.h"
#include "src/world/FoodOrange_Machine.h"
#include "src/world/TargetItem.h"
#include "src/world/TargetZone.h"
#include "tests/support/GameTestKit.h"

namespace {

// A returning player (the first-run tutorial is not in the way) on the game's own ad network.
testkit::GameOptions Returning(uint64_t seed = 7) {
  return {.seed = seed, .returning = testkit::Returning::Tutorial, .fakeAds = false};
}

/// Records the game state each listener of "start_game" sees.
struct StartWatcher {
  // The registration is given this object's address, so a watcher must stay where it was built;
  // the deleted copy operations below see to that.
  StartWatcher()
      : subscription_(EventHandler::RegisterEvent(EventID::m_start_game, this, &StartWatcher::On)) {}
  StartWatcher(const StartWatcher&) = delete;
  StartWatcher& operator=(const StartWatcher&) = delete;
  // Reads the state during the raise itself, so a state that lasts only as long as the event is
  // still recorded.
  void On(const LevelConfig::Data* d) {
    data = d;
    seen.push_back(GameManager::Existing()->GAMESTATE());
  }
  const LevelConfig::Data* data = nullptr;
  std::vector<GAME_STATE> seen;
  // Declared last, so it is made after `data` and `seen` and destroyed before them; `On` writes to
  // both.
  EventSubscription subscription_;
};

// Gives the position of the first object with this name in the scene's walk, or -1 if there is
// none. The walk cannot be left early, so `i` runs on to the end and the `found < 0` test keeps
// the first match.
int IndexOf(engine::Scene& scene, const std::string& name) {
  int i = 0, found = -1;
  scene.ForEachObject([&](engine::GameObject* go) {
    if (found < 0 && go->name() == name) found = i;
    ++i;
  });
  return found;
}

TEST(LevelLoopFlow, StartUpMakesPoolScreensControllerAndPlayerThenWaits) {
  testkit::Game g(Returning());
  engine::Scene& scene = g.engine().scene();
  const int pool = IndexOf(scene, "ObjectPooling"), ui = IndexOf(scene, "UIManager");
  const int controller = IndexOf(scene, "GameManager"), body = IndexOf(scene, "MainCharacter");
  ASSERT_GE(pool, 0);
  // With `pool` known to be 0 or more, this chain also catches a missing object: its index of -1
  // would fail the comparison with the one before it.
  EXPECT_LT(pool, ui);
  EXPECT_LT(ui, controller);
  EXPECT_LT(controller, body);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  EXPECT_EQ(g.player()->transform()->position(), Constant::Vec3_WaitingPos);
  EXPECT_EQ(g.gm()->PlayerController, g.player());
  ASSERT_NE(g.gm()->CVCamera, nullptr);
  EXPECT_EQ(g.gm()->CVCamera->follow(), g.player()->CameraRoot->gameObject());
  EXPECT_EQ(g.gm()->LevelConfig.ListData.size(), 30u);
  const auto names = g.analytics->names();
  EXPECT_NE(std::find(names.begin(), names.end(), AnalyticsLogger::m_open_app), names.end());
  EXPECT_GT(g.pool()->CountCopies("Tesseract"), 0);                      // filled before the first level
  EXPECT_NE(scene.FindObjectOfType<FoodOrange_Machine>(true), nullptr);  // the map's dispenser works
}

TEST(LevelLoopFlow, StartPassesThroughStartToRunningAndEndStateFallsBackToDefault) {
  testkit::Game g(Returning());
  StartWatcher watcher;
  ASSERT_TRUE(g.StartLevel(3));
  // One entry proves two things: the event is raised once, and listeners run while the state is
  // START, before it turns to RUNNING.
  EXPECT_EQ(watcher.seen, (std::vector<GAME_STATE>{GAME_STATE::START}));
  EXPECT_EQ(watcher.data, g.gm()->_CurrentData);
  EXPECT_EQ(g.gm()->_CurrentData->LevelIndex, 3);
  EXPECT_EQ(g.gm()->listDropItems.size(), 4u);
  for (END_STATE end : {END_STATE::LOSE, END_STATE::WIN}) {
    // Written straight to the field, so no state-change code runs here and the return to DEFAULT
    // comes from the event alone.
    g.gm()->m_game_state = GAME_STATE::RUNNING;
    EventHandler::ExecuteEvent(EventID::m_end_state, end);
    EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  }
  // END goes in through the setter but DEFAULT is what reads back, so code that polls the state
  // cannot wait for END.
  g.gm()->GAMESTATE(GAME_STATE::END);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
}

TEST(LevelLoopFlow, TheLastDeliveryFillsEveryRowAndRaisesTheDoorAwayFromThePlayer) {
  // Three seeds, so that the distance check on the door does not rest on a single run.
  for (uint64_t seed : {3u, 8u, 21u}) {
    testkit::Game g(Returning(seed));
    ASSERT_TRUE(g.StartLevel(2));
    g.Seconds(2.5f);  // containers settle and freeze
    VictoryDoor* door = g.engine().scene().FindObjectOfType<VictoryDoor>(true);
    ASSERT_NE(door, nullptr);
    TargetZone* zone = g.gameplay()->targetZone;
    ASSERT_EQ(zone->ListTargetItem.size(), 2u);
    // A copy, so the loop does not depend on the manager's list staying unchanged while items are
    // picked.
    const std::vector<DropItem*> items = g.gm()->listDropItems;
    for (DropItem* item : items) g.Pick(item);
    // Two tesseracts and one fuse, which are the two rows of the target zone.
    ASSERT_EQ(g.player()->DropList.size(), 3u);
    g.Deliver(g.ContainerFor(PICKUP_ITEM_TYPE::FUSE));
    g.CloseAdCard();  // a full container may bring an interstitial, which pauses play
    // The fuse row is full but the tesseract row is not, and a win needs both, so the door must
    // still be hidden.
    EXPECT_FALSE(g.gm()->IsWin());
    EXPECT_FALSE(door->gameObject()->activeSelf());
    EXPECT_TRUE(zone->ListTargetItem[1]->isFull);
    // The shelf takes both tesseracts in one visit; the second fills the last row, and that same
    // delivery places the door.
    Container_Parent* shelf = g.ContainerFor(PICKUP_ITEM_TYPE::TESSERACT);
    // Moves the player by hand and steps one frame, so the checks below see the very frame of the
    // last delivery.
    g.player()->transform()->SetPosition(shelf->transform()->position() + glm::vec3(0, 0, 1.2f));
    g.Step(1);
    EXPECT_TRUE(g.player()->DropList.empty());
    EXPECT_TRUE(g.gm()->IsWin());
    EXPECT_TRUE(door->gameObject()->activeSelf());
    EXPECT_GT(glm::length(door->transform()->position() - g.player()->transform()->position()), 3.0f);
    EXPECT_EQ(door->transform()->position(), g.gameplay()->VictoryDoorPosition);
    EXPECT_EQ(zone->ListTargetItem[0]->TMP_Number->text(), "2/2");
  }
}

TEST(LevelLoopFlow, ClearTimeCountsFromTheStartRequestLessTen) {
  testkit::Game g(Returning());
  g.data()->CurrentLevel(5);
  g.gameplay()->P_Booster->onClickBtnPlay();
  // Read straight after the press on play, before any time passes: the counter is set by the
  // request, not by the later change to RUNNING.
  EXPECT_FLOAT_EQ(g.gm()->timeClear, GameManager::kTimeClearAtStart);
  g.Seconds(60.0f);
  ASSERT_EQ(g.state(), GAME_STATE::RUNNING);
  // A win raises end_game first and end_state second here; the losing tests below raise them the
  // other way round.
  EventHandler::ExecuteEvent(EventID::m_end_game);
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::WIN);
  // 60 s of play time less the ten gives 50; the range allows up to one second of lag below that.
  EXPECT_GE(g.gm()->timeClear, 49.0f);
  EXPECT_LE(g.gm()->timeClear, 50.0f);
}

TEST(LevelLoopFlow, AfterTheEndTheLevelTimerAndTheOrangeTimerStandStill) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(12));  // an Orange level with a 600 s limit
  g.Seconds(5.0f);
  TimeController* timer = g.engine().scene().FindObjectOfType<TimeController>();
  ASSERT_NE(timer, nullptr);
  // Both timers must have moved by now, or the standstill check further down would also pass for
  // timers that never ran.
  EXPECT_LT(timer->time, 600);
  EXPECT_LT(g.gm()->timeToActiveOrange, GameManager::kOrangeStartTime);
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
  EventHandler::ExecuteEvent(EventID::m_end_game);
  // Both readings are taken after the two raises, so whatever the raises themselves change is not
  // counted as ticking.
  const int time = timer->time;
  const float orange = g.gm()->timeToActiveOrange;
  g.Seconds(6.0f);
  EXPECT_EQ(timer->time, time);
  EXPECT_FLOAT_EQ(g.gm()->timeToActiveOrange, orange);
  EXPECT_TRUE(UIManager::Existing()->pfb_Result->gameObject()->activeSelf());
}

TEST(LevelLoopFlow, AReviveKeepsCarriedAndReturnedItemsAndPlacesThePlayerAgain) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(2));
  g.Seconds(2.5f);
  const std::vector<DropItem*> items = g.gm()->listDropItems;
  DropItem* fuse = nullptr;
  for (DropItem* item : items) {
    if (item->PICKUP_ITEM_TYPE == PICKUP_ITEM_TYPE::FUSE) fuse = item;
  }
  ASSERT_NE(fuse, nullptr);
  for (DropItem* item : items) g.Pick(item);
  g.Deliver(g.ContainerFor(PICKUP_ITEM_TYPE::FUSE));
  // Three items were picked and one fuse delivered, which leaves 3 - 1 = 2 in the player's hands
  // for the revive to keep.
  ASSERT_EQ(g.player()->DropList.size(), 2u);
  // Puts the player at a known place before the catch, because the last checks expect the revive
  // to set it back at SpawnPosition.
  g.player()->transform()->SetPosition(glm::vec3(0, 0, 0));
  // Caught: the catchers' order of raises, then the result screen's revive.
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
  EventHandler::ExecuteEvent(EventID::m_end_game);
  g.Seconds(1.5f);
  UIManager::Existing()->pfb_Result->OnRevive();
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 10.0f));
  EXPECT_EQ(g.player()->DropList.size(), 2u);
  // Compares pointers in order, so the revive must keep the very same objects and not spawn equal
  // ones.
  EXPECT_EQ(g.gm()->listDropItems, items);
  // The delivered fuse stays in view but cannot be picked again, so it cannot be delivered twice.
  EXPECT_FALSE(fuse->isPickable);
  EXPECT_TRUE(fuse->gameObject()->activeInHierarchy());  // still in its slot
  EXPECT_EQ(g.gameplay()->targetZone->ListTargetItem[1]->delivered(), 1);
  EXPECT_EQ(g.player()->transform()->position(), g.player()->SpawnPosition);
  EXPECT_EQ(g.player()->STATE(), PlayerController::PLAYER_STATE::DEFAULT);
}

TEST(LevelLoopFlow, StartingLevelsAgainMakesNoNewPooledObjectsRowsOrCompassIcons) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  // Taken after the first start, so the pool may grow up to this point but not on any later start.
  const size_t copies = g.pool()->pooledObjects.size();
  TargetZone* zone = g.gameplay()->targetZone;
  Compass* compass = g.gameplay()->compass;
  ASSERT_FALSE(zone->ListTargetItem.empty());
  const TargetItem* firstRow = zone->ListTargetItem[0];
  // The highest marker count so far. Icons are kept and reused, so the icon list follows this
  // maximum and not the current level: marker counts of 3, 2 and 4 would give lists of 3, 3 and 4.
  size_t mostMarkers = compass->PointMarkers.size();
  ASSERT_EQ(compass->PointerUIList.size(), mostMarkers);
  // Starts the same level again first, then two others, so reuse is checked with the same rows and
  // with different ones.
  for (int level : {5, 6, 4}) {
    g.gm()->BackToWaitingScene();
    // The change-scene screen has to be gone before the next level is started.
    ASSERT_TRUE(g.RunUntil(
        [&] { return !UIManager::Existing()->pfb_ChangeScene->gameObject()->activeSelf(); }, 10.0f));
    ASSERT_TRUE(g.StartLevel(level)) << level;
    EXPECT_EQ(g.pool()->pooledObjects.size(), copies) << level;
    EXPECT_EQ(g.gm()->_CurrentData->LevelIndex, level);
    // The rows and icons of the earlier levels come back, counting afresh.
    ASSERT_EQ(zone->ListTargetItem.size(), g.gm()->_CurrentData->ListPickupItem.size()) << level;
    // The same pointer as on the first level shows that the row was reused, not rebuilt.
    EXPECT_EQ(zone->ListTargetItem[0], firstRow) << level;
    for (const TargetItem* row : zone->ListTargetItem) {
      EXPECT_TRUE(row->gameObject()->activeSelf()) << level;
      EXPECT_EQ(row->delivered(), 0) << level;
      EXPECT_FALSE(row->isFull) << level;
    }
    mostMarkers = std::max(mostMarkers, compass->PointMarkers.size());
    EXPECT_EQ(compass->PointerUIList.size(), mostMarkers) << level;
  }
}

}  // namespace
