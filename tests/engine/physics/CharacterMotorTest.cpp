// Character motor: sliding along walls without entering them (also fast), ground, edges, steps, slopes, view.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestWorld.h"

using namespace engine;

namespace {

// Drives CharacterMotor against box colliders and judges it by where its feet end up. The fixture
// supplies a 30 fps engine, and MotorTest adds the floor before any test body runs. Walk
// alternates SimpleMove with an engine step and hands control to a check after each frame, so
// limits can be tested throughout a run and not just at its end. Tests that call Move read the
// result straight away, without a step. The radius here must match the one the fixture's Motor
// builder passes, because the expected contact positions are computed from it.
constexpr float kRadius = 0.4f;

class MotorTest : public phystest::PhysicsFixture {
 protected:
  MotorTest() { Floor(); }
  /// Runs `frames` frames of SimpleMove at `velocity`, calling `check` after each.
  template <typename Check>
  void Walk(CharacterMotor* m, const glm::vec3& velocity, int frames, Check check) {
    // One SimpleMove per engine step makes distances predictable: 30 frames at 4 m/s is one
    // second, so 4 m. The check runs after the step and sees the settled frame.
    for (int i = 0; i < frames; ++i) {
      m->SimpleMove(velocity);
      eng.Step();
      check(i);
    }
  }
  glm::vec3 Feet(CharacterMotor* m) { return m->transform()->position(); }
};

// A wall whose face is the plane x = 2 (4 m tall, 60 m long), approached at several
// speeds and angles: the capsule never gets closer than its radius to the face, never gets past,
// and keeps the component of its motion along the wall.
struct WallCase {
  const char* name;
  float speed;     // m/s
  // The cosine of this angle drives into the wall and the sine runs along it, toward +z.
  float angleDeg;  // 0 = straight at the wall, 60 = glancing
  float thickness;
};

class MotorWallTest : public MotorTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(MotorWallTest, SlidesAlongAndNeverEntersOrCrosses) {
  const WallCase c = GetParam();
  // Shifting the centre by half the thickness keeps the near face at x = 2 in every case; a 0.02 m
  // wall is centred at x = 2.01.
  Box("wall", {2.0f + c.thickness * 0.5f, 2, 0}, {c.thickness, 4, 60});
  CharacterMotor* m = Motor({0, 0, 0});
  const float a = glm::radians(c.angleDeg);
  // At 60 m/s and 5 degrees the motor asks for about 2 m per frame toward a 0.02 m wall, so
  // testing only the end position of each move would miss the wall.
  const glm::vec3 v(std::cos(a) * c.speed, 0, std::sin(a) * c.speed);
  float minGap = 1e9f;
  // The smallest gap over all frames is kept, so a brief dip into the wall fails even if the motor
  // is pushed back out later. Touching means feet at x = 1.6, a gap of 0.
  Walk(m, v, 60, [&](int) { minGap = std::min(minGap, 2.0f - Feet(m).x - kRadius); });
  EXPECT_GE(minGap, -1e-3f) << "the capsule entered the wall";
  EXPECT_LT(Feet(m).x, 2.0f);
  EXPECT_LT(2.0f - Feet(m).x - kRadius, 0.05f) << "it should end against the wall";
  // Two seconds of the along-wall component, as long as it did not stall.
  if (c.angleDeg > 0) {
    // WalkDiagonal, for example, should reach z = sin(45) * 4 * 2 = 5.66, give or take 0.6.
    EXPECT_NEAR(Feet(m).z, std::sin(a) * c.speed * 2.0f, 0.15f * c.speed);
  }
  EXPECT_NEAR(Feet(m).y, 0.0f, 0.03f);
  EXPECT_TRUE(m->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Cases, MotorWallTest,
                         ::testing::Values(WallCase{"WalkStraight", 4.0f, 0.0f, 0.2f},
                                           WallCase{"WalkDiagonal", 4.0f, 45.0f, 0.2f},
                                           WallCase{"WalkGlancing", 4.0f, 75.0f, 0.2f},
                                           WallCase{"FastStraight", 10.0f, 0.0f, 0.2f},
                                           WallCase{"FastDiagonal", 10.0f, 30.0f, 0.2f},
                                           WallCase{"FastThinWall", 10.0f, 20.0f, 0.02f},
                                           WallCase{"VeryFastThinWall", 60.0f, 5.0f, 0.02f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotorTest, CornerStopsWithoutJitterOrPenetration) {
  Box("east", {2.1f, 2, 0}, {0.2f, 4, 20});
  Box("north", {0, 2, 2.1f}, {20, 4, 0.2f});
  CharacterMotor* m = Motor({0, 0, 0});
  glm::vec3 last(0.0f);
  // Each axis advances 0.2 m per frame, so the corner at 1.6 is reached after about 8 frames. By
  // frame 30 the motor has long been pressed into it, and any remaining movement counts as jitter.
  Walk(m, {6, 0, 6}, 45, [&](int i) {
    const glm::vec3 p = Feet(m);
    EXPECT_LE(p.x, 2.0f - kRadius + 1e-3f);
    EXPECT_LE(p.z, 2.0f - kRadius + 1e-3f);
    if (i > 30) {
      EXPECT_LT(glm::length(p - last), 1e-3f) << "jitter at frame " << i;
    }
    last = p;
  });
  EXPECT_NEAR(Feet(m).x, 2.0f - kRadius, 0.05f);
  EXPECT_NEAR(Feet(m).z, 2.0f - kRadius, 0.05f);
}

TEST_F(MotorTest, StaysGroundedStandingAndWalking) {
  CharacterMotor* m = Motor({0, 0, 0});
  Walk(m, {0, 0, 0}, 30, [&](int i) {
    // Frame 0 is exempt: being grounded is required from the second frame on.
    if (i > 0) {
      EXPECT_TRUE(m->isGrounded()) << i;
    }
    EXPECT_NEAR(Feet(m).y, 0.0f, 0.03f);
  });
  Walk(m, {0, 0, 4}, 30, [&](int) {
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(Feet(m).y, 0.0f, 0.03f);
  });
  EXPECT_NEAR(Feet(m).z, 4.0f, 0.05f);
  EXPECT_NEAR(glm::length(m->velocity()), 4.0f, 0.05f);
}

TEST_F(MotorTest, FallsWhenWalkingOffAnEdgeAndLandsBelow) {
  // A 3 m high platform ending at x = 3 over the floor.
  Box("platform", {-2, 1.5f, 0}, {10, 3, 10});
  // The platform spans x = -7 to 3 with its top at y = 3, so the motor starts on it, 3 m from the
  // edge.
  CharacterMotor* m = Motor({0, 3, 0});
  bool leftGround = false;
  float lowest = 10.0f;
  Walk(m, {3, 0, 0}, 75, [&](int) {
    // Airborne frames count only once the whole capsule is past the edge, at x = 3.4. The flag
    // latches, because the motor is grounded again by the end.
    if (Feet(m).x > 3.0f + kRadius) leftGround = leftGround || !m->isGrounded();
    lowest = std::min(lowest, Feet(m).y);
  });
  EXPECT_TRUE(leftGround);
  EXPECT_GE(lowest, -0.03f) << "fell through the floor";
  EXPECT_NEAR(Feet(m).y, 0.0f, 0.03f);
  EXPECT_TRUE(m->isGrounded());
  EXPECT_GT(Feet(m).x, 3.5f);
}

TEST_F(MotorTest, ClimbsSmallStepsAndWalkableRampsButNotHighLedges) {
  Box("step", {2.5f, 0.1f, 0}, {1, 0.2f, 2});   // 0.2 m: under the 0.3 m step offset
  Box("ledge", {2.5f, 0.3f, 4}, {1, 0.6f, 2});  // 0.6 m: too high
  CharacterMotor* low = Motor({0, 0, 0}, "low");
  CharacterMotor* high = Motor({0, 0, 4}, "high");
  // Both motors share each engine step, which Walk cannot do for two. The 25 frames ask for 2.5 m,
  // enough to mount the step at x = 2 but not to cross its 1 m top, so the height is read while
  // standing on it.
  for (int i = 0; i < 25; ++i) {
    low->SimpleMove({3, 0, 0});
    high->SimpleMove({3, 0, 0});
    eng.Step();
  }
  EXPECT_GT(Feet(low).x, 2.1f);
  EXPECT_NEAR(Feet(low).y, 0.2f, 0.04f);
  EXPECT_LT(Feet(high).x, 2.0f - kRadius + 1e-3f);
  EXPECT_NEAR(Feet(high).y, 0.0f, 0.03f);

  // A 20 degree ramp is walked up; a 60 degree one is not.
  GameObject* gentle = Box("gentle", {0, 0, -8}, {4, 0.2f, 20});
  gentle->transform()->SetEulerAngles({-20, 0, 0});
  GameObject* steep = Box("steep", {10, 0, -8}, {4, 0.2f, 20});
  steep->transform()->SetEulerAngles({-60, 0, 0});
  // The ramps were rotated after their colliders were created, so the world must pick up the new
  // poses before the motors meet them.
  physics.SyncTransforms();
  CharacterMotor* up = Motor({0, 0.5f, -8}, "up");
  CharacterMotor* blocked = Motor({10, 0, -10}, "blocked");
  // 45 frames at 2 m/s cover 3 m. On the gentle ramp that gains about 3 * tan(20) = 1.1 m, while
  // the blocked motor may rise little more than one step offset.
  for (int i = 0; i < 45; ++i) {
    up->SimpleMove({0, 0, 2});
    blocked->SimpleMove({0, 0, 2});
    eng.Step();
  }
  EXPECT_GT(Feet(up).y, 1.0f) << "did not climb the gentle ramp";
  EXPECT_LT(Feet(blocked).y, 0.35f) << "climbed a 60 degree slope";
}

TEST_F(MotorTest, MoveIsExactInFreeSpaceAndBlockedByCeilings) {
  CharacterMotor* m = Motor({0, 1, 0});
  // Move takes a displacement, not a velocity: no frame time and no gravity enter, so the feet
  // land at exactly the sum.
  m->Move({1, 0.5f, -2});
  EXPECT_NEAR(glm::length(Feet(m) - glm::vec3(1, 1.5f, -2)), 0.0f, 1e-4f);
  Box("ceiling", {1, 4, -2}, {4, 0.2f, 4});  // underside at 3.9; the head is at 3.3
  physics.SyncTransforms();
  // Only 0.6 m of the requested 2 m is free, so the feet must stop between y = 2.0 and 2.1.
  const CollisionFlags f = m->Move({0, 2, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
  EXPECT_LE(Feet(m).y + 1.8f, 3.9f + 1e-3f);
  EXPECT_GT(Feet(m).y + 1.8f, 3.8f);
}

TEST_F(MotorTest, PushedOutOfAColliderThatAppearsAroundIt) {
  CharacterMotor* m = Motor({0, 0, 0});
  Box("door", {0.3f, 1, 0}, {0.2f, 2, 2});  // closes into the capsule
  // Even a zero displacement must resolve overlap. The door's near face is at x = 0.2 and the
  // capsule reaches 0.4, so the feet have to shift to x = -0.2 or further.
  m->Move({0, 0, 0});
  EXPECT_LE(Feet(m).x, 0.2f - kRadius + 1e-3f);
}

TEST_F(MotorTest, PausedOrDisabledMotorDoesNotMove) {
  CharacterMotor* m = Motor({0, 0, 0});
  eng.time().timeScale = 0.0f;
  Walk(m, {4, 0, 0}, 10, [](int) {});
  EXPECT_EQ(Feet(m), glm::vec3(0.0f));
  // Time runs again, so the next check depends on the disabled state alone.
  eng.time().timeScale = 1.0f;
  m->SetEnabled(false);
  m->Move({1, 0, 0});
  EXPECT_EQ(Feet(m), glm::vec3(0.0f));
  phystest::ErrorCounter errors;
  // Enabled again first, so that the NaN is what gets refused: one error and an unchanged
  // position.
  m->SetEnabled(true);
  m->Move({NAN, 0, 0});
  EXPECT_EQ(errors.errors, 1);
  EXPECT_EQ(Feet(m), glm::vec3(0.0f));
}

TEST_F(MotorTest, OtherMotorsBlockButTriggersAndWhatItCarriesDoNot) {
  CharacterMotor* m = Motor({0, 0, 0});
  GameObject* carried = Box("carried", {0.5f, 1, 0}, {0.4f, 0.4f, 0.4f});
  carried->transform()->SetParent(m->transform());
  Motor({2, 0, 0}, "other");
  Box("zone", {1, 1, 0}, {0.5f, 2, 2}, true);
  // The walk asks for about 2.7 m, enough to pass the other motor if nothing blocked it. Two radii
  // apart means stopping at x = 1.2, beyond the trigger's near face and with the carried box
  // overlapping the capsule from the start.
  Walk(m, {4, 0, 0}, 20, [](int) {});
  EXPECT_NEAR(Feet(m).x, 2.0f - 2 * kRadius, 0.05f);
  EXPECT_TRUE(physics.CheckSphere({2, 1, 0}, 0.1f)) << "queries see motors";
}

TEST_F(MotorTest, LookTurnsBodyAndCameraRootWithinLimits) {
  CharacterMotor* m = Motor({0, 0, 0});
  GameObject* eye = eng.scene().CreateGameObject("eye");
  eye->transform()->SetParent(m->transform(), false);
  eye->transform()->SetLocalPosition({0, 1.375f, 0});
  m->SetCameraRoot(eye->transform());
  m->minPitch = -60.0f;
  m->maxPitch = 70.0f;
  m->AddLook(90.0f, 30.0f);
  EXPECT_NEAR(m->yaw(), 90.0f, 1e-3f);
  EXPECT_NEAR(m->pitch(), 30.0f, 1e-3f);
  EXPECT_NEAR(m->transform()->forward().x, 1.0f, 1e-4f);
  EXPECT_LT(eye->transform()->forward().y, -0.4f) << "positive pitch looks down";
  // 30 + 100 is clamped to maxPitch. Yaw has no such limit: the next call takes it from 90 to -90.
  m->AddLook(0.0f, 100.0f);
  EXPECT_NEAR(m->pitch(), 70.0f, 1e-3f);
  m->AddLook(-180.0f, -500.0f);
  EXPECT_NEAR(m->yaw(), -90.0f, 1e-3f);
  EXPECT_NEAR(m->pitch(), -60.0f, 1e-3f);
  // Code that sets the transforms directly is respected by the next turn.
  eye->transform()->SetLocalEulerAngles({0, 0, 0});
  // The result is 5 and not -55, so the turn starts from the camera root's current rotation rather
  // than from a remembered pitch.
  m->AddLook(0.0f, 5.0f);
  EXPECT_NEAR(m->pitch(), 5.0f, 1e-3f);
  // The camera root going away leaves the motor working.
  eng.scene().Destroy(eye);
  eng.Step();
  m->AddLook(10.0f, 10.0f);
  EXPECT_EQ(m->cameraRoot(), nullptr);
  EXPECT_NEAR(m->yaw(), -80.0f, 1e-3f);
}

}  // namespace
