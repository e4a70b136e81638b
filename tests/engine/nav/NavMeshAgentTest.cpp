// The agent component driving a GameObject's transform through whole engine frames.
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Engine.h"
#include "tests/engine/nav/NavTestWorld.h"

namespace {

using engine::NavMeshAgent;
using navtest::Horizontal;

class NavMeshAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mesh.Build(navtest::WallWorld().geometry));
    engine.Provide<engine::NavMesh>(&mesh);
    engine.SetTargetFrameRate(30);
    object = engine.scene().CreateGameObject("Monster");
    object->transform()->SetPosition({-5, 1, -5});
    agent = object->AddComponent<NavMeshAgent>();
    agent->baseOffset = 1.0f;
    agent->SetSpeed(3.0f);
  }
  // Steps until the transform stops changing (or the limit); returns the frames stepped.
  int StepUntilStill(int maxFrames = 1500) {
    for (int i = 0; i < maxFrames; ++i) {
      const glm::vec3 before = object->transform()->position();
      engine.Step();
      if (object->transform()->position() == before) return i;
    }
    return maxFrames;
  }

  engine::NavMesh mesh;  // the host's role: it outlives the engine's scene
  engine::Engine engine;
  engine::GameObject* object = nullptr;
  NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAgentTest, WalksTheTransformToTheDestinationFacingTheWay) {
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({-5, 0, 3}));
  engine.Step();
  const glm::vec3 p = object->transform()->position();
  EXPECT_NEAR(Horizontal(p, {-5, 0, -5}), 3.0f / 30.0f, 1e-3f);
  // The object stands baseOffset above the mesh surface.
  EXPECT_NEAR(p.y - agent->agent().position().y, 1.0f, 1e-4f);
  // It faces (partly turned, at angular speed) towards its first corner, east of its start.
  EXPECT_GT(object->transform()->forward().x, 0.0f);

  StepUntilStill();
  EXPECT_LT(Horizontal(object->transform()->position(), {-5, 0, 3}), 1e-3f);
  EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, MovingTheTransformTeleportsTheAgent) {
  ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
  engine.StepFrames(5);
  object->transform()->SetPosition({2, 1, 4});  // placed by other code, as the level set-up does
  ASSERT_TRUE(agent->SetDestination({-5, 0, 3}));
  EXPECT_LT(Horizontal(agent->agent().corners().front(), {2, 0, 4}), 1e-3f);  // planned from there
  StepUntilStill();
  EXPECT_LT(Horizontal(object->transform()->position(), {-5, 0, 3}), 1e-3f);
}

TEST_F(NavMeshAgentTest, DisabledOrInactiveOrPausedAgentsStandStill) {
  ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
  engine.Step();

  agent->SetEnabled(false);
  EXPECT_FALSE(agent->SetDestination({5, 0, -5}));
  glm::vec3 held = object->transform()->position();
  engine.StepFrames(10);
  EXPECT_EQ(object->transform()->position(), held);

  agent->SetEnabled(true);
  ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
  object->SetActive(false);
  held = object->transform()->position();
  engine.StepFrames(10);
  EXPECT_EQ(object->transform()->position(), held);
  object->SetActive(true);

  ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
  engine.time().timeScale = 0.0f;
  held = object->transform()->position();
  engine.StepFrames(10);
  EXPECT_EQ(object->transform()->position(), held);
  engine.time().timeScale = 1.0f;
  engine.Step();
  EXPECT_GT(Horizontal(object->transform()->position(), held), 0.05f);
}

TEST_F(NavMeshAgentTest, AgentWithoutMeshLeavesTheTransformAlone) {
  engine.Provide<engine::NavMesh>(nullptr);
  engine::GameObject* other = engine.scene().CreateGameObject("Lost");
  other->transform()->SetPosition({3, 1.5f, 3});
  auto* lost = other->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
  engine.StepFrames(3);
  EXPECT_EQ(other->transform()->position(), glm::vec3(3, 1.5f, 3));

  engine.Provide<engine::NavMesh>(&mesh);  // the engine gets its mesh: the agent lands on it
  engine.Step();
  EXPECT_TRUE(lost->isOnNavMesh());
  EXPECT_NEAR(other->transform()->position().y, lost->agent().position().y, 1e-4f);
}

}  // namespace
