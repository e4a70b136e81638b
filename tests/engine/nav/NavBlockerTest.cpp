// Closing and opening parts of a navmesh at run time: blockers over cut volumes, agents that follow
// the change, and the obstacle component that closes while its object is shown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/nav/NavTestWorld.h"

namespace {

using engine::NavMesh;
using engine::NavPathStatus;
using navtest::Box;
using navtest::Horizontal;

constexpr float kDt = 1.0f / 30.0f;

/// A 20 x 20 floor cut in two by a wall along z = 0 with two 2 m doorways: a near one at x = 0 and
/// a far one at x = 8. Each doorway has a cut volume reaching 0.6 m past the wall on both sides.
struct TwoDoorWorld {
  Box nearDoor{{-1.0f, 0.0f, -0.8f}, {1.0f, 2.0f, 0.8f}};
  Box farDoor{{7.0f, 0.0f, -0.8f}, {9.0f, 2.0f, 0.8f}};
  glm::vec3 south{0.0f, 0.0f, -5.0f};
  glm::vec3 north{0.0f, 0.0f, 5.0f};
  engine::NavGeometry geometry;

  TwoDoorWorld() {
    geometry.AddFloor({-10.0f, -0.2f, -10.0f}, {10.0f, 0.0f, 10.0f});
    geometry.AddWall({-10.0f, 0.0f, -0.2f}, {-1.0f, 2.0f, 0.2f});
    geometry.AddWall({1.0f, 0.0f, -0.2f}, {7.0f, 2.0f, 0.2f});
    geometry.AddWall({9.0f, 0.0f, -0.2f}, {10.0f, 2.0f, 0.2f});
    geometry.AddCutVolume(nearDoor.min, nearDoor.max);
    geometry.AddCutVolume(farDoor.min, farDoor.max);
  }
};

bool Enters(const std::vector<glm::vec3>& corners, Box box) {
  // Samples the legs every 5 cm against the box's footprint. The mesh keeps to the voxel grid, so
  // the closed polygons may start a cell (0.2 m) inside the box: that rim is not entering.
  box.min += glm::vec3(0.25f, 0.0f, 0.25f);
  box.max -= glm::vec3(0.25f, 0.0f, 0.25f);
  for (size_t i = 1; i < corners.size(); ++i) {
    for (float t = 0.0f; t <= 1.0f; t += 0.05f / std::max(0.05f, Horizontal(corners[i - 1], corners[i]))) {
      if (navtest::DistanceToFootprint(glm::mix(corners[i - 1], corners[i], t), box) == 0.0f) return true;
    }
  }
  return false;
}

class NavBlockerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mesh.Build(world.geometry)); }
  NavPathStatus Path(std::vector<glm::vec3>& corners) const {
    return mesh.QueryPath(world.south, world.north, corners);
  }
  TwoDoorWorld world;
  NavMesh mesh;
};

TEST_F(NavBlockerTest, ClosingADoorwayDetoursThenCutsThePathAndOpeningGivesItBack) {
  const NavMesh::BlockerId nearId = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  const NavMesh::BlockerId farId = mesh.AddBlocker(world.farDoor.min, world.farDoor.max);
  EXPECT_GT(mesh.blockerPolygonCount(nearId), 0);
  std::vector<glm::vec3> corners;
  ASSERT_EQ(Path(corners), NavPathStatus::Complete);
  const float straight = navtest::PathLength(corners);
  EXPECT_LT(straight, 10.5f) << "through the near doorway";

  struct Step {
    bool nearClosed, farClosed;
    NavPathStatus status;
    float minLength, maxLength;
  };
  const Step steps[] = {
      {true, false, NavPathStatus::Complete, 17.0f, 22.0f},  // round by the far doorway
      {true, true, NavPathStatus::Partial, 0.0f, 6.0f},      // no way north: ends at the wall
      {false, true, NavPathStatus::Complete, 0.0f, 10.5f},   // the near doorway again
      {false, false, NavPathStatus::Complete, 0.0f, 10.5f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "near " << s.nearClosed << " far " << s.farClosed);
    const uint32_t version = mesh.stateVersion();
    mesh.SetBlockerClosed(nearId, s.nearClosed);
    mesh.SetBlockerClosed(farId, s.farClosed);
    EXPECT_NE(mesh.stateVersion(), version);
    EXPECT_EQ(mesh.IsClosedAt({0, 0, 0}), s.nearClosed);
    EXPECT_EQ(mesh.IsClosedAt({8, 0, 0}), s.farClosed);
    EXPECT_FALSE(mesh.IsClosedAt(world.south)) << "the rooms never close";
    EXPECT_EQ(Path(corners), s.status);
    const float length = navtest::PathLength(corners);
    EXPECT_GE(length, s.minLength);
    EXPECT_LE(length, s.maxLength);
    EXPECT_FALSE(s.nearClosed && Enters(corners, world.nearDoor));
    EXPECT_FALSE(s.farClosed && Enters(corners, world.farDoor));
    engine::NavRaycastHit hit;
    EXPECT_EQ(mesh.Raycast(world.south, world.north, hit), s.nearClosed) << "a closed doorway stops rays";
  }
}

TEST_F(NavBlockerTest, TheOverlayGetsClosedTrianglesApartFromOpenOnes) {
  std::vector<glm::vec3> all, open, closed;
  mesh.CollectTriangles(all);
  const NavMesh::BlockerId nearId = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  mesh.SetBlockerClosed(nearId, true);
  mesh.CollectTriangles(open, &closed);
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(open.size() + closed.size(), all.size());
  for (const glm::vec3& p : closed) EXPECT_LT(navtest::DistanceToFootprint(p, world.nearDoor), 0.5f);
  std::vector<glm::vec3> withoutClosed;
  mesh.CollectTriangles(withoutClosed);
  EXPECT_EQ(withoutClosed, open) << "left out when not asked for";
  mesh.SetBlockerClosed(nearId, false);
  mesh.CollectTriangles(open, &closed);
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(open.size(), all.size());
}

TEST_F(NavBlockerTest, OverlappingBlockersAllOpenBeforeThePlaceDoesAndBoxesOffTheCutsCloseNothing) {
  const NavMesh::BlockerId a = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  const NavMesh::BlockerId b = mesh.AddBlocker({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f});
  // A box over plain floor (no cut volume there) and one the size of the whole map: neither may
  // take a room's floor out, only the cut doorways under it.
  const NavMesh::BlockerId room = mesh.AddBlocker({-6, 0, -8}, {-2, 1, -2});
  EXPECT_EQ(mesh.blockerPolygonCount(room), 0);
  mesh.SetBlockerClosed(room, true);
  std::vector<glm::vec3> corners;
  EXPECT_EQ(Path(corners), NavPathStatus::Complete);
  EXPECT_FALSE(mesh.IsClosedAt({-4, 0, -5}));

  mesh.SetBlockerClosed(a, true);
  mesh.SetBlockerClosed(b, true);
  mesh.SetBlockerClosed(a, false);
  EXPECT_TRUE(mesh.IsClosedAt({0, 0, 0})) << "b still closes the doorway";
  mesh.SetBlockerClosed(b, false);
  EXPECT_FALSE(mesh.IsClosedAt({0, 0, 0}));
  mesh.SetBlockerClosed(b, true);
  mesh.RemoveBlocker(b);
  EXPECT_FALSE(mesh.IsClosedAt({0, 0, 0})) << "a removed blocker opens first";
  EXPECT_FALSE(mesh.blockerClosed(b));

  const NavMesh::BlockerId all = mesh.AddBlocker({-20, -1, -20}, {20, 3, 20});
  mesh.SetBlockerClosed(all, true);
  EXPECT_FALSE(mesh.IsClosedAt(world.south));
  EXPECT_TRUE(mesh.IsClosedAt({0, 0, 0}));
  EXPECT_TRUE(mesh.IsClosedAt({8, 0, 0}));
}

TEST_F(NavBlockerTest, RandomPointsAndLocatingStayOnOpenGround) {
  // Both doorways closed: the north half is cut off from the south.
  for (const Box& door : {world.nearDoor, world.farDoor})
    mesh.SetBlockerClosed(mesh.AddBlocker(door.min, door.max), true);
  engine::Random random(7);
  for (int i = 0; i < 400; ++i) {
    glm::vec3 p;
    ASSERT_TRUE(mesh.RandomPoint(random, p));
    EXPECT_FALSE(mesh.IsClosedAt(p)) << p.x << " " << p.z;
    ASSERT_TRUE(mesh.RandomPointAround({0, 0, -1.5f}, 4.0f, random, p));
    EXPECT_LT(p.z, 0.0f) << "a point north of the closed doorway is not reachable from the south";
  }
  glm::vec3 snapped;
  ASSERT_TRUE(mesh.ClosestPoint({0, 0, 0}, snapped));
  EXPECT_FALSE(mesh.IsClosedAt(snapped));
  EXPECT_GT(std::abs(snapped.z), 0.5f) << "snapped out of the doorway";
}

TEST_F(NavBlockerTest, BlockersOutliveRebuildsAndLoadsAndCutsAreInTheCacheKey) {
  const NavMesh::BlockerId id = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  mesh.SetBlockerClosed(id, true);
  const std::vector<uint8_t> bytes = mesh.Serialize();
  const uint32_t version = mesh.stateVersion();
  ASSERT_TRUE(mesh.Build(world.geometry));
  EXPECT_NE(mesh.stateVersion(), version);
  EXPECT_TRUE(mesh.IsClosedAt({0, 0, 0})) << "laid on the rebuilt mesh";
  ASSERT_TRUE(mesh.Deserialize(bytes.data(), bytes.size()));
  EXPECT_TRUE(mesh.IsClosedAt({0, 0, 0})) << "laid on the loaded mesh";
  mesh.SetBlockerClosed(id, false);
  EXPECT_FALSE(mesh.IsClosedAt({0, 0, 0}));

  engine::NavGeometry uncut = world.geometry;
  uncut.cutVolumes.clear();
  EXPECT_NE(NavMesh::CacheKey(uncut, {}), NavMesh::CacheKey(world.geometry, {}));
  engine::NavGeometry bad = world.geometry;
  bad.cutVolumes.push_back({{0, 0, 0}, {std::nanf(""), 1, 1}});
  EXPECT_FALSE(bad.Validate().empty());
}

TEST_F(NavBlockerTest, TogglingABlockerAllocatesNothing) {
  const NavMesh::BlockerId id = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  std::vector<glm::vec3> corners;
  corners.reserve(64);
  engine::Random random(3);
  glm::vec3 p;
  mesh.SetBlockerClosed(id, true);
  mesh.RandomPointAround(world.south, 3.0f, random, p);  // islands sized once
  navtest::AllocationCounter allocations;
  for (int i = 0; i < 50; ++i) {
    mesh.SetBlockerClosed(id, i % 2 == 0);
    Path(corners);
    mesh.RandomPointAround(world.south, 3.0f, random, p);
  }
  EXPECT_EQ(allocations.count(), 0u);
}

TEST_F(NavBlockerTest, AWalkingAgentReplansWhenTheDoorwayAheadClosesAndOpens) {
  const NavMesh::BlockerId id = mesh.AddBlocker(world.nearDoor.min, world.nearDoor.max);
  engine::NavAgent agent(&mesh, world.south);
  agent.speed = 3.0f;
  ASSERT_TRUE(agent.SetDestination(world.north));
  const float direct = agent.remainingDistance();
  for (int i = 0; i < 15; ++i) agent.Update(kDt);  // 1.5 m on, heading for the near doorway

  mesh.SetBlockerClosed(id, true);
  agent.Update(kDt);
  EXPECT_GT(agent.remainingDistance(), direct) << "round by the far doorway now";
  std::vector<glm::vec3> walked{agent.position()};
  for (int i = 0; i < 300 && agent.remainingDistance() > 0.05f; ++i) {
    agent.Update(kDt);
    walked.push_back(agent.position());
    if (i == 60) {
      // Halfway round: the near doorway opens again and the agent turns back to it.
      const float before = agent.remainingDistance();
      mesh.SetBlockerClosed(id, false);
      agent.Update(kDt);
      EXPECT_LT(agent.remainingDistance(), before);
      mesh.SetBlockerClosed(id, true);
    }
  }
  EXPECT_LT(Horizontal(agent.position(), world.north), 0.1f);
  EXPECT_FALSE(Enters(walked, world.nearDoor)) << "never through the closed doorway";
}

TEST(NavMeshObstacleTest, ClosesWhileShownAndFollowsItsObjectToANewPlace) {
  TwoDoorWorld world;
  NavMesh mesh;
  engine::Engine eng;
  eng.Provide<NavMesh>(&mesh);
  engine::GameObject* gate = eng.scene().CreateGameObject("Gate");
  gate->transform()->SetPosition({0, 0, 0});
  // Enabled before the mesh exists (a scene built before its navmesh): laid on it once built.
  auto* obstacle = gate->AddComponent<engine::NavMeshObstacle>(glm::vec3(0, 1, 0), glm::vec3(2, 2, 1.6f));
  ASSERT_TRUE(mesh.Build(world.geometry));
  EXPECT_TRUE(mesh.IsClosedAt({0, 0, 0}));
  EXPECT_GT(obstacle->polygonCount(), 0);

  gate->SetActive(false);
  EXPECT_FALSE(mesh.IsClosedAt({0, 0, 0}));
  EXPECT_FALSE(obstacle->closing());
  gate->transform()->SetPosition({8, 0, 0});  // a pooled gate set up at the other doorway
  gate->SetActive(true);
  EXPECT_FALSE(mesh.IsClosedAt({0, 0, 0}));
  EXPECT_TRUE(mesh.IsClosedAt({8, 0, 0}));
  obstacle->SetEnabled(false);
  EXPECT_FALSE(mesh.IsClosedAt({8, 0, 0}));
  obstacle->SetEnabled(true);
  EXPECT_TRUE(mesh.IsClosedAt({8, 0, 0}));
  eng.scene().Destroy(gate);
  eng.Step();
  EXPECT_FALSE(mesh.IsClosedAt({8, 0, 0}));

  // A mesh destroyed before the scene that holds its obstacles: they let go of it quietly.
  auto early = std::make_unique<NavMesh>();
  ASSERT_TRUE(early->Build(world.geometry));
  eng.Provide<NavMesh>(early.get());
  engine::GameObject* other = eng.scene().CreateGameObject("Other");
  auto* late = other->AddComponent<engine::NavMeshObstacle>(glm::vec3(0, 1, 0), glm::vec3(2, 2, 1.6f));
  EXPECT_TRUE(late->closing());
  early.reset();
  EXPECT_FALSE(late->closing());
  other->SetActive(false);
  eng.scene().Destroy(other);
  eng.Step();
}

}  // namespace
