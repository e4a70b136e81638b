// The level-1 guide arrow and the tutorial controller's step numbers.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"
#include "src/tutorial/TutorialArrow.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialTemplates.h"
#include "src/world/Container_Parent.h"

namespace {

// Sets up the smallest level in which the guide arrow can work: player data for the current level,
// a shelf as its target, the player's collider and one that is not the player's. The tests set the
// level, then call the arrow's trigger handler directly, so no physics step is needed, and read
// its touch count, position and active state. The controller test builds its own engine and does
// not use this world.
struct ArrowWorld {
  engine::Engine engine;
  PlayerData* data = nullptr;
  TutorialArrow* arrow = nullptr;
  engine::Collider* player = nullptr;
  engine::Collider* stranger = nullptr;
  ArrowWorld() {
    data = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    engine::GameObject* shelf = engine.scene().CreateGameObject("Box-shelf");
    shelf->transform()->SetPosition({5.0f, 0.0f, -3.0f});
    shelf->AddComponent<Box_Shelf>();
    engine::GameObject* body = engine.scene().CreateGameObject("MainCharacter");
    body->SetTag("MainCharacter");
    player = body->AddComponent<engine::SphereCollider>(0.4f);
    stranger = engine.scene().CreateGameObject("Item")->AddComponent<engine::SphereCollider>(0.2f);
    engine::GameObject* go = TutorialTemplates::BuildTutorialArrow(engine.scene());
    // Away from the shelf at (5, 0, -3), so that a move to the shelf and staying put give
    // different positions.
    go->transform()->SetPosition({1.0f, 0.0f, 1.0f});
    go->SetActive(true);
    arrow = go->GetComponent<TutorialArrow>();
  }
};

TEST(TutorialArrow, OnLevelOneLeadsToTheContainerThenHides) {
  ArrowWorld w;
  w.data->CurrentLevel(1);
  w.arrow->OnTriggerEnter(w.stranger);  // only the player's body counts
  EXPECT_EQ(w.arrow->touchCount, 0);
  w.arrow->OnTriggerEnter(w.player);
  EXPECT_EQ(w.arrow->touchCount, 1);
  EXPECT_EQ(w.arrow->transform()->position(), glm::vec3(5.0f, 0.0f, -3.0f));
  EXPECT_TRUE(w.arrow->gameObject()->activeSelf());
  w.arrow->OnTriggerEnter(w.player);
  EXPECT_FALSE(w.arrow->gameObject()->activeSelf());
  // Shown again for a replay of the level, it guides from the start.
  w.arrow->gameObject()->SetActive(true);
  // The count was 1 or more before hiding. Without the reset, the next touch would be taken for a
  // second one and hide the arrow at once.
  EXPECT_EQ(w.arrow->touchCount, 0);
}

TEST(TutorialArrow, OnOtherLevelsStaysWhereItIs) {
  ArrowWorld w;
  w.data->CurrentLevel(2);
  w.arrow->OnTriggerEnter(w.player);
  // On level 1 a second touch hides the arrow, so one touch alone would not show that the level is
  // checked for both.
  w.arrow->OnTriggerEnter(w.player);
  EXPECT_EQ(w.arrow->touchCount, 0);
  EXPECT_EQ(w.arrow->transform()->position(), glm::vec3(1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(w.arrow->gameObject()->activeSelf());
}

TEST(TutorialController, IgnoresStepsOutsideOneToNine) {
  engine::Engine engine;
  auto* tut = engine.scene().CreateGameObject("TutorialController")->AddComponent<TutorialController>();
  // 0 and 10 lie just outside the accepted range, which catches a bound that is off by one.
  for (int idx : {0, -1, 10, 99}) tut->Play(idx);
  EXPECT_EQ(tut->playCount(), 0);
  tut->Play(7);  // the Simon walk-through joins later: accepted, nothing staged
  EXPECT_EQ(tut->playCount(), 1);
  EXPECT_EQ(tut->lastPlayed(), 7);
}

}  // namespace
