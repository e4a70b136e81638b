// Through the front door: terminals open their boards, boards are played with taps and drags,
// cages and iron doors open, the skip and help buttons, and what a level with bad lock data does.
#include <gtest/gtest.h>

#include <algorithm>
#include "engine/nav/NavMesh.h"

#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/PuzzleGameTutorial.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/SorterController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/Tablet.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/CageController.h"
#include "src/world/Door.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

testkit::GameOptions Returning(uint64_t seed = 7) {
  // Ads are faked here so that a test can make the rewarded ad unavailable and count how often one
  // was shown.
  return {.seed = seed, .returning = testkit::Returning::Everything, .fakeAds = true};
}

/// Counts "failed_minigame" while it lives.
struct FailWatch {
  // The registration is given this object's address, so make a watch in place and do not copy it.
  // Make it just before the press under test, so earlier failures are not counted.
  FailWatch() { sub = EventHandler::RegisterEvent(EventID::m_failed_minigame, this, &FailWatch::On); }
  void On() { ++count; }
  int count = 0;
  EventSubscription sub;
};

// Takes the middle of the object's own rectangle through its world matrix, which gives the point
// to press or drag to wherever the pivot lies. The const_cast is there because `Ensure` takes a
// non-const object.
glm::vec2 Centre(const engine::GameObject* go) {
  const engine::RectTransform* rt = engine::RectTransform::Ensure(const_cast<engine::GameObject*>(go));
  const engine::Rect r = rt->rect();
  return glm::vec2(rt->transform()->localToWorldMatrix() * glm::vec4(r.center(), 0.0f, 1.0f));
}

// The test library builds a new fixture for each test, so every test gets its own game and no
// board or solved terminal carries over to the next.
struct Minigames : ::testing::Test {
  Game g{Returning()};

  pfb_PanelPuzzllerGames* panel() { return g.ui()->pfb_PanelPuzzllerGames; }
  bool PanelShown() { return panel()->gameObject()->activeInHierarchy(); }
  /// Whether the game's navmesh is closed to agents at `p`.
  bool NavClosedAt(const glm::vec3& p) {
    const engine::NavMesh* mesh = g.engine().Get<engine::NavMesh>();
    // Without a navmesh this answers false, so only a check that expects true proves that there is
    // a mesh at all.
    return mesh && mesh->IsClosedAt(p);
  }
  Tablet* CageTerminal(size_t i = 0) {
    // `at` throws for an index that is not there, which fails the test instead of reading past the
    // list.
    CageController* c = g.gm()->ListCageControllers.at(i);
    // A controller has a field for either kind of cage, and its type says which one is in use; the
    // terminal must be taken from that one.
    return c->Type == PUZZLER_TYPE::LOCK_CONTAINER ? c->LandCage->tablet : c->Ceiling_Cage->tablet;
  }
  Tablet* DoorTerminal(int id) {
    Door* d = g.map()->GetIronDoorById(id);
    // Null when there is no such door or the door has no terminal. `Enter` uses the pointer
    // unchecked, so the id must be one that has both.
    return d && d->Tablet ? d->Tablet->gameObject()->GetComponent<Tablet>() : nullptr;
  }
  /// Walks into the terminal and stays.
  void Enter(Tablet* t) { g.StandOn(t->transform()->position()); }
  /// Walks back out to the spawn point.
  void Leave() {
    // Sets the position directly, then steps so that the game can notice the player has left the
    // terminal. A later `Enter` then counts as a new visit.
    g.player()->transform()->SetPosition(g.player()->SpawnPosition);
    g.Step(2);
  }
  bool Tap(engine::Button* b) {
    // The result tells whether the button took the press. The frame is stepped either way, so the
    // effects can be checked straight after the call.
    const bool ok = engine::ClickButton(b);
    g.Step(1);
    return ok;
  }
  // One locked pad is enough for false, so waiting on this means waiting until the whole board
  // takes presses.
  bool PadsPressable() {
    for (SimonItem* pad : panel()->SimonController->ListChildren) {
      if (!pad->btnSimon->IsInteractable()) return false;
    }
    return true;
  }
  SimonItem* Pad(int id) {
    for (SimonItem* pad : panel()->SimonController->ListChildren) {
      if (pad->data.id == id) return pad;
    }
    // Null for an id that no pad has; the callers use the result unchecked, so they must pass ids
    // taken from the board.
    return nullptr;
  }
};

TEST_F(Minigames, SolvingIronDoorElevenOnLevelEightOpensItAndTheLevelCanBeWon) {
  ASSERT_TRUE(g.StartLevel(8));
  Door* door = g.map()->GetIronDoorById(11);
  Tablet* t = DoorTerminal(11);
  ASSERT_TRUE(door && t);
  EXPECT_TRUE(door->isIron);
  EXPECT_TRUE(NavClosedAt(door->transform()->position())) << "shut to monsters and the bot";
  EXPECT_EQ(t->DifLevel, DifficultLevel::TUTORIAL);
  EXPECT_TRUE(t->Arrow->activeSelf());
  EXPECT_EQ(t->LightingTV_FX->startColor, t->NormalColor);
  Enter(t);
  ASSERT_TRUE(PanelShown());
  PipePuzzlerController* layout = panel()->PipePuzzle->Shown();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->gameObject()->name(), "Map04");
  EXPECT_TRUE(g.Logged("play_minigame_pipe"));
  // The board walk-through highlights one tile at a time; its circle is what the player taps.
  engine::Button* circle = g.ui()->pfb_TutorialPanel->btnCircle;
  for (int press = 0; press < 2; ++press) {
    // The circle moves on to the next tile after a press, so each round waits until it is both
    // shown and listening. A press before that would not reach the tile.
    ASSERT_TRUE(
        g.RunUntil([&] { return circle->onClick.listenerCount() > 0 && g.Visible("circleFocus"); }, 3.0f));
    ASSERT_TRUE(g.Tap("circleFocus"));
  }
  // Long enough for the last tile to turn and the panel to close, yet shorter than the 1.5 s the
  // door waits, so the next checks still find it shut.
  g.Seconds(1.0f);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(t->isCompleted);
  EXPECT_TRUE(g.Logged("win_minigame_pipe"));
  EXPECT_FALSE(t->Arrow->activeSelf());
  EXPECT_EQ(t->LightingTV_FX->startColor, t->CompleteColor);
  EXPECT_TRUE(door->isIron) << "the leaves wait 1.5 s, then slide for 4.5 s";
  EXPECT_TRUE(NavClosedAt(door->transform()->position()));
  // The leaves need 1.5 + 4.5 = 6.0 s after the solve, so 6.2 s is enough even if the board was
  // solved at the very end of the second before.
  g.Seconds(6.2f);
  EXPECT_FALSE(door->isIron);
  EXPECT_FALSE(NavClosedAt(door->transform()->position()));
  EXPECT_FALSE(door->Iron_LeftDoor->gameObject()->activeSelf());
  EXPECT_TRUE(g.WinCurrentLevel());
}

TEST_F(Minigames, AWrongSimonPressFailsClosesFlashesAndTheSameSequenceShowsAgain) {
  ASSERT_TRUE(g.StartLevel(7));
  Tablet* t = CageTerminal();
  ASSERT_EQ(t->MINIGAME_TYPE, MINIGAME_TYPE::SIMON);
  Enter(t);
  ASSERT_TRUE(PanelShown());
  SimonController* s = panel()->SimonController;
  // A copy of the first deal, kept to compare with the board after the failure.
  const std::vector<int> sequence = s->rules.VictoryWay;
  ASSERT_EQ(sequence.size(), 3u);
  EXPECT_FALSE(PadsPressable()) << "pads wait while the sequence shows";
  ASSERT_TRUE(g.RunUntil([&] { return PadsPressable(); }, 6.0f));
  FailWatch fails;
  // Picks a pad that is sure to be wrong: with ids 1 to 4 this gives the next one round, so 2
  // becomes 3 and 4 becomes 1.
  ASSERT_TRUE(Tap(Pad(sequence[0] % 4 + 1)->btnSimon));
  EXPECT_EQ(fails.count, 1);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(g.gameplay()->ScreenDamage->gameObject()->activeInHierarchy());
  EXPECT_TRUE(g.Logged("lose_minigame_simon"));
  EXPECT_FALSE(t->isCompleted);
  // The failure closed the panel while the player still stood in the terminal, so the player walks
  // out and in again to open it.
  Leave();
  Enter(t);
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(s->rules.VictoryWay, sequence);
  ASSERT_TRUE(g.RunUntil([&] { return PadsPressable(); }, 6.0f));
  for (int id : sequence) ASSERT_TRUE(Tap(Pad(id)->btnSimon));
  EXPECT_TRUE(t->isCompleted);
  EXPECT_TRUE(g.Logged("win_minigame_simon"));
}

TEST_F(Minigames, TwoTerminalsOfOneKindShareTheBoardDealtAtTheFirst) {
  ASSERT_TRUE(g.StartLevel(7));
  Tablet* cage = CageTerminal();  // SIMON, EASY
  Door* door = g.map()->GetIronDoorById(14);
  door->Reset(true);  // its terminal: SIMON, MEDIUM
  Tablet* doorTerminal = DoorTerminal(14);
  ASSERT_EQ(doorTerminal->MINIGAME_TYPE, MINIGAME_TYPE::SIMON);
  ASSERT_EQ(doorTerminal->DifLevel, DifficultLevel::MEDIUM);
  Enter(cage);
  const std::vector<int> sequence = panel()->SimonController->rules.VictoryWay;
  Leave();
  EXPECT_FALSE(PanelShown());
  Enter(doorTerminal);
  ASSERT_TRUE(PanelShown());
  // The door's terminal asks for MEDIUM, but the board dealt at the cage was left unsolved, so its
  // EASY deal is still the one in play.
  EXPECT_EQ(panel()->SimonController->D_Level, DifficultLevel::EASY);
  EXPECT_EQ(panel()->SimonController->rules.VictoryWay, sequence);
  ASSERT_TRUE(g.RunUntil([&] { return PadsPressable(); }, 6.0f));
  for (int id : sequence) ASSERT_TRUE(Tap(Pad(id)->btnSimon));
  EXPECT_TRUE(doorTerminal->isCompleted) << "the terminal in use completes";
  EXPECT_FALSE(cage->isCompleted);
  // Leaving the board unsolved kept its difficulty; solving it sets the difficulty back to
  // DEFAULT.
  EXPECT_EQ(panel()->SimonController->D_Level, DifficultLevel::DEFAULT);
}

TEST_F(Minigames, AClosedLandCageRefusesDeliveriesUntilItsBoardIsSolved) {
  ASSERT_TRUE(g.StartLevel(7));
  testkit::ItemEvents items;
  Container_Parent* fuses = g.ContainerFor(PICKUP_ITEM_TYPE::FUSE);
  LandCage* cage = g.gm()->ListCageControllers.at(0)->LandCage;
  ASSERT_EQ(cage->Current_Container, fuses);
  const glm::vec3 place = cage->transform()->position();
  EXPECT_TRUE(NavClosedAt(place)) << "agents keep out of a closed cage";
  // Loops over a copy, so picking items cannot disturb the loop if it changes the manager's list.
  for (DropItem* item : std::vector<DropItem*>(g.gm()->listDropItems)) {
    if (item->PICKUP_ITEM_TYPE == PICKUP_ITEM_TYPE::FUSE) g.Pick(item);
  }
  ASSERT_EQ(g.player()->GetNumberDropItemByType(PICKUP_ITEM_TYPE::FUSE), 2);
  g.Visit(fuses->transform()->position());
  // The player carries two fuses and stands at their container, so the closed cage is what keeps
  // them from being returned.
  EXPECT_TRUE(items.returned.empty());
  // Skipped through the rewarded ad: the cage lights its terminal and opens 1.5 s later.
  Enter(cage->tablet);
  ASSERT_TRUE(Tap(panel()->btnSkip));
  EXPECT_TRUE(cage->tablet->isCompleted);
  EXPECT_TRUE(g.Logged("reward_attempt_skip_minigame"));
  EXPECT_TRUE(g.Logged("reward_skip_minigame"));
  Leave();
  // This visit falls within the 1.5 s wait after the skip: a completed terminal does not yet mean
  // an open cage.
  g.Visit(fuses->transform()->position());
  EXPECT_TRUE(items.returned.empty()) << "still closed";
  EXPECT_TRUE(NavClosedAt(place));
  g.Seconds(1.6f);
  // The cage and the navmesh must open together, or agents would go on avoiding a place the player
  // can already use.
  EXPECT_FALSE(cage->isClosed());
  EXPECT_FALSE(NavClosedAt(place));
  g.Visit(fuses->transform()->position());
  EXPECT_EQ(items.returned.size(), 2u);
}

TEST_F(Minigames, ACeilingCageHoldsItsItemsOutOfReachUntilItOpens) {
  ASSERT_TRUE(g.StartLevel(9));
  Ceiling_Cage* cage = g.gm()->ListCageControllers.at(0)->Ceiling_Cage;
  ASSERT_EQ(cage->listDropItem.size(), 2u);
  EXPECT_FALSE(NavClosedAt(cage->transform()->position())) << "it hangs overhead: bodies walk under it";
  DropItem* held = cage->listDropItem[0];
  g.Seconds(1.0f);
  const glm::vec3 up = held->transform()->position();
  EXPECT_GT(up.y, 2.0f);
  // Same x and z as the item with y at 0, so the player stands right below it and only the height
  // keeps it out of reach.
  g.StandOn(glm::vec3(up.x, 0.0f, up.z));
  EXPECT_TRUE(held->gameObject()->activeSelf()) << "out of reach under the cage";
  Leave();
  // Completes the terminal without playing its board, since this test is about the cage alone.
  cage->tablet->CompletePuzzler();
  // Covers both the opening of the cage and the fall of the items to the floor.
  g.Seconds(3.5f);
  EXPECT_LT(held->transform()->position().y, 1.0f) << "fell out once the cage opened";
  g.Pick(held);
  EXPECT_FALSE(held->gameObject()->activeSelf());
}

TEST_F(Minigames, AWrongWireDropUndoesEveryConnectionAndThePanelStaysOpen) {
  ASSERT_TRUE(g.StartLevel(11));
  Tablet* t = CageTerminal();
  ASSERT_EQ(t->MINIGAME_TYPE, MINIGAME_TYPE::WIRE);
  Enter(t);
  WireController* w = panel()->WireController;
  ASSERT_EQ(w->targetwin(), 3);
  EXPECT_TRUE(g.Logged("play_minigame_wire"));
  auto match = [&](rope* l) {
    for (rope* r : w->RightZone) {
      // A column can hold ropes that this board does not use, so inactive ones are skipped before
      // the ids are compared.
      if (r->gameObject()->activeSelf() && r->IdRope == l->IdRope) return r;
    }
    // The cast gives both returns the type rope*; with a bare nullptr the lambda's return types
    // would differ and it would not compile.
    return static_cast<rope*>(nullptr);
  };
  auto head = [](rope* r) { return Centre(r->imgHead->gameObject()); };
  // The symbols on both ends tell the pairs apart without colour.
  rope* first = w->LeftZone[0];
  EXPECT_EQ(first->headSymbol->text(), match(first)->headSymbol->text());
  g.Drag(head(first), head(match(first)));
  EXPECT_EQ(w->winnumber(), 1);
  EXPECT_FALSE(first->isAllowedToTouch);
  FailWatch fails;
  rope* second = w->LeftZone[1];
  rope* wrong = nullptr;
  for (rope* r : w->RightZone) {
    // Of the three active right ends, one belongs to `second` and one is already joined to
    // `first`, so exactly one wrong end is left.
    if (r->gameObject()->activeSelf() && r != match(second) && r != match(first)) wrong = r;
  }
  ASSERT_NE(wrong, nullptr);
  g.Drag(head(second), head(wrong));
  EXPECT_EQ(fails.count, 1);
  // The count drops from 1 to 0, so the correct first connection is lost together with the wrong
  // one.
  EXPECT_EQ(w->winnumber(), 0);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(g.Logged("lose_minigame_wire"));
  for (rope* r : w->LeftZone) {
    EXPECT_TRUE(r->isAllowedToTouch);
    // The wire is drawn by stretching its rectangle, so the starting size shows that it was pulled
    // back.
    EXPECT_EQ(engine::RectTransform::Ensure(r->gameObject())->sizeDelta(), r->InitSizeDelta);
  }
  // Every pair is joined again, the first one included, because the wrong drop undid that too.
  for (rope* l : w->LeftZone) {
    if (l->gameObject()->activeSelf()) g.Drag(head(l), head(match(l)));
  }
  EXPECT_TRUE(t->isCompleted);
  EXPECT_TRUE(g.Logged("win_minigame_wire"));
}

// Quitting while a wire board is open: its reset on the way out must not reach for managers the
// torn-down scene no longer has (the process used to crash at exit).
TEST(MinigameWireBoard, TheGameEndsCleanlyWithAWireBoardOpen) {
  // Held by pointer so that the test can choose the moment the game is destroyed.
  auto g = std::make_unique<Game>(Returning());
  ASSERT_TRUE(g->StartLevel(11));
  CageController* cage = g->gm()->ListCageControllers.at(0);
  Tablet* t =
      cage->Type == PUZZLER_TYPE::LOCK_CONTAINER ? cage->LandCage->tablet : cage->Ceiling_Cage->tablet;
  g->StandOn(t->transform()->position());
  // Without an open board the teardown below would not exercise the reset this test is about.
  ASSERT_TRUE(g->ui()->pfb_PanelPuzzllerGames->WireController->gameObject()->activeInHierarchy());
  g.reset();
  // Getting this far is the result; a crash during the teardown would end the run before it.
  SUCCEED();
}

// An empty socket reads as a missing wire: each column shows as many as the board has pairs.
TEST(MinigameWireBoard, EachColumnShowsOneSocketPerPairAtEveryDifficulty) {
  const struct {
    DifficultLevel level;
    int pairs;
  } cases[] = {{DifficultLevel::EASY, 3},
               {DifficultLevel::MEDIUM, 4},
               {DifficultLevel::HARD, 5},
               {DifficultLevel::TUTORIAL, 2}};
  for (const auto& c : cases) {
    // Adds the difficulty's number to any failure message, since the checks are the same for every
    // case.
    SCOPED_TRACE(static_cast<int>(c.level));
    // A new game for each case: an unsolved board stays dealt, so in one shared game the first
    // difficulty would be shown every time.
    Game g{Returning()};
    ASSERT_TRUE(g.StartLevel(11));
    CageController* cage = g.gm()->ListCageControllers.at(0);
    Tablet* t =
        cage->Type == PUZZLER_TYPE::LOCK_CONTAINER ? cage->LandCage->tablet : cage->Ceiling_Cage->tablet;
    ASSERT_EQ(t->MINIGAME_TYPE, MINIGAME_TYPE::WIRE);
    // Must come before the player walks in, because the board is dealt on entering and would use
    // the terminal's own difficulty.
    t->SetupLevelOfDifficult(c.level);
    g.StandOn(t->transform()->position());
    WireController* w = g.ui()->pfb_PanelPuzzllerGames->WireController;
    ASSERT_TRUE(w->gameObject()->activeInHierarchy());
    for (const char* zone : {"LeftZone", "RightZone"}) {
      int sockets = 0, wires = 0;
      for (const engine::Transform* child : w->transform()->Find(zone)->children()) {
        // Spare ropes and sockets stay in the column as hidden children, so only those in view are
        // counted.
        if (!child->gameObject()->activeInHierarchy()) continue;
        if (child->gameObject()->name().starts_with("Socket")) ++sockets;
        if (child->gameObject()->GetComponent<rope>()) ++wires;
      }
      EXPECT_EQ(wires, c.pairs) << zone;
      EXPECT_EQ(sockets, c.pairs) << zone;
    }
  }
}

TEST_F(Minigames, SorterHidesXAndYAndRevealsThemInOrderExceptAHiddenOne) {
  ASSERT_TRUE(g.StartLevel(22));
  Tablet* t = nullptr;
  for (size_t i = 0; i < g.gm()->ListCageControllers.size(); ++i) {
    if (CageTerminal(i)->MINIGAME_TYPE == MINIGAME_TYPE::SORTER) t = CageTerminal(i);
  }
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->DifLevel, DifficultLevel::HARD);
  Enter(t);
  SorterController* s = panel()->SorterController;
  int x = 0, y = 0;
  for (Sorter_Item* tile : s->ListItem) {
    // The comparison adds 1 for a match and 0 otherwise, so `x` and `y` count the tiles that carry
    // each letter.
    x += tile->text->text() == "X";
    y += tile->text->text() == "Y";
  }
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  auto ready = [&] {
    return std::all_of(s->ListItem.begin(), s->ListItem.end(),
                       [](Sorter_Item* i) { return i->button->IsInteractable(); });
  };
  ASSERT_TRUE(g.RunUntil(ready, 3.0f)) << "tiles fade in, then take presses";
  auto tileOf = [&](int n) {
    // Looks tiles up by their number and not by their label, as two of the labels are hidden
    // behind letters.
    for (Sorter_Item* tile : s->ListItem) {
      if (tile->Id == n) return tile;
    }
    return static_cast<Sorter_Item*>(nullptr);
  };
  FailWatch fails;
  ASSERT_TRUE(Tap(tileOf(2)->button));
  EXPECT_EQ(fails.count, 1) << "a first press other than 1 fails";
  EXPECT_EQ(glm::vec3(tileOf(2)->img->color()), glm::vec3(1, 0, 0)) << "every tile flashes red";
  // The tiles must take presses again after the red flash before the right order can be played.
  ASSERT_TRUE(g.RunUntil(ready, 3.0f));
  for (int n = 1; n <= 9; ++n) {
    Sorter_Item* tile = tileOf(n);
    const std::string before = tile->text->text();
    ASSERT_TRUE(Tap(tile->button));
    // The ninth press solves the board, so the label is not checked after it.
    if (n == 9) break;
    const bool hidden = before == "X" || before == "Y";
    // A hidden tile shows its number once pressed, so an X on tile 5 turns into 5. Tile 1 is the
    // exception: if its number is hidden, it keeps its letter.
    EXPECT_EQ(tile->text->text(), hidden && n == 1 ? before : std::to_string(n)) << n;
  }
  // Still the one failure from pressing 2 first; the nine presses in order added none.
  EXPECT_EQ(fails.count, 1);
  EXPECT_TRUE(t->isCompleted);
}

TEST_F(Minigames, APipePressTurnsOneTileAQuarterAndTilesIgnorePressesMidTurn) {
  ASSERT_TRUE(g.StartLevel(13));
  Tablet* t = CageTerminal();
  ASSERT_EQ(t->MINIGAME_TYPE, MINIGAME_TYPE::PIPE);
  Enter(t);
  PipePuzzlerController* layout = panel()->PipePuzzle->Shown();
  ASSERT_EQ(layout->gameObject()->name(), "Map02");
  PipeItem* a = layout->ListPipeItem[0];
  PipeItem* b = layout->ListPipeItem[1];
  const float a0 = a->angle(), b0 = b->angle();
  ASSERT_TRUE(Tap(a->btnRotate));
  // `Tap` steps a single frame, which is too short for the turn to finish.
  EXPECT_TRUE(a->isTurning());
  EXPECT_FALSE(Tap(a->btnRotate)) << "mid-turn";
  g.Seconds(0.5f);
  // Adding 270 and wrapping at 360 is the same as turning back by 90: 0 becomes 270, 90 becomes 0
  // and 270 becomes 180.
  EXPECT_FLOAT_EQ(a->angle(), std::fmod(a0 + 270.0f, 360.0f));
  EXPECT_FLOAT_EQ(b->angle(), b0);
  // Out and back: the layout starts afresh, not dealt again.
  Leave();
  Enter(t);
  EXPECT_FLOAT_EQ(a->angle(), a->InitEuler);
  int dealt = 0;
  // The play event is logged when a board is dealt, so one event over two visits shows that the
  // second visit did not deal again.
  for (const auto& e : g.analytics->events) dealt += e.name == "play_minigame_pipe";
  EXPECT_EQ(dealt, 1);
}

TEST_F(Minigames, SkipWithNoAdReadyShowsThePopupAndChangesNothing) {
  ASSERT_TRUE(g.StartLevel(7));
  Tablet* t = CageTerminal();
  Enter(t);
  // Set after the board has opened, so only the skip button meets the missing ad.
  g.ads->ready = false;
  const std::vector<int> sequence = panel()->SimonController->rules.VictoryWay;
  ASSERT_TRUE(Tap(panel()->btnSkip));
  EXPECT_TRUE(g.Visible("PopupText"));
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(t->isCompleted);
  // The same sequence as before the press: a refused skip must not deal the board again.
  EXPECT_EQ(panel()->SimonController->rules.VictoryWay, sequence);
  EXPECT_EQ(g.ads->rewardedShown, 0);
}

TEST_F(Minigames, HelpPagesTurnCloseAndReplayTheSimonSequence) {
  ASSERT_TRUE(g.StartLevel(7));
  Enter(CageTerminal());
  ASSERT_TRUE(g.RunUntil([&] { return PadsPressable(); }, 6.0f));
  PuzzleGameTutorial* help = panel()->puzzleGameTutorial;
  ASSERT_TRUE(Tap(panel()->btnShowTut));
  EXPECT_TRUE(help->gameObject()->activeSelf());
  EXPECT_EQ(help->ShownPage(), help->SimonSprArr[0]);
  ASSERT_TRUE(Tap(help->btnTut));
  EXPECT_EQ(help->ShownPage(), help->SimonSprArr[1]);
  // The second page is the last, so a press on it closes the help instead of turning to another
  // page.
  ASSERT_TRUE(Tap(help->btnTut));
  EXPECT_FALSE(help->gameObject()->activeSelf());
  EXPECT_FALSE(PadsPressable()) << "the sequence shows again from its start";
  EXPECT_TRUE(g.RunUntil([&] { return PadsPressable(); }, 6.0f));
}

// No level is started here, so the game is still in DEFAULT. The door is set up by hand to give
// the player a terminal to walk into.
TEST_F(Minigames, ATerminalDoesNothingOutsidePlay) {
  Door* door = g.map()->GetIronDoorById(14);
  door->Reset(true);
  ASSERT_EQ(g.state(), GAME_STATE::DEFAULT);
  Enter(DoorTerminal(14));
  EXPECT_FALSE(PanelShown());
}

TEST(MinigameBadInput, LocksThatCannotBeSetUpStayOpenWithAnErrorNamingTheRecord) {
  Game g(Returning());
  LevelConfig::Data* d7 = nullptr;
  LevelConfig::Data* d8 = nullptr;
  // Taken by reference, since the test edits the manager's own records. The pointers stay good
  // because only the lists inside a record grow below, not ListData itself.
  for (auto& d : g.gm()->LevelConfig.ListData) {
    if (d.LevelIndex == 7) d7 = &d;
    if (d.LevelIndex == 8) d8 = &d;
  }
  ASSERT_TRUE(d7 && d8);
  d7->ListPuzzler[0].PuzzlerSpawn.numberRoom = 19;  // not in play on level 7
  LevelConfig::DataPuzzler odd = d7->ListPuzzler[0];
  // The copy has room 19 as well, so it is switched to a random place; its error then comes from
  // the minigame value and not from the room.
  odd.PuzzlerSpawn._typeSpawn = LevelConfig::TypeSpawn::RANDOM;
  odd.minigame = static_cast<MINIGAME_TYPE>(7);
  d7->ListPuzzler.push_back(odd);
  d7->ListIronDoor.push_back({3, 1, 0});  // room 3 has no iron door
  // Capturing starts before the level does, because the errors are logged while the locks are set
  // up.
  testkit::LogCapture errors;
  ASSERT_TRUE(g.StartLevel(7));
  EXPECT_TRUE(errors.Contains("level 7 ListPuzzler[0]: room 19 is not in play"))
      << testing::PrintToString(errors.lines);
  EXPECT_TRUE(errors.Contains("level 7 ListPuzzler[1]: minigame 7"));
  EXPECT_TRUE(errors.Contains("level 7 ListIronDoor room 3: no iron door on the map"));
  // Neither of the two bad records leaves a cage behind, yet the level itself still starts.
  EXPECT_TRUE(g.gm()->ListCageControllers.empty());
  // Door 11 without its terminal stays an ordinary door on level 8.
  Door* eleven = g.map()->GetIronDoorById(11);
  // Removes only the terminal component and leaves the door's Tablet object in place, so the level
  // setup has to notice the missing component itself.
  g.engine().scene().DestroyImmediate(eleven->Tablet->gameObject()->GetComponent<Tablet>());
  g.Step(1);
  // Ends level 7 and lets a second pass before level 8 is started.
  g.gm()->GAMESTATE(GAME_STATE::END);
  g.Seconds(1.0f);
  ASSERT_TRUE(g.StartLevel(8));
  EXPECT_TRUE(errors.Contains("level 8 ListIronDoor room 11: the door has no terminal; it stays open"));
  EXPECT_FALSE(eleven->isIron);
}

}  // namespace
