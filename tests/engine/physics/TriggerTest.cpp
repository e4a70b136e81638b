// Trigger pairs: enter and leave, silent forgetting on disable/deactivate, and callbacks that change the
// world.
#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

using namespace engine;
using phystest::TriggerLog;
using Events = std::vector<std::string>;

namespace {

class TriggerTest : public phystest::PhysicsFixture {
 protected:
  /// A 2 m trigger cube at the origin and a 0.5 m sphere (no rigid body) at x = -4; both log.
  void SetUp() override {
    zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->AddComponent<TriggerLog>(&log);
    mover = Sphere("mover", {-4, 0, 0}, 0.5f);
    mover->AddComponent<TriggerLog>(&log);
  }
  void MoveTo(float x) {
    mover->transform()->SetPosition({x, 0, 0});
    eng.Step();
  }
  Events Take() {
    Events out = log;
    log.clear();
    return out;
  }
  GameObject* zone = nullptr;
  GameObject* mover = nullptr;
};

TEST_F(TriggerTest, WalkingThroughGivesOneEnterAndOneExitOnBothSides) {
  // Overlap lasts while the sphere (radius 0.5) is within 1.5 of the cube's centre on x.
  for (int i = 0; i <= 32; ++i) {
    const float x = -4.1f + 0.25f * static_cast<float>(i);
    MoveTo(x);
    Events got = Take();
    if (i == 11) {  // x = -1.35
      EXPECT_EQ(got, (Events{"zone enter mover", "mover enter zone"})) << "x=" << x;
    } else if (i == 23) {  // x = 1.65
      EXPECT_EQ(got, (Events{"zone exit mover", "mover exit zone"})) << "x=" << x;
    } else {
      EXPECT_TRUE(got.empty()) << "x=" << x << " got " << (got.empty() ? "" : got[0]);
    }
  }
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  // A 2 cm gap is not an overlap.
  MoveTo(-1.52f);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, SolidPairsAndSameObjectPairsAreNotTriggers) {
  Box("wall", {0, 0, 10}, {2, 2, 2})->AddComponent<TriggerLog>(&log);
  mover->transform()->SetPosition({0, 0, 10});  // inside the solid wall only
  eng.Step();
  EXPECT_TRUE(Take().empty());
  MoveTo(0.0f);
  EXPECT_EQ(Take(), (Events{"zone enter mover", "mover enter zone"}));
  // A second collider on the zone's own object never pairs with the zone's trigger.
  zone->AddComponent<SphereCollider>(0.3f);
  eng.Step();
  EXPECT_TRUE(Take().empty());
}

// Disabling either collider or deactivating either object while overlapping: no leave, ever;
// bringing it back while still overlapping: a fresh enter.
struct SilenceCase {
  const char* name;
  bool zoneSide;
  bool deactivate;
};

class TriggerSilenceTest : public TriggerTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(TriggerSilenceTest, OffSendsNoLeaveAndOnSendsEnterAgain) {
  const SilenceCase c = GetParam();
  GameObject* target = c.zoneSide ? zone : mover;
  auto set = [&](bool on) {
    if (c.deactivate) {
      target->SetActive(on);
    } else {
      target->GetComponent<Collider>()->SetEnabled(on);
    }
  };
  MoveTo(0.0f);
  ASSERT_EQ(Take().size(), 2u);
  set(false);
  eng.StepFrames(3);
  MoveTo(0.2f);
  EXPECT_TRUE(Take().empty()) << "a leave was sent after switching off";
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  set(true);
  eng.Step();
  EXPECT_EQ(Take(), (Events{"zone enter mover", "mover enter zone"}));
  MoveTo(4.0f);
  EXPECT_EQ(Take(), (Events{"zone exit mover", "mover exit zone"}));
  // Off and on again within one frame still counts as a fresh overlap.
  MoveTo(0.0f);
  ASSERT_EQ(Take().size(), 2u);
  set(false);
  set(true);
  eng.Step();
  EXPECT_EQ(Take(), (Events{"zone enter mover", "mover enter zone"}));
  MoveTo(4.0f);
  Take();
  // Switching off outside, moving in, switching on: the enter comes when it is back on.
  set(false);
  MoveTo(0.0f);
  EXPECT_TRUE(Take().empty());
  set(true);
  eng.Step();
  EXPECT_EQ(Take().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerSilenceTest,
                         ::testing::Values(SilenceCase{"DisableMoverCollider", false, false},
                                           SilenceCase{"DisableZoneCollider", true, false},
                                           SilenceCase{"DeactivateMover", false, true},
                                           SilenceCase{"DeactivateZone", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ParentDeactivationSilencesChildCollider) {
  GameObject* parent = eng.scene().CreateGameObject("parent");
  mover->transform()->SetParent(parent->transform());
  MoveTo(0.0f);
  ASSERT_EQ(Take().size(), 2u);
  parent->SetActive(false);
  MoveTo(4.0f);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  MoveTo(0.0f);
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(TriggerTest, TurningTriggerOffAndOnForgetsThePairWithoutLeave) {
  MoveTo(0.0f);
  ASSERT_EQ(Take().size(), 2u);
  zone->GetComponent<Collider>()->SetIsTrigger(false);
  eng.Step();
  EXPECT_TRUE(Take().empty());
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  eng.Step();
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(TriggerTest, PausedTimeDetectsNothing) {
  eng.time().timeScale = 0.0f;
  MoveTo(0.0f);
  EXPECT_TRUE(Take().empty());
  eng.time().timeScale = 1.0f;
  eng.Step();
  EXPECT_EQ(Take().size(), 2u);
}

class Deactivator : public Component {
 public:
  int calls = 0;
  void OnTriggerEnter(Collider*) override {
    ++calls;
    gameObject()->SetActive(false);
  }
};

TEST_F(TriggerTest, CallbackThatDeactivatesItsOwnObjectIsSafe) {
  // The mover's collider is older, so its side hears first. Then the trap's first component
  // deactivates the trap: the log after it hears nothing of the dead pair, and no leave follows.
  GameObject* trap = Box("trap", {10, 0, 0}, {2, 2, 2}, true);
  auto* d = trap->AddComponent<Deactivator>();
  trap->AddComponent<TriggerLog>(&log);
  MoveTo(10.0f);
  EXPECT_EQ(d->calls, 1);
  EXPECT_FALSE(trap->activeSelf());
  EXPECT_EQ(Take(), (Events{"mover enter trap"}));
  MoveTo(14.0f);
  EXPECT_TRUE(Take().empty());
  // Back on while the mover is inside again: a fresh enter (and a fresh deactivation).
  MoveTo(10.0f);
  trap->SetActive(true);
  eng.Step();
  EXPECT_EQ(d->calls, 2);
  EXPECT_FALSE(trap->activeSelf());
  EXPECT_EQ(Take(), (Events{"mover enter trap"}));
}

TEST_F(TriggerTest, CallbacksMayDestroyDisableAndMoveOthers) {
  // Three more movers enter the zone in the same step; the first enter's callback destroys one,
  // disables another and teleports the third away. Nothing dangles; the survivors get no leave.
  GameObject* doomed = Sphere("doomed", {0, 5, 0}, 0.5f);
  GameObject* muted = Sphere("muted", {0, 5, 0}, 0.5f);
  GameObject* moved = Sphere("moved", {0, 5, 0}, 0.5f);
  for (GameObject* g : {doomed, muted, moved}) g->AddComponent<TriggerLog>(&log);
  bool fired = false;
  zone->AddComponent<TriggerLog>(&log, [&](Collider*) {
    if (fired) return;
    fired = true;
    eng.scene().Destroy(doomed);
    muted->GetComponent<Collider>()->SetEnabled(false);
    moved->transform()->SetPosition({0, 50, 0});
    eng.scene().DestroyImmediate(zone->GetComponent<TriggerLog>());
  });
  for (GameObject* g : {mover, doomed, muted, moved}) g->transform()->SetPosition({0, 0, 0});
  eng.Step();
  Events got = Take();
  ASSERT_FALSE(got.empty());
  for (const std::string& e : got) {
    EXPECT_EQ(e.find("doomed"), std::string::npos) << e;
    EXPECT_EQ(e.find("muted"), std::string::npos) << e;
  }
  eng.StepFrames(2);
  got = Take();
  // Only the teleported one leaves; the disabled one stays silent.
  EXPECT_EQ(got, (Events{"zone exit moved", "moved exit zone"}));
}

TEST_F(TriggerTest, RigidbodyFallingThroughTriggerAndMotorWalkingThrough) {
  Box("ground", {0, -3.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("crate", {3, 3, 0}, {0.5f, 0.5f, 0.5f});
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<TriggerLog>(&log);
  GameObject* column = Box("column", {3, 0, 0}, {2, 2, 2}, true);
  column->AddComponent<TriggerLog>(&log);
  eng.StepFrames(60);
  Events got = Take();
  EXPECT_EQ(got,
            (Events{"crate enter column", "column enter crate", "crate exit column", "column exit crate"}));

  CharacterMotor* motor = Motor({-3, -3, 3}, "walker");
  motor->gameObject()->SetTag("MainCharacter");
  std::vector<std::string> tags;
  zone->transform()->SetPosition({0, -1.9f, 3});
  zone->AddComponent<TriggerLog>(&log, [&](Collider* other) { tags.push_back(other->gameObject()->tag()); });
  for (int i = 0; i < 40; ++i) {
    motor->SimpleMove({4, 0, 0});
    eng.Step();
  }
  got = Take();
  // Two logs on the zone; the walker itself has none.
  EXPECT_EQ(got, (Events{"zone enter walker", "zone enter walker", "zone exit walker", "zone exit walker"}));
  EXPECT_EQ(tags, (std::vector<std::string>{"MainCharacter"}));
}

}  // namespace
