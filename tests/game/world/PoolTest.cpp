// Object pool: reuse of free copies, growth by template name, the four request variants.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "tests/support/GameTestKit.h"

namespace {

class PoolTest : public testkit::LevelWorld {
 protected:
  void SetUp() override {
    eng.resources().Register("Crate", [](engine::Scene& s) { return s.CreateGameObject("Crate"); });
    eng.resources().Register("Barrel", [](engine::Scene& s) { return s.CreateGameObject("Barrel"); });
    // The pool is a single instance: this one gets its entries before its first frame fills it.
    p = pool;
    p->itemsToPool = {{"Crate", 2, "Crate", false}, {"Keg", 1, "Barrel", true}};
    eng.Step();
  }
  ObjectPooling* p = nullptr;
};

TEST_F(PoolTest, FillsHiddenCopiesAndGrowsByOneWhenNoneIsFree) {
  ASSERT_EQ(p->CountCopies("Crate"), 2);
  engine::GameObject* a = p->GetPooledObject("Crate");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->activeInHierarchy());
  a->SetActive(true);
  engine::GameObject* b = p->GetPooledObject("Crate");
  b->SetActive(true);
  engine::GameObject* c = p->GetPooledObject("Crate");  // growth ignores shouldExpand = false
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(c->name(), "Crate");
  EXPECT_EQ(p->CountCopies("Crate"), 3);
  // The next "level" hides all three and takes them again: nothing new is made.
  for (engine::GameObject* go : {a, b, c}) go->SetActive(false);
  for (int i = 0; i < 3; ++i) p->GetPooledObject("Crate")->SetActive(true);
  EXPECT_EQ(p->CountCopies("Crate"), 3);
}

TEST_F(PoolTest, UnknownNamesAndMismatchedEntriesFollowTheMatchingRules) {
  EXPECT_EQ(p->GetPooledObject("Nothing"), nullptr);
  // Reuse matches the copies' name, growth the template's own name.
  engine::GameObject* keg = p->GetPooledObject("Keg");
  ASSERT_NE(keg, nullptr);
  keg->SetActive(true);
  EXPECT_EQ(p->GetPooledObject("Keg"), nullptr);
  engine::GameObject* grown = p->GetPooledObject("Barrel");
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->name(), "Keg");
  // InstantiateByName always makes a copy the pool does not keep.
  const size_t before = p->pooledObjects.size();
  engine::GameObject* loose = p->InstantiateByName("Crate");
  ASSERT_NE(loose, nullptr);
  EXPECT_FALSE(loose->activeInHierarchy());
  EXPECT_EQ(p->pooledObjects.size(), before);
}

TEST_F(PoolTest, ACopyShownUnderAHiddenParentIsFree) {
  engine::GameObject* holder = eng.scene().CreateGameObject("Holder");
  engine::GameObject* a = p->GetPooledObject("Crate", holder->transform());
  a->SetActive(true);
  engine::GameObject* b = p->GetPooledObject("Crate");
  b->SetActive(true);
  holder->SetActive(false);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(p->GetPooledObject("Crate"), a);
}

TEST_F(PoolTest, PositionAndParentVariantsPlaceReusedAndGrownCopiesAlike) {
  engine::GameObject* parent = eng.scene().CreateGameObject("Parent");
  engine::GameObject* a = p->GetPooledObject("Crate", glm::vec3(1, 2, 3));
  EXPECT_EQ(a->transform()->position(), glm::vec3(1, 2, 3));
  a->transform()->SetLocalScale(glm::vec3(2.0f));
  // Reused and grown copies alike: under the parent, at the position, with the scale.
  engine::GameObject* same =
      p->GetPooledObject("Crate", parent->transform(), glm::vec3(9, 9, 9), glm::vec3(0.5f));
  ASSERT_EQ(same, a);
  a->SetActive(true);
  p->GetPooledObject("Crate")->SetActive(true);
  engine::GameObject* fresh =
      p->GetPooledObject("Crate", parent->transform(), glm::vec3(9, 9, 9), glm::vec3(0.5f));
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, a);
  for (engine::GameObject* go : {a, fresh}) {
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->position(), glm::vec3(9, 9, 9));
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.5f));
  }
}

using ShippedPool = testkit::LevelWorld;

TEST_F(ShippedPool, EveryEntryMatchesItsTemplate) {
  for (const auto& entry : WorldTemplates::PoolEntries()) {
    EXPECT_EQ(entry.name, entry.poolObject);
    if (entry.name == "PickupItem_UI") continue;  // the screens' template
    engine::GameObject* go = pool->GetPooledObject(entry.name);
    ASSERT_NE(go, nullptr) << entry.name;
    EXPECT_EQ(go->name(), entry.name);
  }
}

}  // namespace
