// The room-file maker: marker objects to records, and the shipped room file against a fresh run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/data/DataController.h"
#include "src/data/DataMaker.h"
#include "src/tools/Tools.h"
#include "src/world/MapBuilder.h"

namespace {

// Follows room data from scene markers to stored records: markers are collected through a
// DataMaker, saved as a file, and the text from a fresh run is compared with the shipped room file
// and parsed back. Marker builds the input, a child object whose position and angles are local to
// its parent, so that world and local positions differ once the parent is moved. The local values
// are set after parenting, so they stand whatever the change of parent does to the transform.
engine::GameObject* Marker(engine::Engine& e, engine::GameObject* parent, glm::vec3 local,
                           glm::vec3 euler = {}) {
  engine::GameObject* m = e.scene().CreateGameObject("m");
  m->transform()->SetParent(parent->transform(), false);
  m->transform()->SetLocalPosition(local);
  m->transform()->SetLocalEulerAngles(euler);
  return m;
}

TEST(DataMakerTest, CollectsWorldPositionsAndThePlayerMarkersLocalAngles) {
  engine::Engine e;
  engine::GameObject* room = e.scene().CreateGameObject("Room");
  room->transform()->SetPosition({10, 0, 0});  // markers report world positions
  DataMaker* maker = e.scene().CreateGameObject("DataMaker")->AddComponent<DataMaker>();
  DataMaker::DataMaker_Room entry;
  entry.Id_Room = 7;
  entry.ListBluePos = {Marker(e, room, {1, 0, 2}), Marker(e, room, {-1, 0, -2})};
  entry.ListPlayerPos = {Marker(e, room, {0, 1, 0}, {0, 266, 0}), Marker(e, room, {0, 1, 3}, {0, 180, 0})};
  engine::GameObject* gone = Marker(e, room, {5, 5, 5});
  entry.ListCageControllerPos = {gone};
  maker->ListData_Room.push_back(entry);
  // The entry was copied into the maker before this, so the maker still holds a pointer to the
  // destroyed marker when CollectRooms runs.
  e.scene().Destroy(gone);

  const std::vector<Data_Room> rooms = maker->CollectRooms();
  ASSERT_EQ(rooms.size(), 1u);
  const Data_Room& r = rooms[0];
  EXPECT_EQ(r.Id_Room, 7);
  // The room stands at x 10, so local x 1 and -1 become 11 and 9.
  EXPECT_EQ(r.ListBluePos, (std::vector<glm::vec3>{{11, 0, 2}, {9, 0, -2}}));
  EXPECT_EQ(r.ListPlayerPos, (std::vector<glm::vec3>{{10, 1, 0}, {10, 1, 3}}));
  // Angles pair with positions by index, and 266 has to come back as 266, not as the equal turn of
  // -94.
  EXPECT_EQ(r.ListPlayerEuler, (std::vector<glm::vec3>{{0, 266, 0}, {0, 180, 0}}));
  EXPECT_TRUE(r.ListCageControllerPos.empty()) << "a marker that is gone is left out";
  EXPECT_TRUE(r.ListContainerPos.empty());
}

TEST(DataMakerTest, SaveWritesTheRoomFileIntoTheDataDirectory) {
  const auto dir = std::filesystem::temp_directory_path() / "hb-datamaker-save";
  // The directory name is fixed, so a run that stopped early could have left files here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The engine lives only in this block, so it is gone before its data directory is removed.
    engine::EngineOptions o;
    o.dataDirectory = dir.string();
    engine::Engine e(o);
    DataMaker* maker = e.scene().CreateGameObject("DataMaker")->AddComponent<DataMaker>();
    maker->ListData_Room.push_back({});
    maker->ListData_Room[0].Id_Room = 1;
    maker->SaveDataRoom();
    // A second save must replace the first; if it appended, the file would no longer equal
    // SerializeRooms().
    maker->SaveDataRoom();
    EXPECT_EQ(DataController::ReadFromFile("Data_Room"), maker->SerializeRooms());
  }
  std::filesystem::remove_all(dir);
}

TEST(DataMakerTest, TheShippedRoomFileEqualsAFreshRunOfTheMaker) {
  MapDefinition map;
  std::string error;
  ASSERT_TRUE(MapBuilder::LoadShippedMap(map, error)) << error;
  // Binary mode keeps line ends untranslated, so the comparison is byte for byte.
  std::ifstream in(engine::ContentDirectory() + "/Data_Room", std::ios::binary);
  ASSERT_TRUE(in) << "content/Data_Room is missing: run `hushbox tools make-rooms > content/Data_Room`";
  std::ostringstream shipped;
  shipped << in.rdbuf();
  const std::string fresh = game::MakeRoomFile(map);
  EXPECT_EQ(shipped.str(), fresh)
      << "content/Data_Room is stale: run `hushbox tools make-rooms > content/Data_Room`";

  // The shipped file reads back to the map's markers, position k carrying id k.
  auto rooms = RoomFile::Parse(fresh, error);
  ASSERT_TRUE(rooms) << error;
  ASSERT_EQ(rooms->size(), map.rooms.size());
  for (size_t k = 0; k < rooms->size(); ++k) {
    const Data_Room& r = (*rooms)[k];
    EXPECT_EQ(r.Id_Room, static_cast<int>(k) + 1);
    EXPECT_EQ(r.ListDropItemPos, map.rooms[k].markers.ListDropItemPos);
    // The loop below uses one index for both lists, so unequal sizes must stop the test here.
    ASSERT_EQ(r.ListPlayerEuler.size(), r.ListPlayerPos.size());
    for (size_t i = 0; i < r.ListPlayerPos.size(); ++i) {
      EXPECT_EQ(r.ListPlayerPos[i], map.rooms[k].markers.ListPlayerPos[i].position);
      EXPECT_EQ(r.ListPlayerEuler[i], map.rooms[k].markers.ListPlayerPos[i].euler);
    }
  }
}

}  // namespace
