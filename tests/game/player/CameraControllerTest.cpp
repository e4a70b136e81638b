// The camera director: waiting-scene flights one after another, the hand-off to a level's review
// right after launch, and the brain switch.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"
#include "src/player/CameraController.h"
#include "src/world/IGameFlow.h"
#include "tests/support/WorldTestKit.h"

namespace {

/// The game as the camera sees it: which tutorial steps exist, and which were asked for.
class ReviewFlow : public IGameFlow {
 public:
  ReviewFlow() { MakeCurrent(); }
  GAME_STATE GAMESTATE() const override { return GAME_STATE::DEFAULT; }
  const ::LevelConfig& levelConfig() const override { return config; }
  void ResetTimeOrange(float /*time*/) override {}
  void PlayTutorial(int step) override { played.push_back(step); }
  void AddCompassMarker(PointMaker* /*marker*/) override {}
  void ShowBoxingButton(bool /*boxing*/) override {}
  void ClearSpeedBooster() override {}
  const LevelConfig::Iron_Door_Data* NextIronDoorForBlue() override { return nullptr; }
  void HideMinigamePanel() override {}
  void AddMinimapMarker(ObjectInMinimap*) override {}
  void DisableOIM(ObjectInMinimap*) override {}

  ::LevelConfig config;
  std::vector<int> played;
};

class CameraDirectorTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    cam = eng.scene().CreateGameObject("Main Camera")->AddComponent<CameraController>();
    CameraController::PathToCam straight;
    straight.start_pos = {0, 2, 0};
    straight.end_pos = {10, 2, 0};
    straight.rotation = {0, 90, 0};
    straight.GS_time = 2.0f;
    cam->ListPath = {straight};
  }
  glm::vec3 Position() const { return cam->transform()->localPosition(); }

  ReviewFlow flow;
  CameraController* cam = nullptr;
};

TEST_F(CameraDirectorTest, FliesOnePathAfterAnotherUntilPlayStarts) {
  cam->DoAnimInWaitingScene();
  EXPECT_EQ(Position(), glm::vec3(0, 2, 0));  // jumps to the start
  Seconds(1.0f);
  EXPECT_NEAR(Position().x, 5.0f, 0.4f);  // linear
  Seconds(1.1f);
  EXPECT_LT(Position().x, 2.0f) << "the end of a flight starts the next one";
  EXPECT_TRUE(cam->CurrentTween);

  // A turn on the spot beyond 360 degrees.
  CameraController::PathToCam turn;
  turn._type = CameraController::TypeCine::ROTATE_AROUND;
  turn.RA_Position = {1, 3, 1};
  turn.RA_StartEuler = {0, 0, 0};
  turn.RA_EndEuler = {0, 720, 0};
  turn.RA_time = 4.0f;
  cam->ListPath = {turn};
  cam->DoAnimInWaitingScene(0);
  EXPECT_FALSE(cam->brainEnabled());
  EXPECT_EQ(Position(), glm::vec3(1, 3, 1));
  Seconds(1.0f);
  const glm::vec3 ahead = cam->transform()->localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(ahead.z, -1.0f, 0.02f) << "a quarter of two whole turns is half a turn";

  // "start_game": brain on, and the running flight's end starts nothing more.
  cam->OnStartGame(nullptr);
  EXPECT_TRUE(cam->brainEnabled());
  EXPECT_FALSE(cam->isDoAnim);
  Seconds(3.5f);
  const glm::quat rest = cam->transform()->localRotation();
  Seconds(1.0f);
  EXPECT_EQ(cam->transform()->localRotation(), rest);
  cam->ActiveBrain(false);
  EXPECT_FALSE(cam->brainEnabled());
}

TEST_F(CameraDirectorTest, ALaunchIntoAReviewLevelStartsItsReviewATenthOfASecondLaterInsteadOfAFlight) {
  const std::pair<int, int> reviews[] = {{4, 3}, {7, 5}, {8, 6}, {12, 4}};
  for (const auto& [level, step] : reviews) {
    PlayerData::Instance()->CurrentLevel(level);
    flow.played.clear();
    cam->isDoAnim = true;
    cam->transform()->SetLocalPosition({-1, 0, 0});
    cam->DoAnimInWaitingScene();
    eng.StepFrames(1);
    EXPECT_TRUE(flow.played.empty()) << level;
    Seconds(0.1f);
    EXPECT_EQ(flow.played, std::vector<int>{step}) << level;
    EXPECT_EQ(Position(), glm::vec3(-1, 0, 0)) << "level " << level << ": the review replaces the flight";
  }
  // Past the launch window the same level flies.
  Seconds(1.0f);
  cam->DoAnimInWaitingScene();
  eng.StepFrames(2);
  EXPECT_EQ(flow.played.size(), 1u);
  EXPECT_GT(Position().x, 0.0f);
}

}  // namespace
