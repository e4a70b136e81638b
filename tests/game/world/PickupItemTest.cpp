// Pick-up items: collider switches, outline, the atlas look drawn at each showing, the outline volume.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "src/core/Constant.h"
#include "src/player/PickUpController.h"
#include "src/world/WorldTags.h"
#include "tests/support/GameTestKit.h"

namespace {

using PickupItemTest = testkit::LevelWorld;

// One flag drives four states here: isPickable and both colliders follow it, while the body's
// kinematic state is its opposite. Both directions run on the same item, so the second call has to
// undo everything the first one did.
TEST_F(PickupItemTest, ActiveAllColliderSwitchesCollidersBodyAndPickability) {
  engine::GameObject* go = pool->GetPooledObject("Fuse");
  go->SetActive(true);
  DropItem* item = go->GetComponent<DropItem>();
  ASSERT_NE(item->Rigid, nullptr);
  // With its solid collider off a dynamic body would fall through the floor; made kinematic, it is
  // no longer moved by gravity.
  item->ActiveAllCollider(false);
  EXPECT_FALSE(item->isPickable);
  EXPECT_FALSE(item->Trigger->enabled());
  EXPECT_FALSE(item->Collision->enabled());
  EXPECT_TRUE(item->Rigid->isKinematic());
  item->ActiveAllCollider(true);
  EXPECT_TRUE(item->isPickable);
  EXPECT_TRUE(item->Trigger->enabled());
  EXPECT_TRUE(item->Collision->enabled());
  EXPECT_FALSE(item->Rigid->isKinematic());
}

TEST_F(PickupItemTest, AnItemWithoutBodyOrOutlineIgnoresThoseSwitches) {
  // Built by hand rather than taken from the pool, so the trigger assigned below is the only part
  // the item is given.
  engine::GameObject* go = eng.scene().CreateGameObject("Bare");
  go->SetTag(WorldTags::kDropItemTag);
  auto* trigger = go->AddComponent<engine::SphereCollider>(0.5f);
  trigger->SetIsTrigger(true);
  auto* item = go->AddComponent<Pin>();
  item->Trigger = trigger;
  // Without a body the call changes nothing at all: even the trigger, which is present, stays
  // enabled.
  item->ActiveAllCollider(false);
  EXPECT_TRUE(item->isPickable);
  EXPECT_TRUE(trigger->enabled());
  item->SetActiveOutline(true);  // no outline: nothing to do, nothing breaks

  // Such an item stays pickable, so a player walking through takes it.
  PlayerController* p = MakePlayer();
  // Created before the step, so that the pick-up happens while it is listening.
  testkit::ItemEvents events;
  go->transform()->SetPosition(p->transform()->position() + glm::vec3(0, 0.6f, 0));
  eng.Step();
  ASSERT_EQ(events.picked.size(), 1u);
  EXPECT_EQ(p->DropList.size(), 1u);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(PickupItemTest, EachShowingDrawsALookFromTheKindsTable) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> table;
    // Lower bound on different looks over the 80 showings. Draws may repeat, so the test does not
    // demand that the whole table turns up.
    size_t minDistinct;
  };
  const Case cases[] = {
      {"Tesseract", {Constant::UVOffset_Tesseract.begin(), Constant::UVOffset_Tesseract.end()}, 20},
      {"Foodbox", {Constant::UVOffset_Food_box.begin(), Constant::UVOffset_Food_box.end()}, 3},
      {"Fuse", {Constant::UVOffset_Fuse.begin(), Constant::UVOffset_Fuse.end()}, 3},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = pool->GetPooledObject(c.name);
    // The pool hands out hidden copies, so the search has to include inactive objects.
    engine::MeshRenderer* mesh = go->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(mesh, nullptr) << c.name;
    std::set<std::pair<float, float>> seen;
    // The same copy is hidden and shown again each round, so a new look can only come from the
    // showing and not from a fresh copy.
    for (int i = 0; i < 80; ++i) {
      go->SetActive(true);
      const glm::vec2 o = mesh->textureOffset();
      // Exact float comparison is fine because the offset should be a table entry taken over
      // unchanged.
      EXPECT_NE(std::find(c.table.begin(), c.table.end(), o), c.table.end()) << c.name;
      // Stored as a pair because glm vectors have no ordering for std::set.
      seen.insert({o.x, o.y});
      go->SetActive(false);
    }
    EXPECT_GE(seen.size(), c.minDistinct) << c.name;
  }
  engine::GameObject* pin = pool->GetPooledObject("Pin");
  engine::MeshRenderer* pinMesh = pin->GetComponentInChildren<engine::MeshRenderer>(true);
  // Pins have no table of looks: each showing must leave the offset at zero.
  for (int i = 0; i < 5; ++i) {
    pin->SetActive(true);
    EXPECT_EQ(pinMesh->textureOffset(), glm::vec2(0.0f));
    pin->SetActive(false);
  }
}

TEST_F(PickupItemTest, ShowingTurnsTheOutlineOffAndTheVolumeOutlinesNearbyItems) {
  PlayerController* p = MakePlayer();
  engine::GameObject* go = pool->GetPooledObject("Tesseract");
  DropItem* item = go->GetComponent<DropItem>();
  go->SetActive(true);
  // Switched on before the hide, so the check after the second showing cannot pass merely because
  // the outline was never on.
  item->SetActiveOutline(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(item->outline->isOn());
  // Inside the outline volume (3.0) but outside the pick-up volume.
  go->transform()->SetPosition(p->transform()->position() + glm::vec3(2.2f, 0.6f, 0));
  // The distance is sqrt(2.2² + 0.6²), about 2.28, which is inside 3.0. One step is enough for the
  // overlap to be noticed.
  eng.Step();
  EXPECT_TRUE(item->outline->isOn());
  EXPECT_TRUE(item->isPickable);
  // At 8 units the item has left the volume, and leaving is what must turn the outline off.
  go->transform()->SetPosition(p->transform()->position() + glm::vec3(8, 0.6f, 0));
  eng.Step();
  EXPECT_FALSE(item->outline->isOn());
}

}  // namespace
