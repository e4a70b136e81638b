// The world side of the locks: an iron door's terminal opens it when solved, and the Blue cage's
// rest pose and burst timeline.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleBurst.h"
#include "src/minigames/rules/Tablet.h"
#include "src/world/BlueCage.h"
#include "src/world/Door.h"
#include "tests/support/WorldTestKit.h"

namespace {

// Drives an iron door's terminal and the Blue cage on the tiny map, built without a map
// controller, so the tests themselves make the Reset, CompletePuzzler and ExplodeCage calls. Both
// tests then let time run with Seconds and check the state between the steps of each timeline.
class LockTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    MapBuildOptions o;
    o.controller = false;
    built = MapBuilder::Build(eng.scene(), testkit::TinyMap(), o);
  }
  BuiltMap built;
};

TEST_F(LockTest, SolvingAnIronDoorsTerminalLightsItAndSlidesTheLeavesOpen) {
  Door* door = built.doors.at(0);
  door->isIron = true;
  door->Reset(true);
  auto* t = door->Tablet->gameObject()->GetComponent<Tablet>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->MINIGAME_TYPE, MINIGAME_TYPE::PIPE) << "the map's kind";
  EXPECT_FALSE(t->isCompleted);
  EXPECT_TRUE(t->Arrow->activeSelf());
  t->CompletePuzzler();
  EXPECT_TRUE(t->isCompleted);
  EXPECT_FALSE(t->Arrow->activeSelf());
  EXPECT_EQ(t->LightingTV_FX->startColor, t->CompleteColor);
  // The waits add up from the solving of the terminal: 1.6 s is just past the 1.5 s delay before
  // the leaves move, and 1.6 + 4.6 = 6.2 s is past the end of their 4.5 s slide at 6.0 s.
  Seconds(1.6f);
  EXPECT_FALSE(door->Tablet->gameObject()->activeSelf()) << "the terminal goes once the leaves move";
  Seconds(4.6f);
  EXPECT_FALSE(door->isIron);
  // Shown again (the next level's iron door): the terminal starts unsolved.
  door->Reset(true);
  EXPECT_FALSE(t->isCompleted);
  EXPECT_TRUE(t->Arrow->activeSelf());
  EXPECT_EQ(t->LightingTV_FX->startColor, t->NormalColor);
}

TEST_F(LockTest, TheBlueCageBurstsThenSinksThenReleasesBlueThenStartsTheLevel) {
  built.blueCage->SetActive(true);
  auto* cage = built.blueCage->GetComponent<BlueCage>();
  ASSERT_NE(cage, nullptr);
  for (engine::Rigidbody* rb : cage->rb_cage) {
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
  }
  EXPECT_FLOAT_EQ(cage->rb_cage[4]->transform()->localPosition().y, 3.5f);
  int released = 0, started = 0;
  cage->ExplodeCage({[&] { ++released; }, [&] { ++started; }});
  // Checkpoints count from ExplodeCage: 0.2 s is before the push at 0.3 s, 0.4 s after it, 1.9 s
  // after the settling at 1.8 s, then 2.9 s for the release and 4.4 s for the start. Counters
  // rather than flags also catch a callback that runs twice.
  Seconds(0.2f);
  EXPECT_TRUE(cage->rb_cage[0]->isKinematic()) << "the push waits 0.3 s";
  Seconds(0.2f);
  EXPECT_FALSE(cage->rb_cage[0]->isKinematic());
  EXPECT_TRUE(cage->rb_cage[0]->useGravity());
  Seconds(1.5f);
  EXPECT_TRUE(cage->rb_cage[0]->isKinematic()) << "settled 1.5 s after the push";
  EXPECT_EQ(released, 0);
  Seconds(1.0f);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(started, 0);
  Seconds(1.5f);
  EXPECT_EQ(started, 1);
  Seconds(5.0f);
  EXPECT_LT(cage->rb_cage[2]->transform()->position().y, -4.9f) << "the parts sink out of sight";
  cage->Reset();
  EXPECT_FLOAT_EQ(cage->rb_cage[2]->transform()->localPosition().z, -1.162083f);
}

}  // namespace
