// Map controller: rebuild rules, rooms in play by position, blockers, item spreading limits, lookups.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/GameObject.h"
#include "src/world/Door.h"
#include "src/world/DoorBlocker.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "tests/support/WorldTestKit.h"

namespace {

// Nine rooms; room k has its id in every position's x, and cage positions (k, 0, 0) and (k, 0, 1).
std::string NineRooms() {
  std::vector<Data_Room> rooms;
  for (int k = 1; k <= 9; ++k) {
    Data_Room r;
    r.Id_Room = k;
    const float x = static_cast<float>(k);
    r.ListBluePos = {{x, 0, 5}};
    r.ListContainerPos = {{x, 0, 6}};
    r.ListDropItemPos = {{x, 0.5f, 7}, {x, 0.5f, 8}};
    r.ListBoosterInGamePos = {{x, 0.8f, 9}};
    r.ListPlayerPos = {{x, 1, 10}};
    r.ListPlayerEuler = {{0, 90, 0}};
    r.ListCageControllerPos = {{x, 0, 0}, {x, 0, 1}};
    rooms.push_back(r);
  }
  return RoomFile::Write(rooms);
}

LevelConfig::Data Level(std::vector<int> rooms, std::vector<int> blocked = {}) {
  LevelConfig::Data d;
  d.ListRoomAvailable = std::move(rooms);
  d.ListIdBlockDoor = std::move(blocked);
  return d;
}

class MapControllerTest : public testkit::SmallWorld {
 protected:
  void SetUp() override {
    MapBuildOptions o;
    o.roomFileText = NineRooms();
    built = MapBuilder::Build(eng.scene(), testkit::TinyMap(), o);
    map = built.controller;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->ListRoom.size(), 9u);
  }
  void Start(int level, const LevelConfig::Data& data) {
    PlayerData::Instance()->CurrentLevel(level);
    map->ReloadDataMap(&data);
  }
  std::vector<int> InPlay() const {
    std::vector<int> ids;
    for (const Data_Room& r : map->ListCurrentRooms) ids.push_back(r.Id_Room);
    return ids;
  }
  BuiltMap built;
  MapController* map = nullptr;
};

TEST_F(MapControllerTest, RoomsAreRebuiltWhenTheLevelOrItsRecordChanges) {
  LevelConfig::Data a = Level({1, 2, 3}), b = Level({4, 5}, {102});
  a.LevelIndex = 12;
  b.LevelIndex = 17;
  Start(5, a);
  EXPECT_EQ(InPlay(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(map->CurrentMap.Level, 5);
  map->GetRoomEmpty(PICKUP_ITEM_TYPE::PIN);

  Start(5, a);  // a replay of level 5 with the same record keeps the rooms
  EXPECT_EQ(InPlay(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(map->room_DropItem_Empties.size(), 3u);
  for (const auto& c : map->room_DropItem_Empties)
    EXPECT_EQ(c.numPin, 0) << "counters restart every game start";

  // A replay past the last authored level may draw another record: its rooms and blockers,
  // or items would be placed by one record in the rooms of the other.
  Start(5, b);
  EXPECT_EQ(InPlay(), (std::vector<int>{4, 5}));
  EXPECT_TRUE(map->GetDoorBlockerById(102)->gameObject()->activeSelf());
  EXPECT_EQ(map->CurrentMap.CageControllerPoses.size(), 4u);
  Start(5, a);
  EXPECT_EQ(InPlay(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(map->GetDoorBlockerById(102)->gameObject()->activeSelf());

  Start(6, a);
  EXPECT_EQ(map->CurrentMap.Level, 6);
  EXPECT_EQ(InPlay(), (std::vector<int>{1, 2, 3}));
}

TEST_F(MapControllerTest, RoomsAreTakenByPositionInTheLevelsOrder) {
  Start(1, Level({3, 1}));
  EXPECT_EQ(InPlay(), (std::vector<int>{3, 1}));
  EXPECT_EQ(map->GetListCageControllerPoses(),
            (std::vector<glm::vec3>{{3, 0, 0}, {3, 0, 1}, {1, 0, 0}, {1, 0, 1}}));
  const Data_Map& m = map->CurrentMap;
  EXPECT_EQ(m.DropItemPoses,
            (std::vector<glm::vec3>{{3, 0.5f, 7}, {3, 0.5f, 8}, {1, 0.5f, 7}, {1, 0.5f, 8}}));
  EXPECT_EQ(m.PlayerPoses.size(), m.PlayerEuler.size());
  EXPECT_EQ(map->GetRoomById(2), nullptr) << "lookups search the rooms in play only";
  ASSERT_NE(map->GetRoomById(3), nullptr);
  EXPECT_EQ(map->GetBluePositionInARoom(1), glm::vec3(1, 0, 5));

  testkit::LogCapture errors;
  EXPECT_FALSE(map->GetDropItemPositionInARoom(7)) << "not in play: logged, and no answer (never the origin)";
  EXPECT_TRUE(errors.Contains("room 7 is not in play"));
  Start(2, Level({2, 12, 0}));  // positions outside the file are skipped, with an error each
  EXPECT_EQ(InPlay(), (std::vector<int>{2}));
  EXPECT_EQ(errors.lines.size(), 3u);
}

TEST_F(MapControllerTest, BlockersOfTheLevelAreRaisedAndTheOthersCleared) {
  DoorBlocker* blocker = map->GetDoorBlockerById(102);
  ASSERT_NE(blocker, nullptr);
  Door* door = blocker->door;
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE(blocker->gameObject()->activeSelf()) << "blockers start hidden";

  Start(1, Level({1, 2}, {102}));
  EXPECT_TRUE(blocker->gameObject()->activeSelf());
  EXPECT_TRUE(door->isDisable);
  door->DoOpenTheDoor(Door::Type_Open::DO_UP);
  EXPECT_FALSE(door->isOpen);

  testkit::LogCapture errors;
  Start(2, Level({1, 2}, {555}));  // an unknown blocker is a data error, logged and skipped
  EXPECT_TRUE(errors.Contains("555"));
  EXPECT_FALSE(blocker->gameObject()->activeSelf());
  EXPECT_FALSE(door->isDisable);
  door->DoOpenTheDoor(Door::Type_Open::DO_UP);
  EXPECT_TRUE(door->isOpen);
}

TEST_F(MapControllerTest, ItemsSpreadAtMostTwoTesseractsAndOnePinPerRoom) {
  Start(3, Level({1, 2, 3}));
  std::multiset<int> tesseracts, pins;
  for (int i = 0; i < 6; ++i) tesseracts.insert(map->GetRoomEmpty(PICKUP_ITEM_TYPE::TESSERACT)->Id_Room);
  for (int i = 0; i < 3; ++i) pins.insert(map->GetRoomEmpty(PICKUP_ITEM_TYPE::PIN)->Id_Room);
  for (int id : {1, 2, 3}) {
    EXPECT_EQ(tesseracts.count(id), 2u) << "room " << id;
    EXPECT_EQ(pins.count(id), 1u) << "room " << id;
  }
  for (int i = 0; i < 20; ++i)
    EXPECT_NE(map->GetRoomEmpty(PICKUP_ITEM_TYPE::FUSE), nullptr) << "fuses are not limited";

  // Beyond the limits there is no free room: an error, and the item still gets a room.
  testkit::LogCapture errors;
  const Data_Room* extra = map->GetRoomEmpty(PICKUP_ITEM_TYPE::TESSERACT);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(errors.lines.size(), 1u);
  int total = 0;
  for (const auto& c : map->room_DropItem_Empties) total += c.numTessaract;
  EXPECT_EQ(total, 7);

  // A new game start gives every room room again.
  map->CreateRoomEmpty();
  EXPECT_NE(map->GetRoomEmpty(PICKUP_ITEM_TYPE::PIN), nullptr);
  EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(MapControllerTest, NoRoomInPlayGivesNoRoomWithoutHanging) {
  Start(4, Level({}));
  testkit::LogCapture errors;
  EXPECT_EQ(map->GetRoomEmpty(PICKUP_ITEM_TYPE::TESSERACT), nullptr);
  EXPECT_EQ(map->GetRoomEmpty(PICKUP_ITEM_TYPE::FOOD_BOX), nullptr);
  EXPECT_EQ(errors.lines.size(), 2u);
}

TEST_F(MapControllerTest, PuzzlerPositionsFallBackToRoomNine) {
  Start(1, Level({1, 9}));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(map->GetPuzzlerPositionInARoom(42)->x, 9.0f);
    EXPECT_EQ(map->GetPuzzlerPositionInARoom(1)->x, 1.0f);
  }
  // Both positions of a room are drawn: the pick is uniform over the list.
  std::set<float> zs;
  for (int i = 0; i < 40; ++i) zs.insert(map->GetPuzzlerPositionInARoom(9)->z);
  EXPECT_EQ(zs.size(), 2u);
}

TEST_F(MapControllerTest, IronDoorsAreFoundByIdAndResetToOrdinaryDoors) {
  ASSERT_EQ(map->ListIronDoors.size(), 1u);
  Door* door = map->GetIronDoorById(2);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(map->GetIronDoorById(11), nullptr);
  door->isIron = true;
  door->Reset(true);
  EXPECT_TRUE(door->IronDoor->gameObject()->activeSelf());
  map->ResetAllIronDoor();
  EXPECT_FALSE(door->isIron);
  EXPECT_FALSE(door->IronDoor->gameObject()->activeSelf());
  EXPECT_TRUE(door->Left_Door->gameObject()->activeSelf());
  EXPECT_EQ(map->BlueCage, built.blueCage->transform());
}

TEST_F(MapControllerTest, AnUnreadableRoomFileLeavesNoRooms) {
  testkit::LogCapture errors;
  map->DataRoom = "{not json";
  map->InitDataMap();
  EXPECT_TRUE(map->ListRoom.empty());
  EXPECT_EQ(errors.lines.size(), 1u);
  Start(9, Level({1}));  // every position is now outside the file: logged, nothing in play
  EXPECT_TRUE(map->ListCurrentRooms.empty());
}

}  // namespace
