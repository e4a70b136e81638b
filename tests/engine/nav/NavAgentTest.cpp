// Navigation agents on a tiny walled world: arrival, stopping, switching off, replanning, allocation.
#include "engine/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/engine/nav/NavTestWorld.h"

namespace {

using engine::NavAgent;
using engine::NavPathStatus;
using navtest::Horizontal;
using navtest::WallWorld;

constexpr float kDt = 1.0f / 30.0f;  // the game's frame

class NavAgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto mesh = std::make_shared<engine::NavMesh>();
    ASSERT_TRUE(mesh->Build(WallWorld().geometry));
    mesh_ = mesh;
  }
  static void TearDownTestSuite() { mesh_.reset(); }

  // Runs frames until the agent stops moving (or the limit); returns the frames it moved.
  static int RunUntilStill(NavAgent& agent, int maxFrames = 3000) {
    int moving = 0;
    for (int i = 0; i < maxFrames; ++i) {
      agent.Update(kDt);
      if (agent.velocity() == glm::vec3(0.0f)) return moving;
      ++moving;
    }
    return moving;
  }

  static inline std::shared_ptr<const engine::NavMesh> mesh_;
  WallWorld world;
};

TEST_F(NavAgentTest, CrossesTheMapAroundTheWallAndStopsAtStoppingDistance) {
  for (const float stopping : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(stopping);
    NavAgent agent(mesh_.get(), {-5, 0, -5});
    agent.speed = 3.0f;
    agent.stoppingDistance = stopping;
    const glm::vec3 target(-5, 0, 3);
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    const float pathLength = agent.remainingDistance();
    EXPECT_GT(pathLength, 20.0f);

    int frames = 0;
    for (; frames < 3000; ++frames) {
      agent.Update(kDt);
      for (const auto& w : world.AllWalls()) {
        ASSERT_GE(navtest::DistanceToFootprint(agent.position(), w), mesh_->settings().agentRadius - 0.05f)
            << "frame " << frames;
      }
      if (agent.velocity() == glm::vec3(0.0f)) break;
    }
    EXPECT_NEAR(agent.remainingDistance(), stopping, 1e-3f);
    EXPECT_LE(Horizontal(agent.position(), target), stopping + 1e-3f);
    EXPECT_NEAR(agent.position().y, 0.0f, 0.15f);
    // It walked at its speed the whole way.
    EXPECT_NEAR(static_cast<float>(frames) * kDt * agent.speed, pathLength - stopping,
                agent.speed * kDt + 1e-3f);
    // Still frames after arrival stay still.
    agent.Update(kDt);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  }
}

TEST_F(NavAgentTest, MovesAtSpeedAndTurnsAtAngularSpeed) {
  NavAgent agent(mesh_.get(), {0, 0, -5});
  agent.speed = 2.0f;
  agent.angularSpeed = 90.0f;
  agent.SetForward({0, 0, 1});
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));  // due +x, a quarter turn from the facing
  const glm::vec3 before = agent.position();
  agent.Update(0.5f);
  EXPECT_NEAR(Horizontal(agent.position(), before), 1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(agent.velocity()), 2.0f, 1e-2f);
  const float turned = std::acos(glm::clamp(glm::dot(agent.forward(), glm::vec3(0, 0, 1)), -1.0f, 1.0f));
  EXPECT_NEAR(turned, glm::radians(45.0f), 1e-3f);
  agent.Update(0.5f);
  EXPECT_NEAR(agent.forward().x, 1.0f, 1e-3f);
}

TEST_F(NavAgentTest, StoppedAndDisabledAgentsDoNotMove) {
  NavAgent agent(mesh_.get(), {0, 0, -5});
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  agent.isStopped = true;
  const glm::vec3 start = agent.position();
  agent.Update(kDt);
  EXPECT_EQ(agent.position(), start);
  EXPECT_TRUE(agent.hasPath());  // stopping keeps the path
  agent.isStopped = false;
  agent.Update(kDt);
  EXPECT_GT(Horizontal(agent.position(), start), 0.0f);

  agent.SetEnabled(false);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.SetDestination({5, 0, -5}));
  const glm::vec3 frozen = agent.position();
  agent.Update(kDt);
  EXPECT_EQ(agent.position(), frozen);
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));

  agent.SetEnabled(true);
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  agent.Update(kDt);
  EXPECT_GT(Horizontal(agent.position(), frozen), 0.0f);
}

TEST_F(NavAgentTest, NewDestinationReplansSameDestinationDoesNot) {
  NavAgent agent(mesh_.get(), {-5, 0, -5});
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  for (int i = 0; i < 10; ++i) agent.Update(kDt);
  const glm::vec3 plannedFrom = agent.corners().front();
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  EXPECT_EQ(agent.corners().front(), plannedFrom);  // the old plan is kept

  ASSERT_TRUE(agent.SetDestination({-5, 0, 3}));  // behind the wall now
  EXPECT_LT(Horizontal(agent.corners().front(), agent.position()), 1e-3f);
  EXPECT_LT(Horizontal(agent.corners().back(), {-5, 0, 3}), 1e-3f);
  RunUntilStill(agent);
  EXPECT_LT(Horizontal(agent.position(), {-5, 0, 3}), 1e-3f);

  // Heading for its own position: it halts at once.
  ASSERT_TRUE(agent.SetDestination(agent.position()));
  EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-4f);
  EXPECT_EQ(RunUntilStill(agent), 0);
}

TEST_F(NavAgentTest, UnreachableAndOffMeshDestinations) {
  NavAgent agent(mesh_.get(), {0, 0, 3});
  // Inside the closed room: a partial path, walked to its end beside the room.
  ASSERT_TRUE(agent.SetDestination(world.roomCenter));
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
  RunUntilStill(agent);
  EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-3f);
  EXPECT_FALSE(world.InsideRoom(agent.position()));
  EXPECT_LT(Horizontal(agent.position(), world.roomCenter), 3.5f);

  // Nowhere near the mesh: refused, and the agent stands.
  EXPECT_FALSE(agent.SetDestination({60, 0, 60}));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::NoPath);
  EXPECT_EQ(RunUntilStill(agent), 0);

  // An agent placed off the mesh cannot plan until warped onto it.
  NavAgent lost(mesh_.get(), {60, 0, 60});
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_FALSE(lost.SetDestination({0, 0, 3}));
  EXPECT_TRUE(lost.Warp({1, 0.5f, 3}));
  EXPECT_NEAR(lost.position().y, 0.0f, 0.15f);
  EXPECT_TRUE(lost.SetDestination({0, 0, 3}));

  NavAgent noMesh;
  EXPECT_FALSE(noMesh.SetDestination({0, 0, 3}));
  noMesh.Update(kDt);
  EXPECT_EQ(noMesh.position(), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, SteadyStateFramesDoNotAllocate) {
  // A chaser re-aims at a moving target every frame (a replan each time); a patroller keeps its
  // destination. After the first plans have sized the buffers, neither allocates.
  NavAgent chaser(mesh_.get(), {-8, 0, -8});
  NavAgent patroller(mesh_.get(), {8, 0, -8});
  ASSERT_TRUE(chaser.SetDestination({-5, 0, 3}));
  ASSERT_TRUE(patroller.SetDestination({-5, 0, 3}));
  navtest::AllocationCounter allocations;
  for (int i = 0; i < 120; ++i) {
    const float t = static_cast<float>(i) * kDt;
    ASSERT_TRUE(chaser.SetDestination({-5.0f + 2.0f * std::sin(t), 0.0f, 3.0f + std::cos(t)}));
    ASSERT_TRUE(patroller.SetDestination({-5, 0, 3}));
    chaser.Update(kDt);
    patroller.Update(kDt);
  }
  EXPECT_EQ(allocations.count(), 0u);
}

TEST_F(NavAgentTest, WarpDropsThePath) {
  NavAgent agent(mesh_.get(), {0, 0, -5});
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  ASSERT_TRUE(agent.Warp({2, 0, 4}));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_LT(Horizontal(agent.position(), {2, 0, 4}), 1e-3f);
  EXPECT_EQ(RunUntilStill(agent), 0);
}

}  // namespace
