// Doors on a tiny map: zone rules, the close wait on real time, blockers, iron doors and their sounds.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "src/world/Door.h"
#include "src/world/MapBuilder.h"
#include "tests/support/WorldTestKit.h"

namespace {

using Open = Door::Type_Open;

class DoorTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    MapBuildOptions o;
    o.controller = false;
    built = MapBuilder::Build(eng.scene(), testkit::TinyMap(), o);
    ASSERT_EQ(built.doors.size(), 1u);
    door = built.doors[0];
    body = eng.scene().CreateGameObject("Body");
    body->SetTag("MainCharacter");
    body->AddComponent<engine::SphereCollider>(0.3f);
    Place(kAway);
  }
  /// Moves the body (x = 0, y = 1) to z and runs one frame so the triggers see it.
  void Place(float z) {
    body->transform()->SetPosition({0, 1, z});
    eng.Step();
  }
  static float AngleTo(engine::Transform* leaf, const glm::vec3& euler) {
    return glm::degrees(glm::angle(glm::inverse(leaf->localRotation()) * glm::quat(glm::radians(euler))));
  }
  int Sounds(const char* clip) const { return audio.CountPlayed(clip); }

  static constexpr float kAway = -4.5f;  // in room 1, outside both zones
  static constexpr float kDown = -1.5f;  // the down-side zone (opens DO_UP)
  static constexpr float kUp = 1.5f;     // the up-side zone (opens DO_DOWN)
  BuiltMap built;
  Door* door = nullptr;
  engine::GameObject* body = nullptr;
};

TEST_F(DoorTest, OpensAwayFromTheBodyAndClosesOnRealTimeAfterItLeaves) {
  Place(kDown);
  EXPECT_TRUE(door->isOpen);
  EXPECT_EQ(door->Temptype, Open::DO_UP);
  EXPECT_EQ(Sounds("door_open"), 1);
  Seconds(0.8f);
  // DO_UP: both leaves at (0, 90, 0), swung to the up side.
  EXPECT_LT(AngleTo(door->Right_Door, {0, 90, 0}), 0.5f);
  EXPECT_LT(AngleTo(door->Left_Door, {0, 90, 0}), 0.5f);

  // The wait before closing is real time: it runs on while the game is paused (physics, and so
  // the zones, stop with game time, hence the pause comes after the exit).
  Place(kAway);
  eng.time().timeScale = 0.0f;
  Seconds(1.35f);
  EXPECT_TRUE(door->isOpen);
  Seconds(0.3f);
  EXPECT_FALSE(door->isOpen);
  EXPECT_EQ(door->Temptype, Open::DEFAULT);
  EXPECT_EQ(Sounds("door_close"), 1);
  // The swing itself runs on game time.
  eng.time().timeScale = 1.0f;
  Seconds(1.1f);
  EXPECT_LT(AngleTo(door->Right_Door, {0, 0, 0}), 0.5f);
  EXPECT_LT(AngleTo(door->Left_Door, door->InitLeft_Rot), 0.5f);
}

TEST_F(DoorTest, WalkingThroughOnlyTheOpeningZoneClosesTheDoor) {
  Place(kDown);
  Place(0.0f);  // in the doorway: the sphere reaches into both zones
  Place(kUp);   // now only in the far zone: entering it neither reopened nor re-aimed the door
  EXPECT_EQ(door->Temptype, Open::DO_UP);
  EXPECT_EQ(Sounds("door_open"), 1);
  Seconds(2.0f);  // left zone A on the way: the close was scheduled then and has run
  EXPECT_FALSE(door->isOpen);
  const int closes = Sounds("door_close");
  EXPECT_EQ(closes, 1);
  Place(5.0f);  // leaving zone B asks to close with DO_DOWN: not the opening direction
  Seconds(2.0f);
  EXPECT_EQ(Sounds("door_close"), closes);
  EXPECT_FALSE(door->isOpen);
}

TEST_F(DoorTest, ReenteringDuringTheWaitDoesNotStopThePendingClose) {
  Place(kDown);
  Place(kAway);
  Seconds(0.5f);
  Place(kDown);  // back in the opening zone while the close is pending
  EXPECT_EQ(Sounds("door_open"), 1);
  Seconds(1.2f);
  EXPECT_FALSE(door->isOpen) << "the door closes on the body standing inside";
  Place(kAway);  // the exit now finds DEFAULT and does nothing
  Seconds(2.0f);
  EXPECT_EQ(Sounds("door_close"), 1);
  EXPECT_EQ(Sounds("door_open"), 1);
  Place(kDown);  // a fresh entry opens it again
  EXPECT_TRUE(door->isOpen);
}

TEST_F(DoorTest, EachExitClosesOnItsOwnWaitWhenTwoBodiesShareTheZone) {
  engine::GameObject* monster = eng.scene().CreateGameObject("Monster");
  monster->SetTag("Monster");
  monster->AddComponent<engine::SphereCollider>(0.3f);
  monster->transform()->SetPosition({0.5f, 1, kDown});
  Place(kDown);
  ASSERT_TRUE(door->isOpen);
  Place(kAway);  // the first exit schedules the close
  Seconds(1.0f);
  monster->transform()->SetPosition({0.5f, 1, kAway});  // the second exit, 1 s later
  eng.Step();
  Seconds(0.5f);
  EXPECT_FALSE(door->isOpen) << "the second exit pushed back the first one's close";
  EXPECT_EQ(Sounds("door_close"), 1);
  Seconds(0.4f);
  Place(kDown);  // reopened before the second wait ends: that wait belongs to the last opening
  Seconds(0.6f);
  EXPECT_TRUE(door->isOpen);
  EXPECT_EQ(Sounds("door_close"), 1);
}

TEST_F(DoorTest, OnlyPlayersAndMonstersMoveDoorsAndTheSoundSwitchMutesThem) {
  body->SetTag("Untagged");
  Place(kDown);
  EXPECT_FALSE(door->isOpen);
  Place(kAway);
  body->SetTag("Monster");
  PlayerData::Instance()->SoundState(-1);
  Place(kDown);
  EXPECT_TRUE(door->isOpen);
  EXPECT_EQ(Sounds("door_open"), 0);
}

TEST_F(DoorTest, ADisabledDoorKeepsItsPositionAndItsIronDoorStaysShut) {
  Place(kDown);
  Seconds(0.8f);
  door->isDisable = true;
  Place(kAway);
  Seconds(3.0f);
  EXPECT_TRUE(door->isOpen) << "a disabled door neither closes";
  EXPECT_LT(AngleTo(door->Right_Door, {0, 90, 0}), 0.5f);

  door->isDisable = false;
  door->Reset(true);
  door->isDisable = true;
  door->DoOpenIronDoor();
  Seconds(7.0f);
  EXPECT_TRUE(door->isIron);
  EXPECT_TRUE(door->Iron_LeftDoor->gameObject()->activeInHierarchy());
}

TEST_F(DoorTest, AnIronDoorIgnoresItsZonesUntilItsLeavesHaveSlidApart) {
  door->Reset(true);
  auto* leftCollider = door->Iron_LeftDoor->gameObject()->GetComponent<engine::Collider>();
  EXPECT_FALSE(door->Left_Door->gameObject()->activeSelf());
  EXPECT_TRUE(door->IronDoor->gameObject()->activeSelf());
  EXPECT_TRUE(door->Tablet->gameObject()->activeInHierarchy());
  EXPECT_FALSE(leftCollider->isTrigger());
  Place(kDown);
  EXPECT_FALSE(door->isOpen);

  door->DoOpenIronDoor();
  Seconds(1.4f);
  EXPECT_FALSE(leftCollider->isTrigger());
  Seconds(0.2f);  // 1.5 s of real time: passable, terminal hidden, slide sound
  EXPECT_TRUE(leftCollider->isTrigger());
  EXPECT_FALSE(door->Tablet->gameObject()->activeInHierarchy());
  EXPECT_EQ(Sounds("door_iron"), 1);
  Seconds(2.0f);
  EXPECT_TRUE(door->isIron) << "still sliding";
  const float midway = door->Iron_LeftDoor->localPosition().x;
  EXPECT_LT(midway, -0.2f);
  EXPECT_GT(midway, -0.6f);  // linear: about 2/4.5 of the way
  Seconds(2.6f);
  EXPECT_FALSE(door->isIron);
  EXPECT_FALSE(door->IronDoor->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(door->Iron_RightDoor->localPosition().x, 0.8f);

  // The doorway stays open: the zones work again, silently, since the leaves stay hidden.
  Place(kAway);
  Place(kDown);
  EXPECT_TRUE(door->isOpen);
  EXPECT_EQ(Sounds("door_open"), 0);
}

TEST_F(DoorTest, ResettingStopsAnIronOpeningStillRunningFromTheLastLevel) {
  door->Reset(true);
  door->DoOpenIronDoor();
  Seconds(2.0f);  // sliding
  door->Reset(false);
  door->Reset(true);  // the next level closes it again
  Seconds(6.0f);
  EXPECT_TRUE(door->isIron);
  EXPECT_TRUE(door->Iron_RightDoor->gameObject()->activeSelf());
  EXPECT_EQ(door->Iron_RightDoor->localPosition(), Door::kIronClosedPosition);
  EXPECT_FALSE(door->Iron_RightDoor->gameObject()->GetComponent<engine::Collider>()->isTrigger());
}

}  // namespace
