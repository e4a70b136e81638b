// Clocks, routines, delayed calls and tweens under the virtual frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Engine.h"

using namespace engine;

namespace {

// Steps the engine by exact numbers of virtual frames and checks what routines, timed calls and
// tweens have done by then. This component's coroutines append words to a log, so its order shows
// when each one started, paused and resumed. The fixture gives each test a fresh engine with one
// object carrying the component. A test starts some work, changes the time scale or the object,
// steps frames, then reads the log or local variables that callbacks and tweens write to.
class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine WaitGame(float s) {
    log.push_back("begin");
    co_await Wait(s);
    log.push_back("game");
  }
  // Logs nothing before the wait, so a lone "begin" in the log comes from WaitGame.
  Routine WaitReal(float s) {
    co_await WaitRealtime(s);
    log.push_back("real");
  }
  Routine Child() {
    log.push_back("child-begin");
    co_await NextFrame();
    log.push_back("child-end");
  }
  Routine Parent() {
    co_await Child();
    log.push_back("parent-after");
    co_await Child();
    log.push_back("parent-done");
  }
  // The co_return is what makes this a coroutine; it ends without ever suspending.
  Routine Instant() { co_return; }
  Routine AwaitsInstant() {
    co_await Instant();
    log.push_back("went-on");
  }
};

struct TimeFixture : ::testing::Test {
  TimeFixture() {
    // A frame is 1/30 s, so 0.1 s is 3 frames, 0.5 s is 15 and 1 s is 30.
    engine.SetTargetFrameRate(30);
    go = engine.scene().CreateGameObject("runner");
    runner = go->AddComponent<Runner>();
  }
  Engine engine;
  GameObject* go;
  Runner* runner;
};

TEST_F(TimeFixture, GameWaitsStandStillAtTimeScaleZeroRealOnesRun) {
  runner->StartCoroutine(runner->WaitGame(1.0f));
  runner->StartCoroutine(runner->WaitReal(1.0f));
  // StartCoroutine runs the body up to its first wait, so "begin" is there before any frame.
  EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
  engine.time().timeScale = 0;
  // 2 s pass on the real clock, enough for the 1 s real wait, while the game clock stays at 0.
  engine.StepFrames(60);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real"}));
  EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
  engine.time().timeScale = 1;
  engine.StepFrames(29);
  EXPECT_EQ(runner->log.size(), 2u);
  engine.Step();  // exactly 30 frames of 1/30 s
  EXPECT_EQ(runner->log.back(), "game");
}

TEST_F(TimeFixture, RoutinesStopWhenObjectDeactivatedOrDestroyed) {
  runner->StartCoroutine(runner->WaitGame(0.1f));
  // Deactivation ends the routine for good. Ten frames would cover its 0.1 s wait, yet "game" is
  // never logged after reactivation.
  go->SetActive(false);
  go->SetActive(true);
  engine.StepFrames(10);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(engine.routines().count(), 0u);

  runner->StartCoroutine(runner->WaitGame(0.1f));
  engine.scene().Destroy(go);
  engine.StepFrames(10);
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(TimeFixture, NestedRoutinesResumeParentWhenChildEnds) {
  runner->StartCoroutine(runner->Parent());
  // The first "child-begin" is logged inside StartCoroutine. Each child waits for one frame, and
  // the parent starts the second child as soon as the first ends, so three frames cover both
  // waits.
  engine.StepFrames(3);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"child-begin", "child-end", "parent-after", "child-begin",
                                                   "child-end", "parent-done"}));
  runner->log.clear();
  runner->StartCoroutine(runner->AwaitsInstant());
  // No frame is stepped here: awaiting a routine that is already finished must not cost one.
  EXPECT_EQ(runner->log, (std::vector<std::string>{"went-on"}));
}

TEST_F(TimeFixture, DelayedAndRepeatingCallsOnBothClocksCancelByHandle) {
  int game = 0, real = 0, rep = 0;
  engine.timers().Delay(0.5f, [&] { ++game; });
  engine.timers().Delay(
      0.5f, [&] { ++real; }, Clock::Real);
  TimerHandle h = engine.timers().Repeat(
      0.1f, [&] { ++rep; }, Clock::Real);
  // Adds 100 so that a failed cancel shows: game would end at 101 instead of 1.
  TimerHandle cancelled = engine.timers().Delay(0.2f, [&] { game += 100; });
  engine.timers().Cancel(cancelled);
  engine.time().timeScale = 0;
  engine.StepFrames(15);  // 0.5 s real
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  // 0.1 s is 3 frames, so 15 frames give 5 calls.
  EXPECT_EQ(rep, 5);
  engine.timers().Cancel(h);
  engine.time().timeScale = 1;
  engine.StepFrames(15);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(rep, 5);
}

TEST_F(TimeFixture, TweenEasingLoopsAndCompletion) {
  float v = 0;
  bool done = false;
  engine.tweens().Float(&v, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  engine.StepFrames(15);
  EXPECT_NEAR(v, 5.0f, 1e-3f);
  engine.StepFrames(15);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_TRUE(done);

  // Default ease is out-quad: past the middle at half time.
  float q = 0;
  // Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75.
  engine.tweens().Float(&q, 1.0f, 1.0f);
  engine.StepFrames(15);
  EXPECT_NEAR(q, 0.75f, 1e-3f);

  // The expected value is where the last loop ends: Restart at the target, a second Yoyo loop back
  // at the start, and Incremental one full step further per loop, so 3 after three.
  struct Case {
    LoopType type;
    int loops;
    float expected;
  };
  for (const Case& c : {Case{LoopType::Restart, 2, 1.0f}, Case{LoopType::Yoyo, 2, 0.0f},
                        Case{LoopType::Incremental, 3, 3.0f}}) {
    float x = 0;
    engine.tweens().Float(&x, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    // Each 0.5 s loop takes 15 frames; two spare frames show that the value holds after the end.
    engine.StepFrames(15 * c.loops + 2);
    EXPECT_NEAR(x, c.expected, 1e-4f) << static_cast<int>(c.type);
  }

  float endless = 0;
  // A loop count of -1 never runs out: 300 frames are 20 loops and the tween is still active.
  TweenHandle h = engine.tweens().Float(&endless, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  engine.StepFrames(300);
  EXPECT_TRUE(engine.tweens().IsActive(h));
  engine.tweens().Kill(h);
  EXPECT_FALSE(engine.tweens().IsActive(h));
}

TEST_F(TimeFixture, TweenDelayRealClockKillByTargetAndComplete) {
  float a = 0, b = 0;
  engine.tweens().Float(&a, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  // SetUpdate(true) puts the tween on the real clock, so b finishes at time scale 0 while a's
  // delay does not even begin to run down.
  engine.tweens().Float(&b, 1.0f, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
  engine.time().timeScale = 0;
  engine.StepFrames(15);
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  engine.time().timeScale = 1;
  engine.StepFrames(15);
  EXPECT_FLOAT_EQ(a, 0.0f);  // delay consumed, not yet moved
  engine.StepFrames(8);
  EXPECT_GT(a, 0.0f);

  Transform* t = go->transform();
  bool completed = false;
  engine.tweens().Move(t, {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  // Passing true completes the tween before killing it: the transform jumps to the target and
  // OnComplete runs without a frame. The result counts the tweens killed.
  EXPECT_EQ(engine.tweens().KillTarget(t, true), 1);
  EXPECT_TRUE(completed);
  EXPECT_NEAR(t->position().x, 5.0f, 1e-5f);
}

TEST_F(TimeFixture, RotationTweensShortestWayAndBeyond360) {
  Transform* t = go->transform();
  t->SetEulerAngles({0, 350, 0});
  engine.tweens().Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  engine.StepFrames(15);
  // Half way the short way round is 0 degrees, not 180.
  float y = t->eulerAngles().y;
  // Rounding can leave the angle just on either side of the wrap, so both ends of the range pass.
  EXPECT_TRUE(y < 1e-2f || y > 360.0f - 1e-2f) << y;

  t->SetEulerAngles({0, 0, 0});
  float lastY = 0, turned = 0;
  // 720 degrees ends at the same orientation as 0, so the turn is summed frame by frame. A frame
  // turns 24 degrees, well under the 180 at which DeltaAngle could mistake the direction.
  engine.tweens().Rotate(t, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnUpdate([&] {
    float now = t->eulerAngles().y;
    turned += DeltaAngle(lastY, now);
    lastY = now;
  });
  engine.StepFrames(31);
  EXPECT_NEAR(turned, 720.0f, 1.0f);
}

TEST_F(TimeFixture, TweensOfDestroyedObjectAreKilled) {
  GameObject* other = engine.scene().CreateGameObject("x");
  TweenHandle h = engine.tweens().Move(other->transform(), {1, 1, 1}, 2.0f);
  engine.scene().Destroy(other);
  engine.Step();
  EXPECT_FALSE(engine.tweens().IsActive(h));
  engine.StepFrames(60);  // must not touch freed memory (sanitizer build)
}

}  // namespace
