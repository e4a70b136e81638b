// Screens and controls through the front door: the transition's timetable, the joystick, the
// settings panel, the booster panel's counts and the red alert.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/core/UiKit.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerInputState.h"
#include "src/player/VariableJoystick.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_PopupText.h"
#include "src/ui/pfb_Result.h"
#include "src/ui/pfb_Settings.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

// A player past the first run: neither the tutorial nor the first-tap hint is in the way.
const testkit::GameOptions kReturning{.returning = testkit::Returning::Everything};

// The dialog is opened in both ways a panel can be shown. ActiveNormalPopup lays it over the game
// screen, which stays active, while ActivePopup leaves the dialog as the one active panel of the
// ten.
TEST(ScreensPanels, AreMadeInOrderAndShownAloneOrTogether) {
  Game g(kReturning);
  UIManager* ui = g.ui();
  ASSERT_EQ(ui->listPopup.size(), 10u);
  const std::vector<UIBehavior*> expected{
      ui->pfb_GamePlay,           ui->pfb_Result,   ui->pfb_ChangeScene,        ui->pfb_Dialog,
      ui->pfb_JoystickController, ui->pfb_Settings, ui->pfb_PanelPuzzllerGames, ui->pfb_Minimap,
      ui->pfb_TutorialPanel,      ui->pfb_PopupText};
  // The null check comes before the comparison because a missing panel and an empty list entry
  // would compare equal, and the counting loop further down follows each pointer.
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NE(expected[i], nullptr) << i;
    EXPECT_EQ(ui->listPopup[i], expected[i]) << i;
  }
  EXPECT_TRUE(ui->pfb_GamePlay->gameObject()->activeSelf());
  for (UIBehavior* hidden :
       {static_cast<UIBehavior*>(ui->pfb_Result), static_cast<UIBehavior*>(ui->pfb_Dialog),
        static_cast<UIBehavior*>(ui->pfb_Settings)}) {
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
  }
  ui->pfb_Dialog->ActiveNormalPopup(true);
  EXPECT_TRUE(ui->pfb_GamePlay->gameObject()->activeSelf());
  ui->pfb_Dialog->ActivePopup(true);
  // Counting over the whole list catches a panel left open that this test doesn't name. The last
  // check then shows that the one remaining is the dialog.
  int shown = 0;
  for (UIBehavior* panel : ui->listPopup) shown += panel->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ui->pfb_Dialog->gameObject()->activeSelf());
}

// Times are taken in game seconds from the call. The mask closes at about 0.7, the sound plays at
// 1.2 and the opening ends at 3.2, after which the panel hides itself and the mask is back at
// BigScale for the next run.
TEST(ScreensTransition, KeepsItsTimetable) {
  Game g(kReturning);
  pfb_ChangeScene* change = g.ui()->pfb_ChangeScene;
  std::vector<std::pair<std::string, double>> log;
  auto now = [&] { return g.engine().time().time; };
  const double t0 = now();
  const int soundsBefore = g.Played(SoundManager::CHANGE_SCENE);
  // The callbacks are passed as closed, opened, between, but they fire as closed, between, opened.
  // Each one logs its own name, so the order checked below is the firing order and not the
  // argument order.
  change->ActiveNormalPopup(
      true,
      [&] {
        log.push_back({"closed", now() - t0});
      },
      [&] {
        log.push_back({"opened", now() - t0});
      },
      [&] {
        log.push_back({"between", now() - t0});
      });
  EXPECT_TRUE(change->gameObject()->activeSelf());
  double soundAt = -1;
  // The loop ends when the panel hides, with a cap of 120 frames, or 4 seconds at 30 frames a
  // second. A transition that never ends therefore fails the checks below and doesn't hang the
  // test.
  for (int i = 0; i < 4 * 30 && change->gameObject()->activeSelf(); ++i) {
    g.Step(1);
    // The sound has no callback, so its play count is polled after each frame and the first rise
    // is kept. If it never plays, soundAt stays at -1 and misses the expected 1.2.
    if (soundAt < 0 && g.Played(SoundManager::CHANGE_SCENE) > soundsBefore) soundAt = now() - t0;
  }
  // This must stop the test on failure, since the lines below index three entries.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].first, "closed");
  EXPECT_EQ(log[1].first, "between");
  EXPECT_EQ(log[2].first, "opened");
  const double frame = 1.0 / 30.0;
  // One and a half frames is 0.05 seconds, so closing may land between 0.65 and 0.75. The slack
  // covers events that can only be seen at frame boundaries.
  EXPECT_NEAR(log[0].second, 0.7, 1.5 * frame);
  // No tolerance here: both callbacks must run in the same frame, so that work done between
  // closing and opening happens while the screen is covered.
  EXPECT_DOUBLE_EQ(log[1].second, log[0].second);
  EXPECT_NEAR(soundAt, 1.2, 1.5 * frame);
  EXPECT_NEAR(log[2].second, 3.2, 1.5 * frame);
  EXPECT_FALSE(change->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(change->InverseMask->transform()->localScale().x, change->BigScale.x);
}

// The first two callbacks are null and the third is left to its default, so the transition must
// run its full course with nobody listening.
TEST(ScreensTransition, WithoutCallbacksStillClosesSoundsAndOpens) {
  Game g(kReturning);
  pfb_ChangeScene* change = g.ui()->pfb_ChangeScene;
  const int before = g.Played(SoundManager::CHANGE_SCENE);
  change->ActiveNormalPopup(true, nullptr, nullptr);
  // 0.75 seconds is just past the closing at 0.7, when the mask should rest at scale 1. The
  // further 2.6 make 3.35, just past the end at 3.2.
  g.Seconds(0.75f);
  EXPECT_NEAR(change->InverseMask->transform()->localScale().x, 1.0f, 1e-3f);
  g.Seconds(2.6f);
  EXPECT_EQ(g.Played(SoundManager::CHANGE_SCENE), before + 1);
  EXPECT_FALSE(change->gameObject()->activeSelf());
}

// The pitch is in degrees, as written to the camera root. The flag tells whether the transition is
// expected to set the root's angles back to zero.
struct CameraRootCase {
  float pitch;
  bool reset;
};
class TransitionCameraRoot : public ::testing::TestWithParam<CameraRootCase> {};

TEST_P(TransitionCameraRoot, IsPutStraightOnlyBeyondOneDegreeAsRead) {
  Game g(kReturning);
  engine::Transform* root = g.player()->CameraRoot;
  ASSERT_NE(root, nullptr);
  root->SetLocalEulerAngles({GetParam().pitch, 0.0f, 0.0f});
  // The angle is read back and not taken from the parameter, because the transform may report the
  // same rotation as a different number.
  const float before = root->localEulerAngles().x;
  g.ui()->pfb_ChangeScene->ActiveNormalPopup(true, nullptr, nullptr);
  // At 1.3 seconds the mask has closed and the sound has played, but the transition is still
  // running, so the root must have been straightened before the screen opens again.
  g.Seconds(1.3f);
  if (GetParam().reset) {
    EXPECT_NEAR(glm::length(root->localEulerAngles()), 0.0f, 1e-3f);
  } else {
    EXPECT_NEAR(root->localEulerAngles().x, before, 1e-3f);
  }
}

// The third case is the subtle one. A pitch of -0.5 is as small a tilt as 0.5, but read back in
// the range 0 to 360 it is 359.5, which is beyond one degree, so it is reset.
INSTANTIATE_TEST_SUITE_P(Angles, TransitionCameraRoot,
                         ::testing::Values(CameraRootCase{0.5f, false}, CameraRootCase{2.0f, true},
                                           CameraRootCase{-0.5f, true}));

/// A finger on the screen, fed to the input the way the platform layer does.
struct Finger {
  // The game is held by reference, so a finger must not outlive it. Each event is followed by one
  // frame, which lets the game react to it before the next event arrives.
  Game& g;
  int id;
  void Down(glm::vec2 p) {
    g.host->input().OnPointerDown(id, p);
    g.Step(1);
  }
  void Move(glm::vec2 p) {
    g.host->input().OnPointerMove(id, p);
    g.Step(1);
  }
  void Up(glm::vec2 p) {
    g.host->input().OnPointerUp(id, p);
    g.Step(1);
  }
};

TEST(ScreensJoystick, MovesThePlayerAndReleasesItselfOutsideRunning) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  pfb_JoystickController* controls = g.ui()->pfb_JoystickController;
  auto* stick = controls->LeftZone->GetComponent<VariableJoystick>();
  ASSERT_NE(stick, nullptr);
  PlayerInputState* input = g.player()->starterAssetsInputs;
  Finger f{g, 1};
  // The host's screen is 1280 x 720; the move area is the lower left.
  f.Down({300, 250});
  EXPECT_TRUE(stick->background->gameObject()->activeSelf());
  EXPECT_EQ(input->move, glm::vec2(0.0f));  // nothing is sent until the finger moves
  // The finger goes from (300, 250) to (340, 360), which is 40 to the right and 110 up. That is
  // why both parts of the move vector must be positive.
  f.Move({330, 320});
  f.Move({340, 360});
  EXPECT_GT(input->move.y, 0.1f);
  EXPECT_GT(input->move.x, 0.0f);
  // The finger rests for this half second, yet the player keeps walking: a held joystick goes on
  // sending its last direction, unlike the look pad in the next test.
  const glm::vec3 before = g.player()->transform()->position();
  g.Seconds(0.5f);
  EXPECT_GT(glm::length(g.player()->transform()->position() - before), 0.3f);

  // The settings panel pauses the game: the next drag lets go of the joystick.
  ASSERT_TRUE(g.Tap("btnSettings"));
  EXPECT_EQ(g.state(), GAME_STATE::PAUSE);
  f.Move({360, 380});
  // The finger is still down at this point. The reset of the vector, the background and its
  // position has to come from the drag itself, not from a lifted finger.
  EXPECT_EQ(input->move, glm::vec2(0.0f));
  EXPECT_FALSE(stick->background->gameObject()->activeSelf());
  EXPECT_EQ(stick->background->anchoredPosition(), stick->InitAnchorPos);
  f.Up({360, 380});
}

// The finger starts at x 1000, on the right side of the screen, and slides right in steps of 30.
// The pad sends movement per frame, not a held direction, so look is checked straight after a
// move.
TEST(ScreensJoystick, LookPadTurnsTheViewAndRestsAtZero) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  PlayerInputState* input = g.player()->starterAssetsInputs;
  const float yaw0 = g.player()->transform()->eulerAngles().y;
  Finger f{g, 2};
  f.Down({1000, 300});
  f.Move({1030, 300});
  f.Move({1060, 300});
  EXPECT_GT(input->look.x, 0.0f);
  f.Move({1090, 300});
  EXPECT_NE(g.player()->transform()->eulerAngles().y, yaw0);
  g.Step(1);  // the finger holds still: the look vector is rewritten with zero
  EXPECT_EQ(input->look, glm::vec2(0.0f));
  f.Up({1090, 300});
}

TEST(ScreensDesktop, KeysMoveEscapePausesAndSpaceHides) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(4));
  g.Seconds(1.6f);  // level 4 starts in the box: take it off first with Space
  engine::Input& in = g.host->input();
  // The key is held for one full frame and released for another, so the game sees both the press
  // and the release, and a second press of the same key counts as new.
  auto press = [&](engine::Key k) {
    in.OnKey(k, true);
    g.Step(1);
    in.OnKey(k, false);
    g.Step(1);
  };
  press(engine::Key::Space);
  g.Seconds(1.8f);
  EXPECT_FALSE(CartonBox::Existing()->isBox);
  PlayerInputState* input = g.player()->starterAssetsInputs;
  in.OnKey(engine::Key::W, true);
  in.OnKey(engine::Key::D, true);
  g.Step(2);
  // Two keys together give (1, 1), which is scaled to length 1: 1 divided by the square root of 2
  // is 0.7071. Walking diagonally is therefore no faster than walking straight.
  EXPECT_NEAR(input->move.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(input->move.y, 0.7071f, 1e-3f);
  in.OnKey(engine::Key::W, false);
  in.OnKey(engine::Key::D, false);
  g.Step(2);
  EXPECT_EQ(input->move, glm::vec2(0.0f));
  press(engine::Key::Escape);
  EXPECT_TRUE(g.ui()->pfb_Settings->gameObject()->activeSelf());
  EXPECT_EQ(g.state(), GAME_STATE::PAUSE);
  press(engine::Key::Escape);  // Escape again resumes, after the panel's short delay
  // The wait is counted in frames because game time stands still during the pause. Twenty frames
  // are about 0.67 seconds, enough for the half-second closing delay.
  g.engine().StepFrames(20);
  EXPECT_FALSE(g.ui()->pfb_Settings->gameObject()->activeSelf());
  EXPECT_EQ(g.state(), GAME_STATE::RUNNING);
}

// Worn against a wall, any part of the carton outside the body's radius would sit behind the
// wall and the player would see the wall inside the box. Checked at yaws that put a corner forward.
TEST(ScreensDesktop, TheWornBoxStaysInsideTheBodyAtEveryHeading) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(4));
  g.Seconds(1.6f);  // level 4 starts in the box
  CartonBox* box = CartonBox::Existing();
  ASSERT_TRUE(box->isBox);
  ASSERT_NE(box->meshRenderer, nullptr);
  constexpr float kBodyRadius = 0.35f;  // the player's character motor
  engine::Transform* body = g.player()->transform();
  for (float yaw : {0.0f, 45.0f, 135.0f, 250.0f}) {
    body->SetEulerAngles({0.0f, yaw, 0.0f});
    // A frame runs after the turn so that the carton is measured where the game puts it for the
    // new heading.
    g.Step(1);
    const glm::vec3 centre = body->position();
    engine::Transform* model = box->meshRenderer->transform();
    // With no slabs the loops below would check nothing and the test would pass without proof.
    ASSERT_GT(model->childCount(), 0);
    for (int i = 0; i < model->childCount(); ++i) {
      engine::Transform* slab = model->GetChild(i);
      for (int c = 0; c < 8; ++c) {
        // The three bits of c choose the sign on each axis, so 0 to 7 visits the eight corners of
        // a unit cube. For example, c = 5 gives (0.5, -0.5, 0.5), which the slab's transform then
        // scales and places.
        const glm::vec3 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
        const glm::vec3 p = slab->TransformPoint(corner);
        // Height is left out: the body is treated as an upright cylinder, so what counts is the
        // distance from its axis in the x and z plane.
        EXPECT_LT(glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)), kBodyRadius)
            << "yaw " << yaw << ", slab " << i;
      }
    }
  }
}

TEST(ScreensSettings, PausesResumesAfterTheDelayAndStoresTheSwitches) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  const int clicks = g.Played(SoundManager::CLICK);
  ASSERT_TRUE(g.Tap("btnSettings"));
  EXPECT_EQ(g.Played(SoundManager::CLICK), clicks + 2);
  EXPECT_EQ(g.state(), GAME_STATE::PAUSE);
  // From here on the test steps by frames, since a time scale of 0 stops the game clock.
  EXPECT_EQ(g.engine().time().timeScale, 0.0f);
  EXPECT_FALSE(g.Visible("btnBanAds"));

  g.data()->MusicState(0);  // anything but 1 reads as off; one press turns it on
  ASSERT_TRUE(g.Tap("btnSound"));
  EXPECT_EQ(g.data()->SoundState(), -1);
  // The stored value is checked as well as the one in memory. The fallback 0 differs from -1, so a
  // switch that was never written would fail here.
  EXPECT_EQ(g.engine().prefs().GetInt(PlayerData::kSoundState, 0), -1);
  ASSERT_TRUE(g.Tap("btnMusic"));
  EXPECT_EQ(g.data()->MusicState(), 1);
  g.engine().StepFrames(40);  // the switches fade on real time while paused
  EXPECT_NEAR(g.ui()->pfb_Settings->SoundOff->alpha(), 1.0f, 1e-3f);
  EXPECT_NEAR(g.ui()->pfb_Settings->MusicOff->alpha(), 0.0f, 1e-3f);

  ASSERT_TRUE(g.Tap("btnClose"));
  // Fifteen frames are 0.5 seconds and the next five bring it to about 0.67, so the panel must
  // close between the two checks. Play and the time scale come back together with the closing.
  g.engine().StepFrames(15);  // half a second later it is still open and paused
  EXPECT_TRUE(g.ui()->pfb_Settings->gameObject()->activeSelf());
  EXPECT_EQ(g.state(), GAME_STATE::PAUSE);
  g.engine().StepFrames(5);
  EXPECT_FALSE(g.ui()->pfb_Settings->gameObject()->activeSelf());
  EXPECT_EQ(g.state(), GAME_STATE::RUNNING);
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
}

TEST(ScreensSettings, HomeLeavesTheLevelForTheWaitingScene) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(2));
  // A booster is counted first, so that the zero below shows that Home clears it.
  g.boosters()->number_BoostSpeed = 1;
  ASSERT_TRUE(g.Tap("btnSettings"));
  ASSERT_TRUE(g.Tap("btnHome"));
  // The pause is lifted at the tap itself, before the waiting scene is reached.
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
  EXPECT_EQ(g.boosters()->number_BoostSpeed, 0);
  EXPECT_FALSE(g.Visible("LevelTxt"));
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("btnTapToPlay"); }, 5.0f));
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
  EXPECT_TRUE(g.gm()->listDropItems.empty());
}

// Level 5 is used because the booster panel shows there with its three options in their normal
// state, while level 4 treats the minimap differently. Each tap on an option shows a rewarded ad
// before it counts.
TEST(ScreensBoosters, CountsTheirLimitsAndTheNoticeWithoutAnAd) {
  Game g(kReturning);
  g.data()->CurrentLevel(5);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  P_Booster* b = g.boosters();
  ASSERT_TRUE(g.Visible("P_Booster"));
  EXPECT_EQ(b->txt_BoostSpeed->text(), "0/2");

  ASSERT_TRUE(g.Tap("btnBoostSpeed"));
  EXPECT_EQ(b->number_BoostSpeed, 1);
  EXPECT_EQ(b->txt_BoostSpeed->text(), "1/2");
  EXPECT_TRUE(b->btnBoostSpeed->interactable());
  ASSERT_TRUE(g.Tap("btnBoostSpeed"));
  EXPECT_EQ(b->txt_BoostSpeed->text(), "2/2");
  EXPECT_FALSE(b->btnBoostSpeed->interactable());
  EXPECT_EQ(b->txt_BoostSpeed->color(), uikit::color::kBoosterFull);
  // The result of this tap is not asserted because it should have no effect. The count stays at 2,
  // and two ads shown means the third tap didn't cost the player one.
  g.host->Tap("btnBoostSpeed");  // a full option no longer responds
  EXPECT_EQ(b->number_BoostSpeed, 2);
  EXPECT_EQ(g.ads->rewardedShown, 2);
  EXPECT_FLOAT_EQ(g.player()->plus_speed(), 2.0f);

  ASSERT_TRUE(g.Tap("btn2ndChance"));
  EXPECT_EQ(b->txt_2ndChance->text(), "1/1");
  EXPECT_FALSE(b->btnSecondChance->interactable());

  // With no ad ready the tap still reaches the button, but it grants nothing: the count stays at 0
  // and a notice appears in its place.
  g.ads->ready = false;
  ASSERT_TRUE(g.Tap("btnMinimap"));
  EXPECT_EQ(b->number_Minimap, 0);
  EXPECT_EQ(b->txt_Minimap->text(), "0/1");
  EXPECT_TRUE(g.Visible("PopupText"));
  g.Seconds(1.9f);
  EXPECT_FALSE(g.Visible("PopupText"));  // the notice went back to the pool

  // Next level resets every count.
  b->ResetAllBoostNumber();
  EXPECT_EQ(b->number_2ndChance + b->number_BoostSpeed + b->number_Minimap, 0);
  EXPECT_TRUE(b->btnBoostSpeed->interactable());
}

TEST(ScreensBoosters, LevelFourHidesTheMinimapOptionAndUnlocksIt) {
  Game g(kReturning);
  g.data()->CurrentLevel(4);
  ASSERT_TRUE(g.Tap("btnTapToPlay"));
  ASSERT_TRUE(g.Visible("P_Booster"));
  EXPECT_FALSE(g.Visible("Option_Minimap"));
  // The count is 3 although the option was never tapped, while its text reads 1/1. The text is
  // therefore not simply the count over the limit on this level.
  EXPECT_EQ(g.boosters()->number_Minimap, 3);
  EXPECT_EQ(g.boosters()->txt_Minimap->text(), "1/1");
}

// The H key starts the alert. The overlay is still up at about 8.1 seconds and gone 0.3 seconds
// later, which leaves room for a short ending after the eight seconds of warnings.
TEST(ScreensRedAlert, WarnsFiveTimesAndEndsAfterEightSeconds) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  pfb_GamePlay* gp = g.gameplay();
  const int before = g.Played(SoundManager::WARNING);
  g.host->input().OnKey(engine::Key::H, true);
  g.Step(1);
  g.host->input().OnKey(engine::Key::H, false);
  EXPECT_TRUE(gp->ScreenDamage->gameObject()->activeSelf());
  g.Seconds(8.1f);
  EXPECT_EQ(g.Played(SoundManager::WARNING), before + 5);
  EXPECT_TRUE(gp->ScreenDamage->gameObject()->activeSelf());
  g.Seconds(0.3f);
  EXPECT_FALSE(gp->ScreenDamage->gameObject()->activeSelf());
}

TEST(ScreensRedAlert, StopsSilentlyWhenPlayEnds) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(1));
  pfb_GamePlay* gp = g.gameplay();
  gp->DoRedAlert();
  g.Seconds(0.5f);
  ASSERT_TRUE(g.Tap("btnSettings"));  // PAUSE: not RUNNING, and game time stands still
  ASSERT_TRUE(g.Tap("btnHome"));
  // The count is taken after leaving the level, so a warning from the first half second doesn't
  // matter. Within 0.4 seconds the overlay must go, without a further sound and well before its
  // eight seconds are over.
  const int before = g.Played(SoundManager::WARNING);
  g.Seconds(0.4f);
  EXPECT_FALSE(gp->ScreenDamage->gameObject()->activeSelf());
  EXPECT_EQ(g.Played(SoundManager::WARNING), before);
}

}  // namespace
