// The world's way up: world objects reach the game only through the current IGameFlow, and a
// flow that dies stops being current.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "src/data/LevelConfig.h"
#include "src/player/CartonBox.h"
#include "src/world/FoodOrange_Machine.h"
#include "src/world/IGameFlow.h"
#include "src/world/WorldTags.h"
#include "tests/support/WorldTestKit.h"

namespace {

/// A game that records what the world asks of it.
class RecordingFlow : public IGameFlow {
 public:
  RecordingFlow() { MakeCurrent(); }
  GAME_STATE GAMESTATE() const override { return state; }
  const ::LevelConfig& levelConfig() const override { return config; }
  void ResetTimeOrange(float time) override { orangeTimes.push_back(time); }
  void PlayTutorial(int step) override { tutorialSteps.push_back(step); }
  void AddCompassMarker(PointMaker* /*marker*/) override { ++markers; }
  void ShowBoxingButton(bool boxing) override { boxButton.push_back(boxing); }
  void ClearSpeedBooster() override { ++speedCleared; }
  const LevelConfig::Iron_Door_Data* NextIronDoorForBlue() override { return nullptr; }
  void HideMinigamePanel() override {}
  void AddMinimapMarker(ObjectInMinimap*) override {}
  void DisableOIM(ObjectInMinimap*) override {}

  GAME_STATE state = GAME_STATE::RUNNING;
  ::LevelConfig config;
  std::vector<float> orangeTimes;
  std::vector<int> tutorialSteps;
  std::vector<bool> boxButton;
  int markers = 0;
  int speedCleared = 0;
};

class GameFlowTest : public testkit::SmallWorld {
 protected:
  engine::Collider* PlayerBody() {
    engine::GameObject* body = eng.scene().CreateGameObject("Body");
    body->SetTag(WorldTags::kPlayerTag);
    return body->AddComponent<engine::SphereCollider>(0.3f);
  }
  FoodOrange_Machine* Dispenser() {
    return eng.scene().CreateGameObject("Dispenser")->AddComponent<FoodOrange_Machine>();
  }
};

TEST_F(GameFlowTest, TheLatestFlowIsCurrentAndADeadOneNeverAnswers) {
  ASSERT_EQ(IGameFlow::Current(), nullptr);
  auto first = std::make_unique<RecordingFlow>();
  auto second = std::make_unique<RecordingFlow>();
  EXPECT_EQ(IGameFlow::Current(), second.get());
  first.reset();  // not current: the current one stays
  EXPECT_EQ(IGameFlow::Current(), second.get());
  second.reset();
  EXPECT_EQ(IGameFlow::Current(), nullptr);

  // With no game at all the world carries on: a fed dispenser turns, nothing is asked.
  FoodOrange_Machine* machine = Dispenser();
  machine->OnTriggerEnter(PlayerBody());
  EXPECT_TRUE(machine->isActive);
}

TEST_F(GameFlowTest, WorldObjectsAskTheCurrentGame) {
  RecordingFlow game;
  // A dispenser without moving parts postpones Orange at once; a body that is not the player
  // does nothing.
  FoodOrange_Machine* machine = Dispenser();
  engine::GameObject* other = eng.scene().CreateGameObject("Crate");
  machine->OnTriggerEnter(other->AddComponent<engine::SphereCollider>(0.3f));
  EXPECT_TRUE(game.orangeTimes.empty());
  machine->OnTriggerEnter(PlayerBody());
  EXPECT_EQ(game.orangeTimes, std::vector<float>{FoodOrange_Machine::kFedOrangeTime});

  // Taking the box off at once shows the box button as off.
  CartonBox* box = eng.scene().CreateGameObject("CartonBox")->AddComponent<CartonBox>();
  box->ResetBox();
  EXPECT_EQ(game.boxButton, std::vector<bool>{false});
}

}  // namespace
