// The level timer's display and stop rules, and the Orange countdown's operations.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "src/game/TimeController.h"
#include "tests/support/GameTestKit.h"

namespace {

// Records each end state announced while it lives. The subscription is declared after the list, so
// it is created last and destroyed first, and the list exists for as long as the subscription
// does. Copying is disabled because the registration holds this object's address.
struct EndStates {
  EndStates() : subscription_(EventHandler::RegisterEvent(EventID::m_end_state, this, &EndStates::On)) {}
  EndStates(const EndStates&) = delete;
  EndStates& operator=(const EndStates&) = delete;
  void On(END_STATE s) { states.push_back(s); }
  std::vector<END_STATE> states;
  EventSubscription subscription_;
};

class LevelTimerTest : public testkit::LevelWorld {
 protected:
  void SetUp() override {
    WithController({testkit::MakeRoom(1, {{0, 0.5f, 0}}, {{0, 0, 0}})});
    holder = eng.scene().CreateGameObject("LevelTime_Txt");
    // Hidden before the timer is added, so that the timer is first enabled by a test, once its
    // text field and the level record are in place.
    holder->SetActive(false);
    text = holder->AddComponent<engine::Text>();
    timer = holder->AddComponent<TimeController>();
    timer->TimeLevel_Txt = text;
  }
  // Restarts the timer with a new limit. The record is set first because enabling reads it, and
  // hiding first makes the activation a real change even when the holder was already visible.
  void Show(int seconds) {
    record.Time = seconds;
    gm->_CurrentData = &record;
    holder->SetActive(false);
    holder->SetActive(true);
  }
  LevelConfig::Data record;
  engine::GameObject* holder = nullptr;
  engine::Text* text = nullptr;
  TimeController* timer = nullptr;
};

TEST_F(LevelTimerTest, DisplaysMinutesAndSecondsOrNoLimit) {
  // 5000 is the largest limit shown as a time: 83 * 60 = 4980, plus 20. From 5001 on, the display
  // reads as no limit. No frame is stepped, so the text must be written on enabling.
  const std::pair<int, const char*> cases[] = {{600, "10 : 00"}, {599, "09 : 59"},  {65, "01 : 05"},
                                               {5, "00 : 05"},   {5000, "83 : 20"}, {5001, "--:--"}};
  for (const auto& [seconds, shown] : cases) {
    Show(seconds);
    EXPECT_EQ(text->text(), shown) << seconds;
  }
}

TEST_F(LevelTimerTest, CountsOnlyWhileRunningAndEndsTheAttemptAtZero) {
  EndStates ends;
  gm->m_game_state = GAME_STATE::RUNNING;
  Show(5);
  // The extra 0.05 s carries the run safely past the second tick: 5 - 2 = 3.
  Seconds(2.05f);
  EXPECT_EQ(timer->time, 3);
  EXPECT_EQ(text->text(), "00 : 03");
  gm->m_game_state = GAME_STATE::PAUSE;
  Seconds(3.0f);
  EXPECT_EQ(timer->time, 3);
  gm->m_game_state = GAME_STATE::RUNNING;
  // The state stays RUNNING here, so this checks the time scale separately from the PAUSE check
  // above.
  eng.time().timeScale = 0.0f;  // the settings panel's pause stops game time too
  Seconds(3.0f);
  EXPECT_EQ(timer->time, 3);
  eng.time().timeScale = 1.0f;
  EXPECT_TRUE(ends.states.empty());
  Seconds(3.1f);
  EXPECT_EQ(ends.states, (std::vector<END_STATE>{END_STATE::LOSE}));
  EXPECT_EQ(gm->GAMESTATE(), GAME_STATE::DEFAULT);  // the controller's handler
}

TEST_F(LevelTimerTest, ZeroEndsAtOnceNoLimitNeverAndEnablingRestartsTheCount) {
  EndStates ends;
  gm->m_game_state = GAME_STATE::RUNNING;
  Show(0);
  EXPECT_EQ(ends.states.size(), 1u);
  // The end of the attempt moved the controller out of RUNNING. Without setting it back, the
  // no-limit timer would stay idle because of the state, and the check would prove nothing.
  gm->m_game_state = GAME_STATE::RUNNING;
  Show(5001);
  Seconds(20.0f);
  EXPECT_EQ(ends.states.size(), 1u);
  EXPECT_EQ(text->text(), "--:--");
  Show(100);
  Seconds(10.05f);
  EXPECT_EQ(timer->time, 90);
  Show(100);
  EXPECT_EQ(timer->time, 100);
  Seconds(1.05f);
  EXPECT_EQ(timer->time, 99);  // one count: the earlier routine stopped with the hiding
}

TEST_F(LevelTimerTest, WithoutALevelRecordNothingCounts) {
  EndStates ends;
  gm->_CurrentData = nullptr;
  // Activated directly, because Show would install a level record.
  holder->SetActive(true);
  Seconds(2.0f);
  EXPECT_TRUE(ends.states.empty());
  EXPECT_EQ(text->text(), "--:--");
}

class OrangeTimerTest : public testkit::LevelWorld {
 protected:
  void SetUp() override { WithController({testkit::MakeRoom(1, {{0, 0.5f, 0}}, {{0, 0, 0}})}); }
  void Monsters(std::vector<MONSTER_TYPE> list) {
    record.ListMonster = std::move(list);
    gm->_CurrentData = &record;
    gm->LoadMonsters();
  }
  LevelConfig::Data record;
};

TEST_F(OrangeTimerTest, RunsOnlyWithAnOrangeBodyAndCountsRunningSecondsOfPlay) {
  Monsters({MONSTER_TYPE::BLUE, MONSTER_TYPE::GREEN});
  EXPECT_FALSE(eng.timers().IsPending(gm->OrangeTimeTween));
  // GLITCH alone starts the countdown, so it counts as an Orange body just as ORANGE does, while
  // BLUE and GREEN do not.
  Monsters({MONSTER_TYPE::GLITCH});
  EXPECT_TRUE(eng.timers().IsPending(gm->OrangeTimeTween));
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, GameManager::kOrangeStartTime);
  gm->m_game_state = GAME_STATE::DEFAULT;
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, 90.0f);  // ticks outside RUNNING change nothing
  gm->m_game_state = GAME_STATE::RUNNING;
  eng.time().timeScale = 0.5f;  // real seconds: a slowed game does not slow the countdown
  Seconds(40.0f);
  // 90 - 40 = 50 although game time ran at half speed; counting game time would have left 70.
  EXPECT_NEAR(gm->timeToActiveOrange, 50.0f, 0.01f);
  eng.time().timeScale = 0.0f;  // frozen (an ad card in RUNNING): nothing counts
  Seconds(30.0f);
  EXPECT_NEAR(gm->timeToActiveOrange, 50.0f, 0.01f);
  eng.time().timeScale = 1.0f;
  Seconds(49.0f);
  EXPECT_NEAR(gm->timeToActiveOrange, 1.0f, 0.01f);
  Seconds(1.0f);
  // The last second does not leave the value at zero: on expiry it is set to the idle constant.
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, GameManager::kOrangeIdleTime);
}

TEST_F(OrangeTimerTest, ASecondOrangeReplacesTheFirstAndReviewActsOnlyInReview) {
  Monsters({MONSTER_TYPE::ORANGE, MONSTER_TYPE::GLITCH});
  // Two Orange bodies were loaded, and this is the handle that remained after both. Starting the
  // countdown once more must cancel it, so that two never run together.
  const engine::TimerHandle second = gm->OrangeTimeTween;
  gm->SetTimeToActiveOrange(MONSTER_TYPE::ORANGE);
  EXPECT_FALSE(eng.timers().IsPending(second));
  gm->m_game_state = GAME_STATE::RUNNING;
  gm->ReviewOrange(MONSTER_TYPE::ORANGE);
  Seconds(1.5f);
  // The value is 0, not about 88, so the call has already displaced the 90-second countdown; only
  // the step to the idle value waits for INREVIEW.
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, 0.0f);  // not INREVIEW: nothing
  gm->m_game_state = GAME_STATE::INREVIEW;
  gm->ReviewOrange(MONSTER_TYPE::ORANGE);
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, GameManager::kOrangeIdleTime);
  EXPECT_FALSE(eng.timers().IsPending(gm->OrangeTimeTween));
}

}  // namespace
