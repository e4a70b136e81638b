// The shipped map built into a scene: its objects, rays against its walls and doors, an agent crossing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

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

// Loads the shipped map on first use and hands the same parsed copy to the tests below, which
// build scenes, navmeshes and surfaces from it. The load check runs inside the static initializer,
// so a failed load is reported once, in whichever test asks first, and later tests then work on
// whatever was read.
const MapDefinition& ShippedMap() {
  static const MapDefinition map = [] {
    MapDefinition m;
    std::string error;
    EXPECT_TRUE(MapBuilder::LoadShippedMap(m, error)) << error;
    return m;
  }();
  return map;
}

// Built once from the shipped map and kept until the process ends. Tests share this one mesh, so a
// blocker left closed by one test would change the paths of the next; code that adds its own
// blockers has to remove them.
engine::NavMesh* ShippedNavMesh() {
  static engine::NavMesh* mesh = [] {
    auto* m = new engine::NavMesh();
    EXPECT_TRUE(MapBuilder::BuildNavMesh(ShippedMap(), *m, ""));
    return m;
  }();
  return mesh;
}

// Points two metres out on either side of a door, on its axis.
std::pair<glm::vec3, glm::vec3> AcrossDoor(const MapDoor& d) {
  // The yaw becomes a level unit direction: 0 degrees points along +z, 90 degrees along +x. A door
  // at (10, 0, 4) with yaw 90 gives (8, 0, 4) on the down side, returned first, and (12, 0, 4) on
  // the up side.
  const float yaw = glm::radians(d.yaw);
  const glm::vec3 up(std::sin(yaw), 0.0f, std::cos(yaw));
  return {d.position - 2.0f * up, d.position + 2.0f * up};
}

// Sums the straight pieces between corners. A path with no corner or just one has length 0, which
// would pass an upper limit, so callers check the path status as well.
float navLength(const std::vector<glm::vec3>& corners) {
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

class MapWorldTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    built = MapBuilder::Build(eng.scene(), ShippedMap());
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the controller
    // without checking it again.
    ASSERT_NE(built.controller, nullptr);
    eng.Step();
  }
  // Walls and doors together, so one ray meets whichever comes first; the tests read the layer of
  // the hit to tell which it was.
  engine::LayerMask Solid() const {
    return engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
  }
  // Relies on the builder returning doors in the order of the map's own list: position i in one is
  // position i in the other. An index the map does not have gives null.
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
  // A set, because the order in which the iron doors were registered does not matter here.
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
  // The ray starts at x = -37, so the wall is met after about 5.9 m of the 20 m allowed.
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
  // The same ray is cast before and after the opening. Closed, it ends at z = -24.3, 5.7 m from
  // its start; open, it must reach z = -16.6, 13.4 m away and still within its 20 m. The second
  // between them gives the leaves time to finish their swing.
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
  // The level number goes in first, because ReloadDataMap reads it from PlayerData when it decides
  // whether to rebuild the rooms and blockers.
  PlayerData::Instance()->CurrentLevel(3);
  built.controller->ReloadDataMap(&level);
  eng.Step();
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-37.5f, 1.2f, -30}, {0, 0, 1}, 20.0f, Solid(), &hit));
  EXPECT_NE(hit.collider->gameObject()->GetComponent<DoorBlocker>(), nullptr);
  // The ray comes from z = -30 and the closed leaves stand at about -24.3, so a smaller z means
  // the barricade is hit before the door.
  EXPECT_LT(hit.point.z, -24.4f) << "the barricade stands on the door's down side";
}

TEST_F(MapWorldTest, ARaisedBlockerTakesItsDoorwayOutOfThePathsAndLoweringItGivesItBack) {
  engine::NavMesh& mesh = *ShippedNavMesh();
  // SetUp built the map before this mesh was provided, so the blockers have to find it when a
  // level raises or lowers them, not when they are created.
  eng.Provide<engine::NavMesh>(&mesh);
  const MapDoor& door = *ShippedMap().FindDoor(190);
  const auto [down, up] = AcrossDoor(door);
  std::vector<glm::vec3> corners;
  ASSERT_EQ(mesh.QueryPath(down, up, corners), engine::NavPathStatus::Complete);
  // The two points are 4 m apart, which leaves half a metre for a slight bend; a way round by
  // another door would be far longer.
  EXPECT_LT(navLength(corners), 4.5f) << "straight through the doorway";

  // Raised, lowered and raised again: the last round shows that a doorway once given back can
  // still be closed.
  for (const bool raised : {true, false, true}) {
    SCOPED_TRACE(raised);
    LevelConfig::Data level;
    level.ListRoomAvailable = {1, 2, 3};
    if (raised) level.ListIdBlockDoor = {190};
    // The three records keep the same default LevelIndex, so the level number moves on each round
    // to make every reload count as a new level.
    PlayerData::Instance()->CurrentLevel(PlayerData::Instance()->CurrentLevel() + 1);
    built.controller->ReloadDataMap(&level);
    EXPECT_EQ(mesh.IsClosedAt(door.position), raised);
    const engine::NavPathStatus status = mesh.QueryPath(down, up, corners);
    if (raised) {
      // The lobby's other door leads round by the corridors, or there is no way at all.
      EXPECT_TRUE(status == engine::NavPathStatus::Partial || navLength(corners) > 20.0f)
          << navLength(corners);
      // A partial path may stop short of the door, but no corner of it may lie in the doorway
      // itself.
      for (const glm::vec3& c : corners) EXPECT_GT(glm::distance(c, door.position), 0.6f);
    } else {
      EXPECT_EQ(status, engine::NavPathStatus::Complete);
      EXPECT_LT(navLength(corners), 4.5f);
    }
  }
  // Every other doorway stays open.
  for (const MapDoor& d : ShippedMap().doors) {
    // The last round left the blocker of door 190 raised, hence the exception for it.
    EXPECT_TRUE(d.DoorIndex == 190 || !mesh.IsClosedAt(d.position)) << d.DoorIndex;
  }
}

// Works on the navmesh alone, without a scene. Each box is added, closed, checked and removed
// before the next, so a cut that is too small or too wide shows up at its own door or cage and is
// not hidden by a neighbour's.
TEST(MapNavCutsTest, EveryDoorwayAndCagePlaceClosesAloneAndCutsTheWayThrough) {
  engine::NavMesh& mesh = *ShippedNavMesh();
  const MapDefinition& map = ShippedMap();
  std::vector<glm::vec3> corners;
  for (const MapDoor& d : map.doors) {
    SCOPED_TRACE(d.DoorIndex);
    const MapBox cut = MapBuilder::DoorwayNavBox(d);
    const engine::NavMesh::BlockerId id = mesh.AddBlocker(cut.min, cut.max);
    mesh.SetBlockerClosed(id, true);
    EXPECT_TRUE(mesh.IsClosedAt(d.position));
    const auto [down, up] = AcrossDoor(d);
    // Both ends must stay on open ground, or the path query below would fail because of its end
    // points and prove nothing about the doorway.
    EXPECT_FALSE(mesh.IsClosedAt(down) || mesh.IsClosedAt(up)) << "only the doorway closes";
    const engine::NavPathStatus status = mesh.QueryPath(down, up, corners);
    // The straight way is 4 m, so a complete path counts as cut off only if it is more than twice
    // that, going round by some other opening.
    EXPECT_TRUE(status != engine::NavPathStatus::Complete || navLength(corners) > 8.0f) << navLength(corners);
    // The mesh is shared, so the cut has to go before the next door is tried and before another
    // test uses the mesh.
    mesh.RemoveBlocker(id);
  }
  for (const MapFloor& room : map.rooms) {
    for (const glm::vec3& p : room.markers.ListCageControllerPos) {
      SCOPED_TRACE(room.roomId);
      const MapBox cut = MapBuilder::CageNavBox(map, p);
      const engine::NavMesh::BlockerId id = mesh.AddBlocker(cut.min, cut.max);
      mesh.SetBlockerClosed(id, true);
      // A box that misses the mesh, for example by its height, would close no polygon and block
      // nobody.
      EXPECT_GT(mesh.blockerPolygonCount(id), 0);
      EXPECT_TRUE(mesh.IsClosedAt(p));
      // Room markers a stride beyond the cage stay open ground.
      for (const glm::vec3& q : room.markers.ListDropItemPos) {
        // Markers within 3 m of the cage may be closed along with it; those farther away must not
        // be.
        EXPECT_TRUE(glm::distance(q, p) <= 3.0f || !mesh.IsClosedAt(q)) << q.x << " " << q.z;
      }
      mesh.RemoveBlocker(id);
    }
  }
}

TEST_F(MapWorldTest, AnIronDoorShutsItsDoorwayUntilItsLeavesHaveSlidApart) {
  engine::NavMesh& mesh = *ShippedNavMesh();
  eng.Provide<engine::NavMesh>(&mesh);
  const MapIronDoor& iron = ShippedMap().ironDoors.front();
  Door* door = DoorByIndex(iron.DoorIndex);
  ASSERT_NE(door, nullptr);
  const MapDoor& def = *ShippedMap().FindDoor(iron.DoorIndex);
  EXPECT_FALSE(mesh.IsClosedAt(def.position)) << "an ordinary door opens for agents";
  door->Reset(true);
  EXPECT_TRUE(mesh.IsClosedAt(def.position));
  door->DoOpenIronDoor();
  // With a delay of 1.5 s and a slide of 4.5 s this checks at 5.5 s, while the leaves still move.
  // The next second brings it to 6.5 s, past the end at 6.0 s.
  Seconds(Door::kIronDelay + Door::kIronSlideDuration - 0.5f);
  EXPECT_TRUE(mesh.IsClosedAt(def.position)) << "the leaves are still sliding across the doorway";
  Seconds(1.0f);
  EXPECT_FALSE(door->isIron);
  EXPECT_FALSE(mesh.IsClosedAt(def.position));
  // Closes the doorway and then turns the door back into an ordinary one without any opening, so
  // the reset alone has to lift the cut.
  door->Reset(true);
  door->Reset(false);
  EXPECT_FALSE(mesh.IsClosedAt(def.position)) << "a level without this iron door";
}

TEST_F(MapWorldTest, AnAgentWalksFromOneEndOfTheMapToTheOther) {
  // From the cistern (room 20, south-west) to the chapel (room 16, north-east).
  const glm::vec3 from = ShippedMap().FindRoom(20)->markers.ListBluePos[0];
  const glm::vec3 to = ShippedMap().FindRoom(16)->markers.ListBluePos[0];
  engine::GameObject* go = eng.scene().CreateGameObject("Walker");
  go->transform()->SetPosition(from);
  // The mesh and the start position are in place before the agent is added, so it begins on the
  // mesh at the right spot.
  eng.Provide<engine::NavMesh>(ShippedNavMesh());
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->SetSpeed(3.5f);
  agent->SetStoppingDistance(0.2f);
  ASSERT_TRUE(agent->SetDestination(to));
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Complete);
  // Taken before the first step, while it is still the length of the whole way. The walking time
  // follows from it: 140 m at 3.5 m/s would be 40 s, plus 3 s to spare.
  const float length = agent->remainingDistance();
  EXPECT_GT(length, 100.0f) << "the way goes round through corridors";
  Seconds(length / 3.5f + 3.0f);
  // Just above the stopping distance of 0.2 m, at which the agent may halt short of its goal.
  EXPECT_LT(agent->remainingDistance(), 0.25f);
  const glm::vec3 at = go->transform()->position();
  // Compares x and z only, as the agent's height on the mesh need not be that of the marker.
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(to.x, to.z)), 0.5f);
}

// The shipped content with its navmesh file left out (or replaced by `navmesh`), as HB_CONTENT_DIR
// while it lives.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& navmesh = {}) {
    namespace fs = std::filesystem;
    // Read before the variable is changed below; afterwards the content directory would be this
    // copy itself.
    const fs::path from = engine::ContentDirectory();
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
      // rfind with position 0 matches only at the start of the name, so it is a plain prefix test.
      // Subfolders are not copied.
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name.rfind("navmesh-", 0) != 0) fs::copy_file(e.path(), dir_.path() / name);
    }
    // The damaged text goes under the exact name expected for this map, so that the loader tries
    // it. The temporary stream closes at the end of the statement, with the file fully written.
    if (!navmesh.empty()) std::ofstream(MapBuilder::ShippedNavMeshPath(ShippedMap(), dir_.str())) << navmesh;
    const char* old = std::getenv("HB_CONTENT_DIR");
    // The value is copied because setenv may invalidate the pointer from getenv. The flag tells a
    // variable that was unset from one set to an empty text, so the destructor can restore either.
    if (old) old_ = old;
    hadOld_ = old != nullptr;
    setenv("HB_CONTENT_DIR", dir_.str().c_str(), 1);
  }
  // Runs before the member dir_ is destroyed, so the variable no longer names the folder by the
  // time its owner goes.
  ~ContentCopy() {
    if (hadOld_) {
      setenv("HB_CONTENT_DIR", old_.c_str(), 1);
    } else {
      unsetenv("HB_CONTENT_DIR");
    }
  }
  // A copy would restore the variable a second time, possibly while another ContentCopy is in use.
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

 private:
  testkit::TempDataDir dir_{"content"};
  std::string old_;
  bool hadOld_ = false;
};

// Boots the shipped world on `dataDir` and says where its navmesh came from.
bool BootShippedWorld(const std::string& dataDir, engine::NavMesh& mesh) {
  // The engine lives only for this call, while the mesh belongs to the caller and can still be
  // inspected afterwards.
  engine::Engine eng(testkit::HeadlessOptions(3, dataDir));
  eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  eng.Provide<engine::NavMesh>(&mesh);
  std::string error;
  MapBuilder::BuildShippedWorld(eng, error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_FALSE(mesh.empty());
  return mesh.loadedFromCache();
}

size_t NavMeshFiles(const std::filesystem::path& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string().rfind("navmesh-", 0) == 0;
  return n;
}

TEST(MapShippedWorldTest, TheContentShipsTheNavmeshOfItsMap) {
  const std::string content = engine::ContentDirectory();
  EXPECT_TRUE(std::filesystem::is_regular_file(MapBuilder::ShippedNavMeshPath(ShippedMap(), content)))
      << "the shipped navmesh is missing or stale: run `hushbox tools make-navmesh`";
  // A navmesh left over from an earlier map would make this two, even with the right one present.
  EXPECT_EQ(NavMeshFiles(content), 1u) << "one navmesh file, the current map's";
  // The first start of a fresh install loads it and copies nothing into the data folder.
  const testkit::TempDataDir dir("shipped-navmesh");
  engine::NavMesh mesh;
  EXPECT_TRUE(BootShippedWorld(dir.str(), mesh));
  EXPECT_EQ(NavMeshFiles(dir.path()), 0u);
}

TEST(MapShippedWorldTest, ADamagedShippedNavmeshIsReportedAndRebuilt) {
  // The copy must exist before the boot, which finds its content through the variable set here;
  // the log capture likewise, or the warning would be missed.
  const ContentCopy copy("not a navmesh");
  const testkit::TempDataDir dir("damaged-navmesh");
  const testkit::LogCapture log(engine::LogLevel::Warning);
  engine::NavMesh mesh;
  EXPECT_FALSE(BootShippedWorld(dir.str(), mesh));
  EXPECT_TRUE(log.Contains("shipped navmesh")) << "the warning names the file";
  EXPECT_EQ(NavMeshFiles(dir.path()), 1u) << "the rebuilt mesh is cached in the data folder";
}

TEST(MapShippedWorldTest, BuildsTheSceneAndCachesTheNavmeshInTheDataDirectory) {
  const ContentCopy withoutNavMesh;
  const testkit::TempDataDir dir("shipped-world");
  // Both rounds use a new engine and a new mesh, so only the data folder links them. The first
  // finds no navmesh anywhere, builds one and stores it; the second must load that file.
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
    // The cross product gives the side the triangle faces. For a = (0, 0, 0), b = (0, 0, 1), c =
    // (1, 0, 0) it is (0, 1, 0), which agrees with a floor's upward normal; swapping b and c turns
    // it to (0, -1, 0) and fails. A triangle without area gives 0 and fails too.
    ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
        << what << " triangle " << i / 3;
  }
}

TEST(MapShippedWorldTest, TheMapIsParsedOncePerProcessUntilItsFileChanges) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder; a folder
  // left by an earlier process with the same id is cleared first.
  const fs::path dir = fs::temp_directory_path() / ("hb-map-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shipped = fs::path(engine::ContentDirectory());
  fs::copy_file(shipped / engine::ContentMarker(), dir / engine::ContentMarker());
  std::stringstream text;
  text << std::ifstream(shipped / "map.json").rdbuf();
  std::string json = text.str();
  std::ofstream(dir / "map.json") << json;
  ::setenv("HB_CONTENT_DIR", dir.c_str(), 1);
  MapDefinition a, b;
  std::string error;
  ASSERT_TRUE(MapBuilder::LoadShippedMap(a, error)) << error;
  ASSERT_TRUE(MapBuilder::LoadShippedMap(b, error)) << error;
  EXPECT_EQ(b.rooms.size(), a.rooms.size());
  EXPECT_EQ(b.floorY, 0.0f);
  // A content tool writes another map: the next load reads it, not the parsed copy.
  const std::string from = "\"floor_y\": 0.0", to = "\"floor_y\": 0.25";
  // Checked first because replace throws when given npos as its position, which would hide the
  // real cause: the map file no longer spells its floor height this way.
  ASSERT_NE(json.find(from), std::string::npos);
  json.replace(json.find(from), from.size(), to);
  std::ofstream(dir / "map.json") << json;
  ASSERT_TRUE(MapBuilder::LoadShippedMap(b, error)) << error;
  EXPECT_EQ(b.floorY, 0.25f);
  // A broken file is reported, never answered from the copy.
  std::ofstream(dir / "map.json") << "{";
  EXPECT_FALSE(MapBuilder::LoadShippedMap(b, error));
  ::unsetenv("HB_CONTENT_DIR");
  fs::remove_all(dir);
  // Back on the shipped content, the load must answer with that map again, neither the edited one
  // nor the failure.
  ASSERT_TRUE(MapBuilder::LoadShippedMap(b, error)) << error;
  EXPECT_EQ(b.floorY, a.floorY);
}

// The floors' surfaces put together: what the player can see of the map's static geometry.
MapRenderMeshes AllSurfaces(const MapDefinition& map) {
  MapRenderMeshes all;
  for (const MapRenderMeshes& m : MapBuilder::BuildRenderMeshes(map)) {
    for (auto [to, from] : {std::pair{&all.floors, &m.floors}, std::pair{&all.walls, &m.walls},
                            std::pair{&all.ceilings, &m.ceilings}}) {
      // Taken before the insert, since indices count from the start of their own mesh. With 4
      // vertices already collected, index 2 of the added piece becomes 6.
      const auto base = static_cast<uint32_t>(to->vertices.size());
      to->vertices.insert(to->vertices.end(), from->vertices.begin(), from->vertices.end());
      for (uint32_t i : from->indices) to->indices.push_back(base + i);
    }
  }
  return all;
}

TEST(MapRenderMeshesTest, SurfacesCoverEveryFloorWallAndCeilingFacingOutwards) {
  const MapDefinition& map = ShippedMap();
  const MapRenderMeshes meshes = AllSurfaces(map);
  // Each room or corridor has one rectangle of floor and one of ceiling, two triangles each.
  const size_t floors = map.rooms.size() + map.corridors.size();
  EXPECT_EQ(meshes.floors.TriangleCount(), 2 * floors);
  EXPECT_EQ(meshes.ceilings.TriangleCount(), 2 * floors);
  // Every face of every wall box, once: a face that several floors see is cut into pieces, so the
  // walls' area (not their triangle count) is that of the boxes' faces.
  double boxArea = 0.0, meshArea = 0.0;
  for (const MapWall& w : map.walls) {
    const glm::vec3 s = w.box.size();
    // Opposite faces come in pairs: a wall of 4 x 3 x 0.2 m has 2 * (12 + 0.6 + 0.8) = 26.8 square
    // metres.
    boxArea += 2.0 * (s.x * s.y + s.y * s.z + s.z * s.x);
  }
  for (size_t i = 0; i < meshes.walls.indices.size(); i += 3) {
    const glm::vec3& a = meshes.walls.vertices[meshes.walls.indices[i]].position;
    const glm::vec3& b = meshes.walls.vertices[meshes.walls.indices[i + 1]].position;
    const glm::vec3& c = meshes.walls.vertices[meshes.walls.indices[i + 2]].position;
    // Half the length of the cross product is the triangle's area, however a face was cut up.
    meshArea += 0.5 * glm::length(glm::cross(b - a, c - a));
  }
  // The tolerance grows with the total, to absorb float rounding in the vertices. A lost piece
  // makes the sum too small, a piece drawn twice too large.
  EXPECT_NEAR(meshArea, boxArea, boxArea * 1e-5);
  // Six faces of two triangles are the least a box can have; cutting a face only adds more.
  EXPECT_GE(meshes.walls.TriangleCount(), 12 * map.walls.size());
  ExpectOutwardWinding(meshes.floors, "floors");
  ExpectOutwardWinding(meshes.walls, "walls");
  ExpectOutwardWinding(meshes.ceilings, "ceilings");
  for (const auto& v : meshes.floors.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  for (const auto& v : meshes.ceilings.vertices) EXPECT_EQ(v.normal, glm::vec3(0, -1, 0));
  // Texture coordinates follow world units: a 2 m tile repeats once per 2 m.
  const auto& v = meshes.floors.vertices[0];
  // The first coordinate runs along z and the second along x: with a 2 m tile, z = 5 gives 2.5.
  EXPECT_FLOAT_EQ(v.uv.x * MapRenderMeshes::kSurfaceTile, v.position.z);
  EXPECT_FLOAT_EQ(v.uv.y * MapRenderMeshes::kSurfaceTile, v.position.x);
}

}  // namespace
