// Containers: one visit delivers every carried item of the kind into slots; full slots, locked
// containers, the food machine, settling, and the Orange food dispenser.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/world/Container_Parent.h"
#include "src/world/FoodOrange_Machine.h"
#include "tests/support/GameTestKit.h"

namespace {

// Plays deliveries in a small physics world: items are spawned at the player's feet and picked up,
// a container is placed, and the player is moved into its volume to hand them over. Carry comes
// before Visit, and Leave is needed before a container can be entered afresh. Results are read
// from the player's DropList, the items' parents and flags, and the recorded events and sounds. A
// second fixture does the same for the Orange food dispenser, where the outcome is the time until
// Orange becomes active.
class ContainerTest : public testkit::LevelWorld {
 protected:
  void SetUp() override {
    testkit::MakeFloor(eng.scene());
    MakePlayer();
    eng.Step();
  }
  /// Spawns items at the player's feet, all before the pick-up volume takes them (a carried item
  /// is hidden, so the pool would hand it out again), in the order given.
  std::vector<DropItem*> Carry(const std::vector<std::string>& names) {
    std::vector<DropItem*> items;
    for (const std::string& name : names) {
      engine::GameObject* go = pool->GetPooledObject(name);
      go->transform()->SetPosition(player->transform()->position() + glm::vec3(0, 0.2f, 0));
      go->SetActive(true);
      items.push_back(go->GetComponent<DropItem>());
    }
    // One step for the whole batch: the pick-up volume meets the items here, so they are in the
    // DropList when Carry returns.
    eng.Step();
    return items;
  }
  Container_Parent* Place(const std::string& name, const glm::vec3& at) {
    engine::GameObject* go = pool->GetPooledObject(name);
    go->transform()->SetPosition(at);
    go->SetActive(true);
    eng.Step();
    return go->GetComponent<Container_Parent>();
  }
  /// Walks the body into the container's volume (and back out, so the next visit is a new entry).
  void Visit(Container_Parent* c) {
    // 1.2 m from the container's centre along z. The body is set there at once, so the entry is
    // noticed in the step that follows.
    player->transform()->SetPosition(c->transform()->position() + glm::vec3(0, 0, 1.2f));
    eng.Step();
  }
  void Leave() {
    // The containers of these tests stand on the line z = 0, so 20 m away is outside all their
    // volumes.
    player->transform()->SetPosition(glm::vec3(0, 0, -20));
    eng.Step();
  }
};

TEST_F(ContainerTest, TheShelfTakesBothTesseractsWithOneSoundAndLeavesTheFuse) {
  const auto items = Carry({"Tesseract", "Tesseract", "Fuse"});
  DropItem *t1 = items[0], *t2 = items[1], *fuse = items[2];
  ASSERT_EQ(player->DropList.size(), 3u);
  // The cast is unchecked and holds because this pool name yields a Box_Shelf.
  auto* shelf = static_cast<Box_Shelf*>(Place("Box-shelf", {6, 0, 0}));
  testkit::ItemEvents events;
  // Forgets the sounds of the pick-ups, so the count below belongs to the visit.
  audio.ClearPlayed();
  Visit(shelf);
  // One sound for the visit, not one for each of the two blocks.
  EXPECT_EQ(Played(SoundManager::RETURN_ITEM), 1);
  EXPECT_EQ(events.returned, (std::vector<DropItem*>{t1, t2}));
  EXPECT_EQ(player->DropList, (std::vector<DropItem*>{fuse}));
  // Slots in order; shown, yet inert (showing made them pickable for a moment).
  EXPECT_EQ(t1->transform()->parent(), shelf->ContainBox_Pos[0]);
  EXPECT_EQ(t2->transform()->parent(), shelf->ContainBox_Pos[1]);
  for (DropItem* t : {t1, t2}) {
    EXPECT_TRUE(t->gameObject()->activeInHierarchy());
    EXPECT_FALSE(t->isPickable);
    EXPECT_TRUE(t->Rigid->isKinematic());
    EXPECT_EQ(t->transform()->localPosition(), glm::vec3(0.0f));
  }
  // Walking past the delivered blocks does not pick them up again.
  player->transform()->SetPosition(t1->transform()->position());
  // The player now stands on a delivered block; a count of 2 would mean it was picked up again.
  eng.Step();
  EXPECT_EQ(player->DropList.size(), 1u);
}

TEST_F(ContainerTest, NothingOfTheKindOrALockedContainerTakesNothing) {
  Carry({"Fuse"});
  Container_Parent* shelf = Place("Box-shelf", {6, 0, 0});
  audio.ClearPlayed();
  testkit::ItemEvents events;
  Visit(shelf);
  EXPECT_EQ(Played(SoundManager::RETURN_ITEM), 0);
  EXPECT_TRUE(events.returned.empty());
  Leave();

  Container_Parent* machine = Place("light_machine", {-6, 0, 0});
  machine->ActiveCollider(false);  // as a locked land cage does
  EXPECT_TRUE(machine->rigid->isKinematic());
  Visit(machine);
  EXPECT_TRUE(events.returned.empty());
  EXPECT_EQ(player->DropList.size(), 1u);
  Leave();
  machine->ActiveCollider(true);
  // The same fuse is now accepted, which shows that the switched-off collider, and not the item,
  // was the reason for the refusal before.
  Visit(machine);
  EXPECT_EQ(events.returned.size(), 1u);
}

TEST_F(ContainerTest, ItemsBeyondTheSlotsAreKeptHiddenInTheFirstSlot) {
  struct Case {
    const char* container;
    const char* item;
    int slots;
  };
  const Case cases[] = {{"Box-shelf", "Tesseract", WorldTemplates::kShelfSlots},
                        {"Electric_Machine", "Pin", WorldTemplates::kMachineSlots},
                        {"light_machine", "Fuse", WorldTemplates::kMachineSlots},
                        {"Food_machine", "Foodbox", WorldTemplates::kMachineSlots}};
  // Containers stand 6 m apart, at x = 6, 12, 18 and 24, so a visit enters just one volume.
  float x = 6.0f;
  for (const Case& c : cases) {
    // One item more than there are slots, so the last one finds no free slot.
    const std::vector<DropItem*> items =
        Carry(std::vector<std::string>(static_cast<size_t>(c.slots) + 1, c.item));
    Container_Parent* container = Place(c.container, {x, 0, 0});
    x += 6.0f;
    Visit(container);
    EXPECT_TRUE(player->DropList.empty()) << c.container;
    DropItem* extra = items.back();
    // The first slot now holds two items: the one shown there from the start and the hidden extra.
    // The extra still leaves the DropList, so nothing is handed back to the player.
    EXPECT_EQ(extra->transform()->parent(), container->Slots().front()) << c.container;
    EXPECT_FALSE(extra->gameObject()->activeSelf()) << c.container;
    EXPECT_FALSE(extra->isPickable) << c.container;
    EXPECT_TRUE(items.front()->gameObject()->activeInHierarchy()) << c.container;
    // Walks off before the next round, whose items are spawned wherever the player stands.
    Leave();
  }
}

TEST_F(ContainerTest, AFreshContainerSettlesForTwoRealSecondsThenFreezes) {
  Container_Parent* c = Place("Box-shelf", {6, 0, 0});
  EXPECT_EQ(c->rigid->constraints(), engine::RigidbodyConstraints::None);
  eng.time().timeScale = 0.0f;  // real time: a paused game still freezes it
  Seconds(1.5f);
  EXPECT_EQ(c->rigid->constraints(), engine::RigidbodyConstraints::None);
  // 1.5 and 0.7 make 2.2 seconds, just past the limit of 2, while game time has stood still.
  Seconds(0.7f);
  EXPECT_EQ(c->rigid->constraints(), engine::RigidbodyConstraints::FreezeAll);
}

TEST_F(ContainerTest, TheShelfHandsBackItsLastShownBlockFirst) {
  auto* shelf = static_cast<Box_Shelf*>(Place("Box-shelf", {6, 0, 0}));
  // An empty shelf answers null, so callers have to check for it.
  EXPECT_EQ(shelf->GetAvailableItemFromReversedList(), nullptr);
  const auto items = Carry({"Tesseract", "Tesseract"});
  DropItem *a = items[0], *b = items[1];
  Visit(shelf);
  EXPECT_EQ(shelf->GetAvailableItemFromReversedList(), b->gameObject());
  // A hidden block stays in its slot but is passed over, so the search goes on to the one
  // delivered before it.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(shelf->GetAvailableItemFromReversedList(), a->gameObject());
}

// Builds the dispenser by hand instead of taking it from the pool: a host object with a trigger
// box, then dressed by the template.
class DispenserTest : public testkit::LevelWorld {
 protected:
  void SetUp() override {
    WithController({testkit::MakeRoom(1, {{0, 0.5f, 0}}, {{0, 0, 0}})});
    host = eng.scene().CreateGameObject("FoodOrange_Machine");
    host->transform()->SetPosition({5, 0, 0});
    host->AddComponent<engine::BoxCollider>(glm::vec3(1.6f, 2, 1.6f), glm::vec3(0, 1, 0))->SetIsTrigger(true);
    WorldTemplates::DressFoodOrangeMachine(host);
    // Looked up after the dressing, and null if that added no machine, which the test checks
    // before using it.
    machine = host->GetComponent<FoodOrange_Machine>();
    eng.Step();
  }
  // Goes in and out again within two steps, so each call is a new entry and the player is not
  // there while the machine turns.
  void Walk() {
    player->transform()->SetPosition({5, 0, 0});
    eng.Step();
    player->transform()->SetPosition({-5, 0, 0});
    eng.Step();
  }
  engine::GameObject* host = nullptr;
  FoodOrange_Machine* machine = nullptr;
};

TEST_F(DispenserTest, FeedingPostponesOrangeOnceEveryFortyFiveSeconds) {
  ASSERT_NE(machine, nullptr);
  gm->ResetTimeOrange(30.0f);
  Walk();
  EXPECT_TRUE(machine->isActive);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, 30.0f);  // set when the turn completes
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, FoodOrange_Machine::kFedOrangeTime);
  gm->ResetTimeOrange(10.0f);
  // About 2 seconds after the first feeding, well inside the 45, so this entry must have no
  // effect.
  Walk();
  // Longer than a turn takes, so a wrongly started one would have finished and replaced the 10.
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, 10.0f);
  // 2.1, 3 and 41 seconds add up to 46.1 since the first entry, just over the 45, and the machine
  // is ready again.
  Seconds(41.0f);
  EXPECT_FALSE(machine->isActive);
  Walk();
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(gm->timeToActiveOrange, FoodOrange_Machine::kFedOrangeTime);
}

}  // namespace
