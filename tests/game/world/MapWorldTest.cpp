// The shipped map built into a scene: its objects, rays against its walls and doors, an agent crossing it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Platform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "src/world/CheckZone_Door.h"
#include "src/world/Door.h"
#include "src/world/DoorBlocker.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "tests/support/WorldTestKit.h"

namespace {

const MapDefinition& ShippedMap() {
  static const MapDefinition map = [] {
    MapDefinition m;
    std::string error;
    EXPECT_TRUE(MapBuilder::LoadShippedMap(m, error)) << error;
    return m;
  }();
  return map;
}

engine::NavMesh* ShippedNavMesh() {
  static engine::NavMesh* mesh = [] {
    auto* m = new engine::NavMesh();
    EXPECT_TRUE(MapBuilder::BuildNavMesh(ShippedMap(), *m, ""));
    return m;
  }();
  return mesh;
}

class MapWorldTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    built = MapBuilder::Build(eng.scene(), ShippedMap());
    ASSERT_NE(built.controller, nullptr);
    eng.Step();
  }
  engine::LayerMask Solid() const {
    return engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
  }
  Door* DoorByIndex(int index) const {
    for (size_t i = 0; i < ShippedMap().doors.size(); ++i) {
      if (ShippedMap().doors[i].DoorIndex == index) return built.doors[i];
    }
    return nullptr;
  }
  BuiltMap built;
};

TEST_F(MapWorldTest, EveryDoorBlockerAndIronDoorIsBuiltAndHandedToTheController) {
  const MapDefinition& map = ShippedMap();
  MapController* mc = built.controller;
  EXPECT_EQ(mc->ListRoom.size(), map.rooms.size()) << "the controller read the shipped room file";
  ASSERT_EQ(built.doors.size(), map.doors.size());
  for (Door* d : built.doors) {
    EXPECT_NE(d->gameObject()->GetComponentInChildren<CheckZone_Downside>(), nullptr);
    EXPECT_NE(d->gameObject()->GetComponentInChildren<CheckZone_Upside>(), nullptr);
  }
  ASSERT_EQ(mc->ListDoorBlocker.size(), map.doorBlockers.size());
  for (DoorBlocker* b : mc->ListDoorBlocker) {
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_NE(b->door, nullptr);
  }
  std::set<int> ids;
  for (const Iron_Door& d : mc->ListIronDoors) {
    ids.insert(d.id);
    ASSERT_NE(d.ironDoor, nullptr);
    EXPECT_NE(d.ironDoor->Tablet, nullptr);
    EXPECT_FALSE(d.ironDoor->IronDoor->gameObject()->activeSelf()) << "iron doors start as ordinary doors";
  }
  EXPECT_EQ(ids, (std::set<int>{11, 14, 16, 18, 19, 20}));
  EXPECT_FALSE(built.blueCage->activeSelf());
  EXPECT_EQ(mc->BlueCage, built.blueCage->transform());
}

TEST_F(MapWorldTest, RaysStopAtWallsAndClosedDoorsAndPassOpenOnes) {
  engine::RaycastHit hit;
  // From the lobby (room 1) east into the block store (room 2), away from their door.
  ASSERT_TRUE(physics.Raycast({-37, 1.2f, -36}, {1, 0, 0}, 20.0f, Solid(), &hit));
  EXPECT_NEAR(hit.point.x, -31.1f, 0.05f);
  EXPECT_EQ(hit.collider->layer(), WorldLayers::kWall);
  // Along the south corridor nothing stands in the way for 50 m.
  EXPECT_FALSE(physics.Raycast({-40, 1.2f, -20.5f}, {1, 0, 0}, 50.0f, Solid()));

  // North from the lobby through door 190: its closed leaves stop the ray.
  Door* door = DoorByIndex(190);
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(physics.Raycast({-37.5f, 1.2f, -30}, {0, 0, 1}, 20.0f, Solid(), &hit));
  EXPECT_EQ(hit.collider->layer(), WorldLayers::kDoor);
  EXPECT_NEAR(hit.point.z, -24.3f, 0.1f);
  door->DoOpenTheDoor(Door::Type_Open::DO_UP);
  Seconds(1.0f);
  ASSERT_TRUE(physics.Raycast({-37.5f, 1.2f, -30}, {0, 0, 1}, 20.0f, Solid(), &hit));
  EXPECT_EQ(hit.collider->layer(), WorldLayers::kWall) << "through the doorway to the corridor's far wall";
  EXPECT_NEAR(hit.point.z, -16.6f, 0.1f);
}

TEST_F(MapWorldTest, ARaisedBlockerStopsRaysInFrontOfItsDoor) {
  LevelConfig::Data level;
  level.ListRoomAvailable = {1, 2, 3};
  level.ListIdBlockDoor = {190};
  PlayerData::Instance()->CurrentLevel(3);
  built.controller->ReloadDataMap(&level);
  eng.Step();
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-37.5f, 1.2f, -30}, {0, 0, 1}, 20.0f, Solid(), &hit));
  EXPECT_NE(hit.collider->gameObject()->GetComponent<DoorBlocker>(), nullptr);
  EXPECT_LT(hit.point.z, -24.4f) << "the barricade stands on the door's down side";
}

TEST_F(MapWorldTest, AnAgentWalksFromOneEndOfTheMapToTheOther) {
  // From the cistern (room 20, south-west) to the chapel (room 16, north-east).
  const glm::vec3 from = ShippedMap().FindRoom(20)->markers.ListBluePos[0];
  const glm::vec3 to = ShippedMap().FindRoom(16)->markers.ListBluePos[0];
  engine::GameObject* go = eng.scene().CreateGameObject("Walker");
  go->transform()->SetPosition(from);
  eng.Provide<engine::NavMesh>(ShippedNavMesh());
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->SetSpeed(3.5f);
  agent->SetStoppingDistance(0.2f);
  ASSERT_TRUE(agent->SetDestination(to));
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Complete);
  const float length = agent->remainingDistance();
  EXPECT_GT(length, 100.0f) << "the way goes round through corridors";
  Seconds(length / 3.5f + 3.0f);
  EXPECT_LT(agent->remainingDistance(), 0.25f);
  const glm::vec3 at = go->transform()->position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(to.x, to.z)), 0.5f);
}

TEST(MapShippedWorldTest, BuildsTheSceneAndCachesTheNavmeshInTheDataDirectory) {
  const testkit::TempDataDir dir("shipped-world");
  for (bool cached : {false, true}) {
    engine::Engine eng(testkit::HeadlessOptions(3, dir.str()));
    eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    engine::NavMesh mesh;
    eng.Provide<engine::NavMesh>(&mesh);
    std::string error;
    BuiltMap built = MapBuilder::BuildShippedWorld(eng, error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_NE(built.controller, nullptr);
    EXPECT_EQ(built.doors.size(), ShippedMap().doors.size());
    EXPECT_FALSE(mesh.empty());
    EXPECT_EQ(mesh.loadedFromCache(), cached);
  }
}

}  // namespace

namespace {

// Every triangle faces the way its vertices' normal says (the renderer culls by winding).
void ExpectOutwardWinding(const engine::MeshData& mesh, const char* what) {
  ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& c = mesh.vertices[mesh.indices[i + 2]];
    ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
        << what << " triangle " << i / 3;
  }
}

TEST(MapRenderMeshesTest, SurfacesCoverEveryFloorWallAndCeilingFacingOutwards) {
  const MapDefinition& map = ShippedMap();
  const MapRenderMeshes meshes = MapBuilder::BuildRenderMeshes(map);
  const size_t floors = map.rooms.size() + map.corridors.size();
  EXPECT_EQ(meshes.floors.TriangleCount(), 2 * floors);
  EXPECT_EQ(meshes.ceilings.TriangleCount(), 2 * floors);
  EXPECT_EQ(meshes.walls.TriangleCount(), 12 * map.walls.size());
  ExpectOutwardWinding(meshes.floors, "floors");
  ExpectOutwardWinding(meshes.walls, "walls");
  ExpectOutwardWinding(meshes.ceilings, "ceilings");
  for (const auto& v : meshes.floors.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  for (const auto& v : meshes.ceilings.vertices) EXPECT_EQ(v.normal, glm::vec3(0, -1, 0));
  // Texture coordinates follow world units: a 2 m tile repeats once per 2 m.
  const auto& v = meshes.floors.vertices[0];
  EXPECT_FLOAT_EQ(v.uv.x * MapRenderMeshes::kSurfaceTile, v.position.z);
  EXPECT_FLOAT_EQ(v.uv.y * MapRenderMeshes::kSurfaceTile, v.position.x);
}

}  // namespace
