// Rooms and doorways as cells and portals: a door's portal is open exactly while something can be
// seen through it, the shipped map's floors all join up, and its open joins are where no wall is.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "src/world/Door.h"
#include "src/world/DoorBlocker.h"
#include "src/world/MapBuilder.h"
#include "src/world/RoomCulling.h"
#include "tests/support/WorldTestKit.h"

namespace {

// Fixture that joins a built map to a real render system with a null renderer, so cells and
// portals can be checked without drawing. A test calls Build first; PortalOpen and VisibleFrom
// rely on the pointers it sets.
class RoomCullingTest : public testkit::SmallWorld {
 protected:
  // The order matters: the mesh library and render system must exist before the map is built,
  // because a map built without a render system gets no RoomCulling and the lookup at the end
  // would find null.
  void Build(const MapDefinition& map) {
    eng.Provide<engine::MeshLibrary>(&meshes);
    render = std::make_unique<engine::RenderSystem>(eng, renderer, textures, meshes);
    MapBuildOptions o;
    o.controller = false;
    built = MapBuilder::Build(eng.scene(), map, o);
    culling = eng.scene().FindObjectOfType<RoomCulling>();
  }
  // Takes the door's index in the map; RoomCulling translates it to the portal's own index in the
  // render system's cells.
  bool PortalOpen(size_t door) const { return render->cells().portalOpen(culling->doorPortal(door)); }
  /// The cells seen by a camera at `eye` looking along +z (north).
  int VisibleFrom(glm::vec3 eye) {
    // Made on the first call and only moved afterwards, so later calls compare the same camera
    // from a different eye or with a different door state.
    if (!camera) {
      camera = eng.scene().CreateGameObject("cam");
      camera->SetTag(engine::Camera::kMainCameraTag);
      camera->AddComponent<engine::Camera>();
    }
    camera->transform()->SetPosition(eye);
    // The visible count is a result of building the frame, so this has to follow the move.
    render->BuildFrame();
    return render->visibleCells();
  }

  engine::TextureLibrary textures;
  engine::MeshLibrary meshes;
  engine::NullRenderer renderer;
  // Declared after the libraries and renderer it is built from, so it is destroyed before them.
  std::unique_ptr<engine::RenderSystem> render;
  BuiltMap built;
  // Found in the scene, not owned; null until Build has run.
  RoomCulling* culling = nullptr;
  engine::GameObject* camera = nullptr;
};

TEST_F(RoomCullingTest, ADoorShowsTheRoomBehindFromItsFirstSwingUntilItIsShutAgain) {
  Build(testkit::TinyMap());
  ASSERT_NE(culling, nullptr);
  ASSERT_EQ(render->cells().cellCount(), 2);
  Door* door = built.doors[0];
  const glm::vec3 eye(0, 1.6f, -3);  // in R1, facing the door
  // Lets the culling take up the door's state before the first check.
  eng.Step();
  EXPECT_FALSE(PortalOpen(0));
  EXPECT_EQ(VisibleFrom(eye), 1) << "R2 is behind the shut door";

  door->DoOpenTheDoor(Door::Type_Open::DO_UP);
  eng.Step();
  EXPECT_TRUE(PortalOpen(0)) << "open from the first frame of the swing";
  EXPECT_EQ(VisibleFrom(eye), 2);

  door->DoCloseTheDoor(Door::Type_Open::DO_UP);
  // Stops halfway through the closing swing, when the portal must still be open.
  Seconds(Door::kCloseDelay + Door::kCloseDuration * 0.5f);
  EXPECT_TRUE(PortalOpen(0)) << "still swinging shut";
  // Runs half a duration past the end of the swing, which leaves room for frame rounding.
  Seconds(Door::kCloseDuration);
  EXPECT_FALSE(PortalOpen(0));
  EXPECT_EQ(VisibleFrom(eye), 1);
}

TEST_F(RoomCullingTest, AnIronDoorSealsUntilItsLeavesSlideAndABarricadeSealsNothing) {
  Build(testkit::TinyMap());
  Door* door = built.doors[0];
  door->Reset(true);
  eng.Step();
  EXPECT_FALSE(PortalOpen(0));
  door->DoOpenIronDoor();
  Seconds(Door::kIronDelay * 0.5f);
  EXPECT_FALSE(PortalOpen(0)) << "the terminal is solved, the leaves have not moved yet";
  // Now 1.5 delays after the terminal was solved, so the leaves have started to move.
  Seconds(Door::kIronDelay);
  EXPECT_TRUE(PortalOpen(0)) << "sliding apart";
  Seconds(Door::kIronSlideDuration);
  EXPECT_TRUE(PortalOpen(0)) << "gone: the swing leaves stay hidden after an iron door";

  // A raised barricade does not close the way to the eye: the leaves behind it decide.
  door->Reset(false);
  built.blockers[0]->gameObject()->SetActive(true);
  door->DoOpenTheDoor(Door::Type_Open::DO_UP);
  eng.Step();
  EXPECT_TRUE(PortalOpen(0));
}

TEST_F(RoomCullingTest, WithoutARenderSystemTheMapGetsNoCulling) {
  // Calls the builder directly instead of the fixture's Build, which would have made a render
  // system.
  MapBuildOptions o;
  o.controller = false;
  MapBuilder::Build(eng.scene(), testkit::TinyMap(), o);
  EXPECT_EQ(eng.scene().FindObjectOfType<RoomCulling>(), nullptr);
}

// Loaded once and shared by the map tests. The check is EXPECT because ASSERT cannot be used in a
// function that returns a value.
const MapDefinition& ShippedMap() {
  static const MapDefinition map = [] {
    MapDefinition m;
    std::string error;
    EXPECT_TRUE(MapBuilder::LoadShippedMap(m, error)) << error;
    return m;
  }();
  return map;
}

TEST(RoomCullingMapTest, OpenJoinsAreTheWallessSharedEdgesOfTheShippedMap) {
  std::set<std::pair<std::string, std::string>> joins;
  for (const MapOpening& j : RoomCulling::OpenJoins(ShippedMap())) {
    // Sorts the two names so a join's direction does not matter: HALL to C_S and C_S to HALL both
    // become {C_S, HALL}.
    joins.insert(std::minmax(j.a, j.b));
    EXPECT_TRUE(j.box.min.x == j.box.max.x || j.box.min.z == j.box.max.z) << "flat across its edge";
    EXPECT_GT(j.box.max.y, j.box.min.y);
  }
  // Corridors running into each other and into the cage hall; rooms always have a door.
  const std::set<std::pair<std::string, std::string>> expected = {
      {"C_S", "HALL"}, {"C_W", "HALL"}, {"C_E", "C_S"},  {"C_E", "C_NE"}, {"C_K", "C_NE"},
      {"C_K", "C_N"},  {"C_J", "C_N"},  {"C_J", "C_NW"}, {"C_NW", "C_W"}};
  // Whole sets are compared, so an unexpected join fails as surely as a lost one.
  EXPECT_EQ(joins, expected);
}

// Flood fill from R1 over doors and open joins. Doors count as links whether shut or not, since
// the question is whether a portal exists at all.
TEST(RoomCullingMapTest, EveryFloorOfTheShippedMapIsReachedThroughPortals) {
  const MapDefinition& map = ShippedMap();
  const std::vector<const MapFloor*> floors = MapBuilder::Floors(map);
  std::vector<std::pair<std::string, std::string>> links;
  for (const MapDoor& d : map.doors) links.emplace_back(d.downside, d.upside);
  for (const MapOpening& j : RoomCulling::OpenJoins(map)) links.emplace_back(j.a, j.b);
  std::set<std::string> reached = {"R1"};
  // Repeats until a full pass adds nothing, so the order of the links does not affect the result.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [a, b] : links) {
      // True when exactly one end is reached, and then the other end is added. The insert stands
      // left of the || so that it still runs once grew is true.
      if (reached.count(a) != reached.count(b))
        grew = reached.insert(reached.count(a) ? b : a).second || grew;
    }
  }
  EXPECT_EQ(reached.size(), floors.size());
}

}  // namespace
