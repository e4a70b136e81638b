// Through the front door: the Blue release on level 3, the monster reviews of the waiting scene, the
// walk-throughs of the first Simon, wire and pipe boards, what a map without the tutorial's
// staging does, and the overlay's placement at every screen shape.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/Tablet.h"
#include "src/monsters/Blue.h"
#include "src/monsters/Green.h"
#include "src/monsters/Orange.h"
#include "src/player/CameraController.h"
#include "src/tutorial/TutorialBoards.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/BlueCage.h"
#include "src/world/CageController.h"
#include "src/world/Door.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

testkit::GameOptions Returning(int width = 1280, int height = 720) {
  return {.seed = 7, .width = width, .height = height, .returning = testkit::Returning::Everything};
}

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 0.05f) { return glm::distance(a, b) < eps; }
/// Distance on the floor (bodies stand on the ground, whatever height they were put at).
float Flat(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

/// A control's rectangle on screen: centre and size in pixels.
struct Box {
  glm::vec2 centre, size;
};
Box ScreenBox(engine::Component* c) {
  const engine::RectTransform* rt = engine::RectTransform::Ensure(c->gameObject());
  const engine::Rect r = rt->rect();
  const glm::mat4& m = rt->transform()->localToWorldMatrix();
  const glm::vec2 lo(m * glm::vec4(r.min(), 0, 1)), hi(m * glm::vec4(r.max(), 0, 1));
  return {(lo + hi) * 0.5f, glm::abs(hi - lo)};
}

/// Counts "failed_minigame" and the game state it came in.
struct FailWatch {
  FailWatch() { sub = EventHandler::RegisterEvent(EventID::m_failed_minigame, this, &FailWatch::On); }
  void On() {
    ++count;
    if (GameManager* gm = GameManager::Existing()) stateAtFail = gm->GAMESTATE();
  }
  int count = 0;
  GAME_STATE stateAtFail = GAME_STATE::RUNNING;
  EventSubscription sub;
};

bool ReturnToWaitingScene(Game& g, int level) {
  g.data()->CurrentLevel(level);
  g.gm()->BackToWaitingScene();
  return g.RunUntil([&] { return g.Visible("pfb_ChangeScene"); }, 2.0f) &&
         g.RunUntil([&] { return !g.Visible("pfb_ChangeScene") && g.Visible("btnPlay"); }, 10.0f);
}

struct Tutorials : ::testing::Test {
  Game g{Returning()};

  TutorialController* tutorials() { return TutorialController::Existing(); }
  pfb_TutorialPanel* overlay() { return g.ui()->pfb_TutorialPanel; }
  pfb_PanelPuzzllerGames* boards() { return g.ui()->pfb_PanelPuzzllerGames; }
  bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
  Tablet* CageTerminal() {
    CageController* c = g.gm()->ListCageControllers.at(0);
    return c->Type == PUZZLER_TYPE::LOCK_CONTAINER ? c->LandCage->tablet : c->Ceiling_Cage->tablet;
  }
  /// Walks into the terminal and stays: its board opens and, on a tutorial board, the walk-through.
  void Enter(Tablet* t) { g.StandOn(t->transform()->position()); }
  /// Waits until the focus circle takes a press, then taps it through the UI event system.
  bool TapCircle() {
    engine::Button* circle = overlay()->btnCircle;
    if (!g.RunUntil([&] { return circle->onClick.listenerCount() > 0 && Shown(overlay()->circleFocus); },
                    6.0f))
      return false;
    return g.Tap("circleFocus");
  }
  void TapAt(glm::vec2 at) { g.Drag(at, at); }
  /// Back to the waiting scene for `level` (as the next-level button goes), until the transition
  /// has opened again.
  bool ReturnTo(int level) { return ReturnToWaitingScene(g, level); }
  glm::vec2 Tip(rope* r) { return glm::vec2(r->CheckPoint->position()); }
  /// After a walk-through the game is handed back: playing, monsters free, skip shown, no overlay.
  void ExpectHandedBack() {
    EXPECT_EQ(tutorials()->boardStep(), 0);
    EXPECT_EQ(g.state(), GAME_STATE::RUNNING);
    EXPECT_TRUE(boards()->btnSkip->gameObject()->activeSelf());
    EXPECT_TRUE(boards()->btnShowTut->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(overlay()));
    EXPECT_EQ(overlay()->btnCircle->onClick.listenerCount(), 0);
    for (Monster* m : g.gm()->listMonters) {
      if (m->gameObject()->activeInHierarchy() && m->CURRENT_STATE() != MONSTER_STATE::IDLE) {
        EXPECT_TRUE(m->NavMeshAgentEnabled()) << m->gameObject()->name();
      }
    }
  }
};

TEST_F(Tutorials, TapToPlayOnLevelThreeBurstsTheBlueCageInsteadOfOpeningTheBoosterPanel) {
  g.data()->CurrentLevel(3);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  EXPECT_EQ(tutorials()->lastPlayed(), 2);
  EXPECT_FALSE(g.Visible("btnPlay")) << "not the booster panel";
  EXPECT_TRUE(Near(g.player()->transform()->position(), {-33.13f, 0.89f, 6.75f}));
  CameraController* cam = CameraController::Existing();
  EXPECT_FALSE(cam->brainEnabled());
  EXPECT_TRUE(Near(cam->transform()->position(), {-64.34f, 7.28f, -14.07f}));
  ASSERT_EQ(g.gm()->listMonters.size(), 1u);
  auto* blue = dynamic_cast<Blue*>(g.gm()->listMonters[0]);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->_TYPE, MONSTER_TYPE::BLUE);
  EXPECT_TRUE(g.map()->BlueCage->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Near(blue->position(), g.map()->BlueCage->position(), 0.6f));
  EXPECT_TRUE(blue->isInCage);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  // 0.3 s, the burst, and 2.5 s later the Blue runs for the corridor in review.
  g.Seconds(2.9f);
  EXPECT_EQ(g.state(), GAME_STATE::INREVIEW);
  EXPECT_FALSE(blue->isInCage);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::RUNNING);
  EXPECT_TRUE(Near(blue->TargetPosition, {-42.55f, 0.99f, -20.52f}));
  // At 4 s the level starts, as the booster panel's play button does.
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 15.0f));
  EXPECT_EQ(g.data()->CurrentLevel(), 3);
}

struct Review {
  int level, step;
  GAME_STATE state;
  int cameraPath;
  std::vector<glm::vec3> blues;  ///< caged Blues and where
  bool green, orange;
};

TEST_F(Tutorials, TheWaitingSceneReviewsEachMonsterBeforeItsLevelAndNoOtherLevel) {
  const glm::vec3 a{-51.71f, 0.8f, -24.54f};
  const std::vector<Review> reviews = {
      {4, 3, GAME_STATE::DEFAULT, 3, {a}, false, false},
      {12, 4, GAME_STATE::INREVIEW, 2, {}, false, true},
      {7, 5, GAME_STATE::INREVIEW, 3, {{-54.02f, 0.8f, -20.89f}, {-57.63f, 0.8f, -15.43f}}, false, false},
      {8, 6, GAME_STATE::INREVIEW, 3, {}, true, false},
      {5, 0, GAME_STATE::DEFAULT, -1, {}, false, false},
      {9, 0, GAME_STATE::DEFAULT, -1, {}, false, false},
  };
  CameraController* cam = CameraController::Existing();
  // Past the launch's first second, when the waiting scene itself starts a review.
  g.Seconds(1.0f);
  for (const Review& r : reviews) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    const int before = tutorials()->playCount();
    ASSERT_TRUE(ReturnTo(r.level));
    EXPECT_EQ(g.state(), r.state);
    if (r.step == 0) {
      EXPECT_EQ(tutorials()->playCount(), before);
      EXPECT_TRUE(g.gm()->listMonters.empty());
      continue;
    }
    EXPECT_EQ(tutorials()->playCount(), before + 1);
    EXPECT_EQ(tutorials()->lastPlayed(), r.step);
    EXPECT_TRUE(Near(g.player()->transform()->position(), {-33.13f, 0.89f, 6.75f}));
    EXPECT_FALSE(cam->brainEnabled());
    const CameraController::PathToCam& path = cam->ListPath.at(static_cast<size_t>(r.cameraPath));
    if (path._type == CameraController::TypeCine::ROTATE_AROUND) {
      EXPECT_TRUE(Near(cam->transform()->position(), path.RA_Position));
    } else {
      EXPECT_NEAR(cam->transform()->position().x, path.start_pos.x, 0.05f);
    }
    size_t blues = 0, greens = 0, oranges = 0;
    for (Monster* m : g.gm()->listMonters) {
      if (auto* b = dynamic_cast<Blue*>(m)) {
        ASSERT_LT(blues, r.blues.size());
        EXPECT_LT(Flat(b->position(), r.blues[blues]), 0.05f);
        EXPECT_TRUE(b->isInCage);
        EXPECT_EQ(b->_TYPE, MONSTER_TYPE::BLUE);
        ++blues;
      } else if (auto* gr = dynamic_cast<Green*>(m)) {
        // It walks off from the spot at once.
        EXPECT_LT(Flat(gr->position(), a), 3.0f);
        EXPECT_EQ(gr->_TYPE, MONSTER_TYPE::GREEN);
        ++greens;
      } else if (dynamic_cast<Orange*>(m)) {
        ++oranges;
      }
    }
    EXPECT_EQ(blues, r.blues.size());
    EXPECT_EQ(greens, r.green ? 1u : 0u);
    EXPECT_EQ(oranges, r.orange ? 1u : 0u);
    if (r.orange) {
      // The Orange's review: its flame line comes a second after the review starts.
      g.Seconds(1.2f);
      EXPECT_TRUE(g.engine().scene().FindObjectOfType<Flame_Line>() != nullptr);
    }
  }
}

TEST_F(Tutorials, ALaunchIntoLevelSevenOpensOnItsReviewATenthOfASecondLater) {
  // Asked within the first second of the run, the waiting scene's flight gives way to the review.
  CameraController* cam = CameraController::Existing();
  ASSERT_LT(g.engine().time().time, 1.0);
  g.data()->CurrentLevel(7);
  cam->isDoAnim = true;
  cam->DoAnimInWaitingScene();
  EXPECT_NE(tutorials()->lastPlayed(), 5);
  g.Seconds(0.2f);
  EXPECT_EQ(tutorials()->lastPlayed(), 5);
  EXPECT_EQ(g.state(), GAME_STATE::INREVIEW);
  EXPECT_EQ(g.gm()->listMonters.size(), 2u);
}

TEST_F(Tutorials, TheSimonWalkThroughHighlightsThePadsInTurnAndItsCirclePressesThem) {
  ASSERT_TRUE(g.StartLevel(5));
  SimonController* simon = boards()->SimonController;
  Enter(CageTerminal());
  ASSERT_EQ(tutorials()->boardStep(), 7);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  EXPECT_FALSE(boards()->btnSkip->gameObject()->activeSelf());
  // Help pages would open under the overlay's highlights (and replay the sequence): no help
  // button while the walk-through shows the way.
  EXPECT_FALSE(g.Visible("btnShowTut"));
  for (Monster* m : g.gm()->listMonters) EXPECT_FALSE(m->NavMeshAgentEnabled());
  g.Seconds(0.3f);
  // The grey circle round the board at 1.5 times its size, and the label on the board.
  ASSERT_TRUE(Shown(overlay()->circleFocus2));
  const Box board = ScreenBox(simon), grey = ScreenBox(overlay()->circleFocus2);
  EXPECT_LT(glm::distance(board.centre, grey.centre), 1.0f);
  EXPECT_LT(glm::distance(board.size * 1.5f, grey.size), 1.0f);
  ASSERT_TRUE(Shown(overlay()->Panel_Text));
  EXPECT_EQ(overlay()->TMP_Tut->text(), "Watch the color");
  g.Seconds(1.1f);
  EXPECT_FALSE(Shown(overlay()->Panel_Text));
  // Once the sequence has flashed: the circle and the tapping hand on pad 0, no dimming.
  g.Seconds(3.6f);
  ASSERT_TRUE(Shown(overlay()->circleFocus));
  EXPECT_TRUE(Shown(overlay()->handClick));
  EXPECT_FALSE(Shown(overlay()->panel));
  EXPECT_FALSE(Shown(overlay()->circleFocus2));
  EXPECT_LT(glm::distance(ScreenBox(overlay()->circleFocus).centre, ScreenBox(simon->ListChildren[0]).centre),
            1.0f);
  // Three presses of the circle: pads 0, 1 and 3 (ids 1, 2, 4) solve the board.
  for (size_t pad : {0u, 1u, 3u}) {
    const glm::vec2 at = glm::vec2(overlay()->circleFocus->transform()->position());
    EXPECT_LT(glm::distance(at, ScreenBox(simon->ListChildren[pad]).centre), 1.0f) << pad;
    ASSERT_TRUE(TapCircle()) << pad;
  }
  EXPECT_TRUE(CageTerminal()->isCompleted);
  ExpectHandedBack();
}

TEST_F(Tutorials, AWrongSimonPressDuringTheWalkThroughFailsTheBoardInDefaultAndThenHandsPlayBack) {
  ASSERT_TRUE(g.StartLevel(5));
  Enter(CageTerminal());
  ASSERT_TRUE(g.RunUntil([&] { return Shown(overlay()->circleFocus); }, 6.0f));
  g.Seconds(0.2f);
  FailWatch fails;
  // Pad 2 (id 3) is not in the sequence: the player's own press counts.
  ASSERT_TRUE(g.Tap("Simon3"));
  EXPECT_EQ(fails.count, 1);
  EXPECT_EQ(fails.stateAtFail, GAME_STATE::DEFAULT);
  EXPECT_FALSE(boards()->IsShown());
  EXPECT_FALSE(CageTerminal()->isCompleted);
  g.Step(2);
  // The walk-through cannot go on with its board closed: the player gets the game back.
  ExpectHandedBack();
}

TEST_F(Tutorials, TheWireWalkThroughShowsTheDragAndAWrongDropOnlySnapsTheWireBack) {
  ASSERT_TRUE(g.StartLevel(6));
  WireController* wires = boards()->WireController;
  Enter(CageTerminal());
  ASSERT_EQ(tutorials()->boardStep(), 8);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  EXPECT_FALSE(g.Visible("btnShowTut"));
  g.Seconds(0.2f);
  ASSERT_TRUE(Shown(overlay()->rectangleFocus));
  EXPECT_FALSE(Shown(overlay()->panel));
  EXPECT_LT(glm::distance(ScreenBox(overlay()->rectangleFocus).centre, ScreenBox(wires).centre), 1.0f);
  ASSERT_TRUE(Shown(overlay()->Hand_tut2));
  glm::vec2 from, to;
  ASSERT_TRUE(overlay()->HandPath(from, to));
  EXPECT_LT(glm::distance(from, Tip(wires->LeftZone[0])), 1.0f);
  EXPECT_LT(glm::distance(to, Tip(wires->RightZone[1])), 1.0f);
  // A wrong drop (onto the other colour) puts this wire back and nothing else.
  FailWatch fails;
  rope* l0 = wires->LeftZone[0];
  g.Drag(Tip(l0), Tip(wires->RightZone[0]));
  EXPECT_EQ(fails.count, 0);
  EXPECT_EQ(wires->winnumber(), 0);
  EXPECT_TRUE(boards()->IsShown());
  EXPECT_EQ(l0->transform()->localEulerAngles().z, 0.0f);
  EXPECT_EQ(engine::RectTransform::Ensure(l0->gameObject())->sizeDelta(), l0->InitSizeDelta);
  EXPECT_TRUE(l0->isAllowedToTouch);
  EXPECT_TRUE(Shown(overlay()->Hand_tut2)) << "the hand shows the way again";
  // The right drop: the second wire is next, and the hand moves to it.
  g.Drag(Tip(l0), Tip(wires->RightZone[1]));
  EXPECT_EQ(wires->winnumber(), 1);
  EXPECT_FALSE(l0->isAllowedToTouch);
  EXPECT_TRUE(wires->LeftZone[1]->isAllowedToTouch);
  EXPECT_FALSE(wires->RightZone[0]->isAllowedToTouch);
  ASSERT_TRUE(overlay()->HandPath(from, to));
  EXPECT_LT(glm::distance(from, Tip(wires->LeftZone[1])), 1.0f);
  EXPECT_LT(glm::distance(to, Tip(wires->RightZone[0])), 1.0f);
  g.Drag(Tip(wires->LeftZone[1]), Tip(wires->RightZone[0]));
  EXPECT_TRUE(CageTerminal()->isCompleted);
  ExpectHandedBack();
}

TEST_F(Tutorials, ThePipeWalkThroughDimsAllButOneTileAndLeavesDoorElevensTerminalAtMedium) {
  ASSERT_TRUE(g.StartLevel(8));
  Door* door = g.map()->GetIronDoorById(11);
  Tablet* t = door->Tablet->gameObject()->GetComponent<Tablet>();
  ASSERT_EQ(t->DifLevel, DifficultLevel::TUTORIAL);
  Enter(t);
  ASSERT_EQ(tutorials()->boardStep(), 9);
  PipePuzzlerController* layout = boards()->PipePuzzle->Shown();
  ASSERT_EQ(layout->gameObject()->name(), "Map04");
  g.Seconds(0.4f);
  const auto& tiles = layout->ListPipeItem;
  EXPECT_FALSE(tiles[0]->btnRotate->interactable());
  EXPECT_FALSE(tiles[1]->btnRotate->interactable());
  EXPECT_TRUE(tiles[2]->btnRotate->interactable());
  ASSERT_TRUE(Shown(overlay()->panel));
  EXPECT_TRUE(Shown(overlay()->handClick));
  // A square circle twice the tile's width over tile 2.
  const Box tile = ScreenBox(tiles[2]);
  const engine::RectTransform* circle = engine::RectTransform::Ensure(overlay()->circleFocus->gameObject());
  const float ppu = overlay()->canvas()->scaleFactor();
  EXPECT_NEAR(circle->sizeDelta().x * ppu, tile.size.x * 2.0f, 1.0f);
  EXPECT_NEAR(circle->sizeDelta().y, circle->sizeDelta().x, 0.01f);
  EXPECT_LT(glm::distance(glm::vec2(circle->transform()->position()), tile.centre), 1.0f);
  // The dim panel takes a tap outside the circle: the other tiles do not turn.
  const float before = tiles[0]->angle();
  TapAt(ScreenBox(tiles[0]).centre);
  g.Seconds(0.5f);
  EXPECT_EQ(tiles[0]->angle(), before);
  ASSERT_TRUE(TapCircle());
  g.Seconds(1.1f);
  EXPECT_FALSE(tiles[2]->btnRotate->interactable());
  EXPECT_TRUE(tiles[1]->btnRotate->interactable());
  ASSERT_TRUE(TapCircle());
  g.Seconds(0.6f);
  EXPECT_TRUE(t->isCompleted);
  EXPECT_EQ(t->DifLevel, DifficultLevel::MEDIUM);
  ExpectHandedBack();
}

TEST(TutorialBadInput, AStepWhoseMapLacksItsStagingSaysWhatIsMissingAndLeavesTheGamePlayable) {
  Game g(Returning());
  TutorialController* tutorials = TutorialController::Existing();
  testkit::LogCapture errors;
  // Step 2 without the Blue cage: level 3 starts without its release.
  engine::Transform* cage = g.map()->BlueCage;
  g.map()->BlueCage = nullptr;
  g.data()->CurrentLevel(3);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  EXPECT_TRUE(errors.Contains("Tutorial 2 cannot be staged: the map lacks the Blue cage"))
      << testing::PrintToString(errors.lines);
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 15.0f));
  EXPECT_TRUE(g.Visible("LeftZone"));
  g.map()->BlueCage = cage;
  // Step 5 without camera path 3 and step 6 without its place: nothing is staged, the waiting
  // scene flies on and its play button starts the level.
  CameraController* cam = CameraController::Existing();
  const auto paths = cam->ListPath;
  cam->ListPath.resize(3);
  ASSERT_TRUE(ReturnToWaitingScene(g, 7));
  EXPECT_TRUE(errors.Contains("Tutorial 5 cannot be staged: the map lacks camera path 3"));
  EXPECT_TRUE(g.gm()->listMonters.empty());
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  const glm::vec3 at = cam->transform()->position();
  g.Seconds(1.0f);
  EXPECT_GT(glm::distance(at, cam->transform()->position()), 0.01f) << "the waiting scene's flight runs";
  cam->ListPath = paths;
  auto& points = g.map()->FixedPoints;
  std::erase_if(points, [](const MapController::FixedPoint& p) { return p.name == "Level4BlueStart"; });
  ASSERT_TRUE(ReturnToWaitingScene(g, 8));
  EXPECT_TRUE(errors.Contains("Tutorial 6 cannot be staged: the map lacks the place \"Level4BlueStart\""))
      << testing::PrintToString(errors.lines) << tutorials->lastPlayed();
  EXPECT_TRUE(g.gm()->listMonters.empty());
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  ASSERT_TRUE(g.Tap("btnPlay"));
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 15.0f));
  EXPECT_FALSE(g.ui()->pfb_TutorialPanel->gameObject()->activeInHierarchy());
  EXPECT_EQ(tutorials->boardStep(), 0);
}

// The overlay on its own: its highlights sit on and are sized from what they point at on a
// portrait phone, a landscape phone and a desktop window.
class OverlayAtScreen : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(OverlayAtScreen, HighlightsSitOnTheirControlSizedFromItAndTheLabelAndHandBehave) {
  Game g(Returning(GetParam().x, GetParam().y));
  pfb_TutorialPanel* overlay = g.ui()->pfb_TutorialPanel;
  pfb_PanelPuzzllerGames* boards = g.ui()->pfb_PanelPuzzllerGames;
  boards->ActiveNormalPopup(true);
  boards->SetupMinigame(MINIGAME_TYPE::SIMON, DifficultLevel::EASY);
  g.Step(2);
  SimonItem* pad = boards->SimonController->ListChildren[2];
  overlay->SetFocusPosition(pad->transform(), 1.0f, true);
  g.Step(1);
  const Box p = ScreenBox(pad);
  const float ppu = overlay->canvas()->scaleFactor();
  const auto* circle = engine::RectTransform::Ensure(overlay->circleFocus->gameObject());
  EXPECT_LT(glm::distance(glm::vec2(circle->transform()->position()), p.centre), 1.0f);
  EXPECT_LT(glm::distance(circle->sizeDelta() * ppu, p.size), 1.0f);
  // The dimming panel leaves the circle's square open and covers the rest of the screen.
  const Box hole = ScreenBox(overlay->hole);
  EXPECT_LT(glm::distance(hole.centre, p.centre), 1.0f);
  const Box top = ScreenBox(overlay->shades[0]), bottom = ScreenBox(overlay->shades[1]);
  EXPECT_NEAR(top.centre.y - top.size.y * 0.5f, p.centre.y + p.size.y * 0.5f, 1.0f);
  EXPECT_NEAR(top.centre.y + top.size.y * 0.5f, static_cast<float>(GetParam().y), 1.0f);
  EXPECT_NEAR(bottom.centre.y - bottom.size.y * 0.5f, 0.0f, 1.0f);
  // The hand points into the circle.
  const glm::vec2 fingertip(overlay->handClick->transform()->position());
  EXPECT_LT(glm::distance(fingertip, p.centre), 0.5f * p.size.x + 30.0f);
  // The label stays through a grey circle, which does not hide it.
  overlay->SetTextPosition("Watch the color", boards->SimonController->transform());
  overlay->SetFocusPositionGrayScaleSize(boards->SimonController->transform(), 1.5f);
  g.Step(1);
  EXPECT_TRUE(overlay->Panel_Text->activeInHierarchy());
  EXPECT_TRUE(overlay->circleFocus2->gameObject()->activeInHierarchy());
  EXPECT_FALSE(overlay->circleFocus->gameObject()->activeInHierarchy());
  const Box board = ScreenBox(boards->SimonController), grey = ScreenBox(overlay->circleFocus2);
  EXPECT_LT(glm::distance(grey.size, board.size * 1.5f), 1.0f);
  EXPECT_LT(glm::distance(ScreenBox(overlay->TMP_Tut).centre, board.centre), 1.0f);
  // The dragging hand loops in 1.5 s; a new path starts at once.
  engine::Transform* a = boards->SimonController->ListChildren[0]->transform();
  engine::Transform* b = boards->SimonController->ListChildren[3]->transform();
  overlay->SetHandTut2(a, b);
  auto hand = [&] { return glm::vec2(overlay->Hand_tut2->transform()->position()); };
  EXPECT_LT(glm::distance(hand(), ScreenBox(a->gameObject()->GetComponent<SimonItem>()).centre), 1.0f);
  g.Seconds(0.75f);
  const glm::vec2 from = ScreenBox(a->gameObject()->GetComponent<SimonItem>()).centre;
  const glm::vec2 to = ScreenBox(b->gameObject()->GetComponent<SimonItem>()).centre;
  // Half-way at half time, at constant speed (a frame's step either side).
  EXPECT_LT(glm::distance(hand(), (from + to) * 0.5f), glm::distance(from, to) / 45.0f + 1.0f);
  engine::Transform* c = boards->SimonController->ListChildren[1]->transform();
  overlay->SetHandTut2(c, b);
  EXPECT_LT(glm::distance(hand(), ScreenBox(c->gameObject()->GetComponent<SimonItem>()).centre), 1.0f);
  // Hiding the overlay hides everything at once.
  overlay->ActiveNormalPopup(false);
  overlay->SetFocusPosition(pad->transform(), 1.0f, false);
  EXPECT_FALSE(overlay->Panel_Text->activeInHierarchy());
  EXPECT_FALSE(overlay->Hand_tut2->gameObject()->activeInHierarchy());
  EXPECT_FALSE(overlay->panel->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Screens, OverlayAtScreen,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1280, 720),
                                           glm::ivec2(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
