// Through the front door: monsters in the running game. Sight and the hiding box, catches and their
// order of events, the catch view and the revive, level 4's Blue, the failed-minigame alarm, the
// waiting scene, the Orange timetable, Green's rest and scream, the Rivoz turn, a win, bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/monsters/Blue.h"
#include "src/monsters/FieldOfView.h"
#include "src/monsters/Green.h"
#include "src/monsters/Orange.h"
#include "src/player/CameraController.h"
#include "src/player/CartonBox.h"
#include "src/services/AdCardView.h"
#include "src/services/AdManager.h"
#include "src/ui/pfb_Result.h"
#include "tests/support/GameTestKit.h"

namespace {

// The tests below call this without an argument, so they share seed 7. The ad type stays at the
// kit's default, and the ad card test switches fakeAds off on its own copy.
testkit::GameOptions Returning(uint64_t seed = 7) {
  return {.seed = seed, .returning = testkit::Returning::Everything};
}

// An open stretch of the cage hall (24 by 22 m, 9 high): a monster at the west end, the player east.
const glm::vec3 kHallWest{-62.0f, 0.0f, -26.0f};
// Six metres from kHallWest along +x, with equal y and z. The Rivoz test relies on this when it
// compares facings with (1, 0, 0).
const glm::vec3 kHallEast{-56.0f, 0.0f, -26.0f};

// Picks the monsters whose dynamic type is T or derives from it, in list order. Being in
// listMonters is what counts, so a deactivated monster is returned too. Callers take .at(0), which
// throws on an empty result instead of reading past its end.
template <typename T>
std::vector<T*> All(GameManager* gm) {
  std::vector<T*> out;
  for (Monster* m : gm->listMonters) {
    if (auto* t = dynamic_cast<T*>(m)) out.push_back(t);
  }
  return out;
}

/// Every other monster of the level leaves, so only the one a test looks at acts.
void OnlyThis(GameManager* gm, const Monster* keep) {
  for (Monster* m : gm->listMonters) {
    // Deactivated monsters stay in listMonters, so its size does not change. The revive test
    // counts on that when it compares the sizes before and after.
    if (m != keep) m->gameObject()->SetActive(false);
  }
}

/// Stands `m` at `at`, turned towards `lookAt`, idle.
void Pose(Monster* m, const glm::vec3& at, const glm::vec3& lookAt) {
  m->transform()->SetPosition(at);
  // The target takes the monster's own height, so the body turns about the vertical axis and does
  // not tilt.
  m->transform()->LookAt(glm::vec3(lookAt.x, at.y, lookAt.z));
  // The state comes last because entering IDLE starts a rest. Waits in the tests are therefore
  // measured from the end of Pose.
  m->CURRENT_STATE(MONSTER_STATE::IDLE);
}

// Distance on the ground plane, with height ignored: (0, 0, 0) and (3, 9, 4) are 5 apart.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

/// Every end-of-attempt event, in order, while it lives.
struct EndEvents {
  EndEvents()
      : subscriptions{EventHandler::RegisterEvent(EventID::m_end_state, this, &EndEvents::OnEndState),
                      EventHandler::RegisterEvent(EventID::m_end_game, this, &EndEvents::OnEndGame),
                      EventHandler::RegisterEvent(EventID::m_player_arrested, this, &EndEvents::OnArrested)} {
  }
  // The handlers are registered with this object's address, so a copy would hold subscriptions
  // that still report to the first one.
  EndEvents(const EndEvents&) = delete;
  EndEvents& operator=(const EndEvents&) = delete;
  // Any state other than WIN is recorded as "lose".
  void OnEndState(END_STATE s) { order.push_back(s == END_STATE::WIN ? "win" : "lose"); }
  void OnEndGame() { order.push_back("end_game"); }
  void OnArrested(Monster* m) {
    order.push_back("arrested");
    catchers.push_back(m);
  }
  std::array<EventSubscription, 3> subscriptions;
  std::vector<std::string> order;
  std::vector<Monster*> catchers;
};

/// Presses the box button and waits until the box is on (or off).
bool SetBoxed(testkit::Game& g, bool on) {
  CartonBox* box = CartonBox::Existing();
  if (!box) return false;
  // The button toggles the box, so it is tapped only when the state differs from the wanted one.
  // Tapping a player who is already boxed would take the box off.
  if (box->isBox != on && !g.Tap("btnBoxing")) return false;
  // Waiting for isDoAnim as well keeps the caller from going on halfway through the animation. The
  // result is false if that takes more than 4 seconds.
  return g.RunUntil([&] { return box->isBox == on && !box->isDoAnim; }, 4.0f);
}

// ---------------------------------------------------------------- sight, the box and catches

TEST(Monsters, HidingBeforeBeingSeenPassesABlueWhileABlueThatSawThePlayerCatchesThemInTheBox) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  Blue* blue = All<Blue>(g.gm()).at(0);
  OnlyThis(g.gm(), blue);
  EndEvents ends;
  g.player()->transform()->SetPosition(kHallEast);
  // The box goes on before the Blue is posed facing the player. In the other order the Blue could
  // notice the player first, which is the second half of this test.
  ASSERT_TRUE(SetBoxed(g, true));
  Pose(blue, kHallWest, kHallEast);
  g.Seconds(0.5f);
  EXPECT_TRUE(blue->FieldOfView->Sees(g.player()->transform()));  // in the cone, in the open
  // Sees() is true while isSmart stays false, so the box does not change the field of view itself.
  // It keeps what is seen from turning into a chase.
  EXPECT_FALSE(blue->isSmart);                                    // but boxed: unnoticed
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::IDLE);
  // Right through its catch volume.
  g.StandOn(blue->transform()->position() + blue->transform()->forward() * 0.4f);
  g.Seconds(0.5f);
  EXPECT_TRUE(ends.order.empty());
  EXPECT_EQ(g.player()->STATE(), PlayerController::PLAYER_STATE::DEFAULT);

  // Out of the box in its sight: it screams and runs; back in the box does not save the player.
  const int witness = g.Played(SoundManager::MONSTER_WITNESS);
  g.player()->transform()->SetPosition(kHallEast);
  Pose(blue, kHallWest, kHallEast);
  ASSERT_TRUE(SetBoxed(g, false));
  ASSERT_TRUE(g.RunUntil([&] { return blue->isSmart; }, 1.0f));
  // isSmart marks a Blue that has noticed the player by sight. The failed-minigame test checks the
  // opposite case, a Blue running with isSmart still false.
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::RUNNING);
  EXPECT_FLOAT_EQ(blue->navMeshAgent->speed(), Blue::kRunSpeed);
  EXPECT_EQ(g.Played(SoundManager::MONSTER_WITNESS), witness + 1);
  // The result is not checked, because the catch may come while the box is still going on. What
  // matters is that the attempt ends all the same.
  SetBoxed(g, true);
  ASSERT_TRUE(g.RunUntil([&] { return !ends.order.empty(); }, 8.0f));
  // A Blue ends the attempt first and reports the arrest last. A Green reports the arrest first,
  // as the catch view test shows, so a listener cannot rely on one order for both.
  EXPECT_EQ(ends.order, (std::vector<std::string>{"lose", "end_game", "arrested"}));
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::CATCH);
  EXPECT_FALSE(blue->NavMeshAgentEnabled());
}

TEST(Monsters, TwoBluesMeetingThePlayerInOneFrameEndTheAttemptOnce) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(7));
  std::vector<Blue*> blues = All<Blue>(g.gm());
  // The size is asserted before blues[0] and blues[1] are used, and two catchers are what the
  // expected event list is built on.
  ASSERT_EQ(blues.size(), 2u);
  EndEvents ends;
  g.player()->transform()->SetPosition(kHallEast);
  // The Blues stand 0.8 m to either side of the player, both facing inwards, so neither has a head
  // start.
  Pose(blues[0], kHallEast + glm::vec3(-0.8f, 0, 0), kHallEast);
  Pose(blues[1], kHallEast + glm::vec3(0.8f, 0, 0), kHallEast);
  g.Step(2);
  // Both Blues report an arrest, but "lose" and "end_game" appear once: the second catch must not
  // end an attempt that is already over.
  EXPECT_EQ(ends.order, (std::vector<std::string>{"lose", "end_game", "arrested", "arrested"}));
  EXPECT_EQ(blues[0]->CURRENT_STATE(), MONSTER_STATE::CATCH);
  EXPECT_EQ(blues[1]->CURRENT_STATE(), MONSTER_STATE::CATCH);
  EXPECT_EQ(g.state(), GAME_STATE::DEFAULT);
}

TEST(Monsters, ACatchIsShownFromTheCatchersDeathViewThenTheLossScreenAndAReviveSpawnsAnew) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(8));  // a Green and a Blue
  Green* green = All<Green>(g.gm()).at(0);
  OnlyThis(g.gm(), green);
  EndEvents ends;
  g.player()->transform()->SetPosition(kHallEast);
  ASSERT_TRUE(SetBoxed(g, true));  // the box does not help against a Green
  Pose(green, kHallEast + glm::vec3(-0.5f, 0, 0), kHallEast);
  g.Step(2);
  // The arrest comes before the loss here, the reverse of a Blue's catch.
  EXPECT_EQ(ends.order, (std::vector<std::string>{"arrested", "lose", "end_game"}));
  CameraController* cam = CameraController::Existing();
  // With the brain off, nothing moves the camera away from the catcher's DeadView, where it must
  // sit to within a millimetre. The revive has to switch the brain on again.
  EXPECT_FALSE(cam->brainEnabled());
  EXPECT_LT(glm::length(cam->transform()->position() - green->DeadView->position()), 1e-3f);
  EXPECT_EQ(g.Played(SoundManager::DEAD_BY_GREEN), 1);
  // The loss leaves the Orange countdown at its idle value, the same one it holds while a flame
  // line is laid.
  EXPECT_FLOAT_EQ(g.gm()->timeToActiveOrange, GameManager::kOrangeIdleTime);
  g.Seconds(1.5f);
  EXPECT_TRUE(g.ui()->pfb_Result->gameObject()->activeInHierarchy());

  // The count includes the Blue that OnlyThis deactivated. After the revive every listed monster
  // must be active, so a revive that merely kept the old set as it was would fail.
  const size_t monsters = g.gm()->listMonters.size();
  g.ui()->pfb_Result->OnRevive();
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 10.0f));
  EXPECT_EQ(g.gm()->listMonters.size(), monsters);
  for (Monster* m : g.gm()->listMonters) {
    EXPECT_TRUE(m->gameObject()->activeInHierarchy());
    EXPECT_NE(m->CURRENT_STATE(), MONSTER_STATE::CATCH);
  }
  EXPECT_EQ(g.player()->STATE(), PlayerController::PLAYER_STATE::DEFAULT);
  EXPECT_TRUE(cam->brainEnabled());
}

// ---------------------------------------------------------------- placements and alarms

TEST(Monsters, Level4sBlueStartsByTheCageWalksAfterAFifthOfASecondAndHeadsForRoom9) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(4));
  Blue* blue = All<Blue>(g.gm()).at(0);
  EXPECT_LT(Flat(blue->position(), Blue::kLevel4Start), 0.3f);
  EXPECT_TRUE(blue->isInCage);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::IDLE);
  // Just past the fifth of a second after which the Blue leaves its cage state, so both checks
  // below fall after the change.
  g.Seconds(0.25f);
  EXPECT_FALSE(blue->isInCage);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::WALKING);
  g.Seconds(0.25f);
  const auto& room9 = g.map()->GetRoomById(9)->ListBluePos;
  // The comparison is exact, so the target must be one of room 9's positions taken over unchanged,
  // not a point near one.
  EXPECT_NE(std::find(room9.begin(), room9.end(), blue->TargetPosition), room9.end());
}

TEST(Monsters, AFailedMinigameSendsEveryBlueRunningAtThePlayerWithAScream) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(7));
  g.Step(1);  // the Blues listen from their first frame
  const int witness = g.Played(SoundManager::MONSTER_WITNESS);
  g.player()->transform()->SetPosition(kHallEast);
  // No frame runs between the event and the checks, so the Blues have to react inside
  // ExecuteEvent. This also lets the target be compared exactly with the position the player was
  // just given.
  EventHandler::ExecuteEvent(EventID::m_failed_minigame);
  for (Blue* blue : All<Blue>(g.gm())) {
    EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::RUNNING);
    EXPECT_EQ(blue->TargetPosition, kHallEast);
    EXPECT_FALSE(blue->isSmart);  // sent, not seeing
  }
  // One scream for each of level 7's two Blues.
  EXPECT_EQ(g.Played(SoundManager::MONSTER_WITNESS), witness + 2);
  g.Seconds(1.0f);
  for (Blue* blue : All<Blue>(g.gm())) EXPECT_FLOAT_EQ(blue->navMeshAgent->speed(), Blue::kRunSpeed);
}

TEST(Monsters, OnceTheAttemptHasEndedNothingSensesOrMovesAndTheWaitingSceneHasNoMonsters) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(8));
  Blue* blue = All<Blue>(g.gm()).at(0);
  Green* green = All<Green>(g.gm()).at(0);
  g.player()->transform()->SetPosition(kHallEast);
  // The state is set directly, without an end event, so the checks below show that leaving RUNNING
  // is enough to stop the monsters.
  g.gm()->GAMESTATE(GAME_STATE::DEFAULT);
  // The player is unboxed and straight ahead, the setup in which a Blue gives chase during play.
  // Only the game state holds it back here.
  Pose(blue, kHallWest, kHallEast);
  green->CURRENT_STATE(MONSTER_STATE::WALKING);
  const glm::vec3 greenAt = green->position();
  g.Seconds(2.0f);
  EXPECT_FALSE(blue->isSmart);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::IDLE);
  EXPECT_LT(Flat(blue->position(), kHallWest), 0.05f);
  EXPECT_LT(Flat(green->position(), greenAt), 0.05f);  // walking, but not steered

  // Level 8's own return shows the Green review; the next level has none.
  g.data()->CurrentLevel(9);
  g.gm()->BackToWaitingScene();
  ASSERT_TRUE(g.RunUntil([&] { return g.gm()->listMonters.empty(); }, 5.0f));
  std::vector<Monster*> shown;
  // The search goes through the scene itself, so it also finds a monster on show that was never
  // put in listMonters.
  g.engine().scene().FindObjectsOfType<Monster>(shown);
  EXPECT_TRUE(shown.empty());
}

TEST(Monsters, AWinDeactivatesEveryMonsterWhileALossLeavesThemInPlace) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(10));  // two Blues and a Green
  // A copy of the list, so the pointers can still be checked whatever the manager does to its own
  // list on a win.
  const std::vector<Monster*> monsters = g.gm()->listMonters;
  ASSERT_EQ(monsters.size(), 3u);
  // LOSE is sent before WIN because a win deactivates the monsters, after which the loss could no
  // longer be told apart.
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
  for (Monster* m : monsters) EXPECT_TRUE(m->gameObject()->activeInHierarchy());
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::WIN);
  for (Monster* m : monsters) EXPECT_FALSE(m->gameObject()->activeInHierarchy());
}

// ---------------------------------------------------------------- clocks

TEST(Monsters, DuringPauseNoStateRunsButUnscaledPausesStillEnd) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  Blue* blue = All<Blue>(g.gm()).at(0);
  OnlyThis(g.gm(), blue);
  // Seen from the Blue, the player is 6 m ahead and 12 m to the side, about 63 degrees off its
  // facing, so that a chase does not replace the walk.
  g.player()->transform()->SetPosition(kHallEast + glm::vec3(0, 0, 12));
  Pose(blue, kHallWest, kHallEast);  // a 5-second pause on unscaled time
  g.gm()->GAMESTATE(GAME_STATE::PAUSE);
  // The time scale is set apart from the PAUSE state. Scaled time stands still while g.Seconds
  // goes on feeding real time, and 5.5 seconds of that outlast the 5-second rest.
  g.engine().time().timeScale = 0.0f;
  g.Seconds(5.5f);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::WALKING);  // the pause ended on real time
  EXPECT_LT(Flat(blue->position(), kHallWest), 0.05f);       // but nothing walked
  g.engine().time().timeScale = 1.0f;
  g.gm()->GAMESTATE(GAME_STATE::RUNNING);
  g.Seconds(1.0f);
  EXPECT_GT(Flat(blue->position(), kHallWest), 0.5f);
}

TEST(Monsters, TheOrangeTimetableLineThenRunnerThenCircuitThenWatchThenGoneAndAgain) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(12));  // an Orange and a Green
  Orange* orange = All<Orange>(g.gm()).at(0);
  // The Greens are switched off so that they cannot catch the player during the minutes this test
  // runs.
  for (Green* green : All<Green>(g.gm())) green->gameObject()->SetActive(false);
  EXPECT_FALSE(orange->gameObject()->activeInHierarchy());
  engine::Scene& scene = g.engine().scene();
  const double start = g.engine().time().time;
  auto since = [&](double t0) { return g.engine().time().time - t0; };
  // The 95 seconds are only an upper bound for the wait. The check that follows narrows the moment
  // to within 0.1 s of 90.
  ASSERT_TRUE(g.RunUntil([&] { return scene.FindObjectOfType<Flame_Line>() != nullptr; }, 95.0f));
  EXPECT_NEAR(since(start), 90.0, 0.1);  // 90 seconds of RUNNING
  Flame_Line* line = scene.FindObjectOfType<Flame_Line>();
  EXPECT_TRUE(line->LineFlame->activeInHierarchy());
  EXPECT_FALSE(line->LineSpectrum->activeInHierarchy());
  // The countdown rests at its idle value while the line and the runner are out, and starts again
  // only when the Orange has gone.
  EXPECT_FLOAT_EQ(g.gm()->timeToActiveOrange, GameManager::kOrangeIdleTime);
  const double laid = g.engine().time().time;
  ASSERT_TRUE(g.RunUntil([&] { return orange->gameObject()->activeInHierarchy(); }, 12.0f));
  EXPECT_NEAR(since(laid), 10.0, 0.1);  // then 10 seconds
  EXPECT_EQ(orange->_TYPE, MONSTER_TYPE::ORANGE);
  EXPECT_EQ(orange->CURRENT_STATE(), MONSTER_STATE::RUNNING);
  EXPECT_LT(Flat(orange->position(), orange->DestinationList[0]), 0.5f);
  // The whole circuit, then the watch at its end.
  ASSERT_TRUE(g.RunUntil([&] { return orange->CURRENT_STATE() == MONSTER_STATE::IDLE; }, 150.0f));
  EXPECT_TRUE(orange->CircuitFinished());
  g.Seconds(5.5f);
  EXPECT_TRUE(orange->gameObject()->activeInHierarchy());
  g.Seconds(1.0f);
  // Still there after 5.5 seconds and gone after 6.5, so the watch ends between the two.
  EXPECT_FALSE(orange->gameObject()->activeInHierarchy());
  EXPECT_FALSE(line->gameObject()->activeInHierarchy());
  EXPECT_NEAR(g.gm()->timeToActiveOrange, GameManager::kOrangeStartTime, 1.0f);
  // The same line object has to become active again, so the second round reuses it. The bound
  // leaves a small margin over another 90 seconds.
  ASSERT_TRUE(g.RunUntil([&] { return line->gameObject()->activeInHierarchy(); }, 92.0f));
}

TEST(Monsters, TheOrangeCountdownWaitsUnderAnAdCardAndInThePauseMenu) {
  testkit::GameOptions o = Returning();
  o.fakeAds = false;  // the game's own full-screen cards, which freeze play
  testkit::Game g(o);
  ASSERT_TRUE(g.StartLevel(12));  // an Orange and a Green
  for (Green* green : All<Green>(g.gm())) green->gameObject()->SetActive(false);
  AdManager* ads = AdManager::Existing();
  ASSERT_TRUE(g.RunUntil([&] { return ads->IsInterstitialReady(); }, 30.0f));
  g.Seconds(2.5f);
  const float before = g.gm()->timeToActiveOrange;
  // Without this check, a countdown that never started would also pass the equality under the
  // card.
  ASSERT_LT(before, GameManager::kOrangeStartTime);  // it counts in play
  ads->ShowInterstitial();
  g.Step(2);
  ASSERT_TRUE(g.Visible(AdCardView::kRootName));
  // The game state stays RUNNING under the card, so the countdown cannot depend on the state
  // alone. The pause menu below covers the case where the state changes too.
  ASSERT_EQ(g.state(), GAME_STATE::RUNNING);
  g.Seconds(20.0f);  // real seconds under the card
  EXPECT_FLOAT_EQ(g.gm()->timeToActiveOrange, before);
  ASSERT_TRUE(g.CloseAdCard());
  g.Seconds(3.0f);
  // Accepts between 2 and 4 seconds of counting for the 3 seconds played. The 20 seconds spent
  // under the card must not be caught up.
  EXPECT_NEAR(g.gm()->timeToActiveOrange, before - 3.0f, 1.0f);

  // The pause menu (PAUSE) stops it as well.
  const float paused = g.gm()->timeToActiveOrange;
  g.gm()->GAMESTATE(GAME_STATE::PAUSE);
  g.engine().time().timeScale = 0.0f;
  g.Seconds(10.0f);
  EXPECT_FLOAT_EQ(g.gm()->timeToActiveOrange, paused);
  g.engine().time().timeScale = 1.0f;
  g.gm()->GAMESTATE(GAME_STATE::RUNNING);
  // Ninety seconds of play in all lay the line, however long the card and the menu took.
  engine::Scene& scene = g.engine().scene();
  ASSERT_TRUE(g.RunUntil([&] { return scene.FindObjectOfType<Flame_Line>() != nullptr; }, 95.0f));
}

TEST(Monsters, AGreenRestsTenToTwentyNineSecondsScreamsEveryFifteenAndCreeps) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(8));
  Green* green = All<Green>(g.gm()).at(0);
  OnlyThis(g.gm(), green);
  g.player()->transform()->SetPosition(kHallEast + glm::vec3(0, 0, 12));
  const engine::NullAudioDevice* audio = g.host->recordingAudio();
  // Screams are counted from this baseline, so one played during loading does not matter.
  const int screams = audio->CountPlayed("monster_scream");
  EXPECT_FLOAT_EQ(green->navMeshAgent->speed(), Green::kWalkSpeed);
  g.Seconds(45.5f);  // screams at 15, 30 and 45 s after its activation
  EXPECT_EQ(audio->CountPlayed("monster_scream") - screams, 3);
  std::vector<int> rests;
  for (int i = 0; i < 40; ++i) {
    // Passing through WALKING makes each IDLE a fresh entry, which draws a new rest. Forty draws
    // test the bounds on many values instead of one.
    green->CURRENT_STATE(MONSTER_STATE::WALKING);
    green->CURRENT_STATE(MONSTER_STATE::IDLE);
    rests.push_back(green->lastRest());
  }
  EXPECT_EQ(*std::min_element(rests.begin(), rests.end()) >= Green::kRestMin, true);
  EXPECT_EQ(*std::max_element(rests.begin(), rests.end()) <= Green::kRestMax, true);
  EXPECT_FLOAT_EQ(green->navMeshAgent->speed(), Green::kIdleSpeed);
  // Every rest drawn above ends on its own (they stack); then one rest alone.
  g.Seconds(30.0f);
  // The 30 seconds just waited are longer than the longest rest of 29, so none of the rests drawn
  // in the loop can end the one that starts here.
  green->CURRENT_STATE(MONSTER_STATE::WALKING);
  green->CURRENT_STATE(MONSTER_STATE::IDLE);
  const int rest = green->lastRest();
  // The two checks sit half a second either side of the drawn time: for a rest of 17, the Green is
  // still idle at 16.5 s and walking at 17.5 s.
  g.Seconds(static_cast<float>(rest) - 0.5f);
  EXPECT_EQ(green->CURRENT_STATE(), MONSTER_STATE::IDLE);
  g.Seconds(1.0f);
  EXPECT_EQ(green->CURRENT_STATE(), MONSTER_STATE::WALKING);
}

TEST(Monsters, ARivozThatFirstSeesThePlayerBehindItTurnsBeforeItChases) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  Blue* blue = All<Blue>(g.gm()).at(0);
  OnlyThis(g.gm(), blue);
  blue->ChangeSkinByType(MONSTER_TYPE::RIVOZ);
  EXPECT_EQ(blue->randomSkinCoeff, 3);
  g.player()->transform()->SetPosition(kHallEast);
  // The look target lies 5 m further west, so the Blue faces -x with the player 6 m behind its
  // back.
  Pose(blue, kHallWest, kHallWest - glm::vec3(5, 0, 0));  // facing away from the player
  // Seen once already (the list is sticky), now behind it and out of the box.
  blue->FieldOfView->visibleTargets.push_back(g.player()->transform());
  g.Step(1);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::TURN);
  EXPECT_FALSE(blue->NavMeshAgentEnabled());
  // A dot product of -1 is exactly opposite, and -0.99 allows about 8 degrees. The body has not
  // turned yet although the state is already TURN.
  EXPECT_LT(glm::dot(blue->transform()->forward(), glm::vec3(1, 0, 0)), -0.99f);  // straight away
  const glm::vec3 at = blue->position();
  // 1.4 s is still inside the 1.6 s clip. The further 0.4 s brings the total to 1.8 s, past its
  // end.
  g.Seconds(1.4f);
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::TURN);
  EXPECT_LT(Flat(blue->position(), at), 0.01f);
  g.Seconds(0.4f);  // the turn clip is 1.6 s long
  EXPECT_EQ(blue->CURRENT_STATE(), MONSTER_STATE::RUNNING);
  EXPECT_EQ(blue->Player, g.player()->transform());
  // More than 0.9 means within about 26 degrees of +x, so the Blue has come round to face the
  // player.
  EXPECT_GT(glm::dot(blue->transform()->forward(), glm::vec3(1, 0, 0)), 0.9f);
}

// ---------------------------------------------------------------- bad input

TEST(Monsters, BadMonsterDataIsLoggedAndTheLevelGoesOnWithoutThatMonster) {
  testkit::Game g(Returning());
  ASSERT_TRUE(g.StartLevel(5));
  GameManager* gm = g.gm();
  // A copy of the level's record. The manager is pointed at it, so the cases can swap the monster
  // list without changing the loaded configuration.
  LevelConfig::Data record = *gm->_CurrentData;
  gm->_CurrentData = &record;
  // One kind of bad data: a label for the trace, the monsters to ask for, the damage done to the
  // map, and a piece of the message that must be logged.
  struct Case {
    const char* what;
    std::vector<MONSTER_TYPE> monsters;
    std::function<void()> breakIt;
    const char* logged;
  };
  MapController* map = g.map();
  // Intact copies of the circuit and the rooms. Each case puts them back before doing its own
  // damage, so the damage does not add up.
  const std::vector<glm::vec3> circuit = map->OrangeCircuit;
  const std::vector<Data_Room> rooms = map->ListCurrentRooms;
  const Case cases[] = {
      {"unknown kind", {static_cast<MONSTER_TYPE>(-3), MONSTER_TYPE::BLUE}, [] {}, "unknown monster kind -3"},
      {"no circuit",
       {MONSTER_TYPE::ORANGE, MONSTER_TYPE::BLUE},
       [map] { map->OrangeCircuit.clear(); },
       "no Orange circuit"},
      {"no monster positions",
       {MONSTER_TYPE::GREEN, MONSTER_TYPE::BLUE},
       [map] {
         for (Data_Room& r : map->ListCurrentRooms) {
           // Room 1 keeps its positions because the player is placed there below. Every other room
           // is left with none to offer.
           if (r.Id_Room != 1) r.ListBluePos.clear();
         }
       },
       "has no monster positions"},
      {"every room close", {MONSTER_TYPE::SEEK}, [map] { map->ListCurrentRooms.resize(3); }, "within 3 ids"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: remove the last case's monsters, restore the map, break it, then load.
    // Restoring after breakIt would undo the damage under test.
    gm->DeactiveMonters();
    map->OrangeCircuit = circuit;
    map->ListCurrentRooms = rooms;
    g.player()->CurrentRoom.Id_Room = 1;
    c.breakIt();
    record.ListMonster = c.monsters;
    // Opened after the setup, right before loading, so messages from the preparation cannot
    // satisfy the check.
    testkit::LogCapture log;
    gm->LoadMonsters();
    EXPECT_TRUE(log.Contains(c.logged));
    g.Step(2);
    EXPECT_EQ(g.state(), GAME_STATE::RUNNING);
  }
  // The pool without the body's template.
  gm->DeactiveMonters();
  map->ListCurrentRooms = rooms;
  // Both sources of a Green body are cut off: new ones by a template name that does not exist, and
  // pooled ones by renaming them in the next loop.
  for (auto& entry : g.pool()->itemsToPool) {
    if (entry.name == "Green") entry.poolObject = "NoSuchTemplate";
  }
  for (const auto& weak : g.pool()->pooledObjects) {
    if (weak.get() && weak.get()->name() == "Green") weak.get()->SetName("Green (retired)");
  }
  // A FIGURE uses the "Green" body, as the expected message shows, so it fails without that
  // template while the Blue after it in the list does not.
  record.ListMonster = {MONSTER_TYPE::FIGURE, MONSTER_TYPE::BLUE};
  testkit::LogCapture log;
  gm->LoadMonsters();
  EXPECT_TRUE(log.Contains("no \"Green\" template"));
  // The FIGURE leaves no entry behind, not even a null one, and loading carries on to the Blue.
  // The size is asserted before element 0 is read.
  ASSERT_EQ(gm->listMonters.size(), 1u);
  EXPECT_NE(dynamic_cast<Blue*>(gm->listMonters[0]), nullptr);
}

}  // namespace
