// Level assembly on hand-made rooms: placement rules of levels 1 and 2, the item spread, containers
// (CONFIG, Number 0), iron doors, the player's room, caged-item lookups, teardown and pool reuse.
#include <gtest/gtest.h>

#include <map>

#include "src/world/Container_Parent.h"
#include "src/world/Door.h"
#include "src/world/DropItem.h"
#include "src/world/IGameFlow.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::MakeRoom;

// Builds one item entry. The room number defaults to 1 and is meant for CONFIG entries; a number
// of 0 asks for a container without items.
LevelConfig::DataPickupItem Entry(PICKUP_ITEM_TYPE type, int number,
                                  LevelConfig::TypeSpawn spawn = LevelConfig::TypeSpawn::RANDOM,
                                  int room = 1) {
  LevelConfig::DataPickupItem e;
  e.type = type;
  e.Number = number;
  e.SetupSpawnContainer._typeSpawn = spawn;
  e.SetupSpawnContainer.numberRoom = room;
  return e;
}

// Room k has item positions (k, 0.5, 0..2) and container positions (k, 0, 10..12), all distinct.
std::vector<Data_Room> Rooms(int count) {
  std::vector<Data_Room> rooms;
  for (int k = 1; k <= count; ++k) {
    // The x coordinate is the room id times 100, so a position alone tells its room: room 3 lies
    // at x = 300, and RoomOf turns that back into 3.
    const float x = static_cast<float>(k) * 100.0f;
    rooms.push_back(MakeRoom(k, {{x, 0.5f, 0}, {x, 0.5f, 1}, {x, 0.5f, 2}},
                             {{x, 0, 10}, {x, 0, 11}, {x, 0, 12}}, {{x, 1, 20}, {x, 1, 21}}));
  }
  return rooms;
}

// Inverts the layout made by Rooms. The added half rounds to the nearest room before the cast
// truncates: x = 200 gives 2.5, hence 2.
int RoomOf(const glm::vec3& p) { return static_cast<int>(p.x / 100.0f + 0.5f); }

class LevelAssemblyTest : public testkit::LevelWorld {
 protected:
  void SetUp() override { WithController(Rooms(4)); }
  // Builds a level record that has all four rooms in play unless a test narrows the list. Callers
  // keep the result in a local variable, because the controller is given a pointer to the record.
  LevelConfig::Data Record(std::vector<LevelConfig::DataPickupItem> items,
                           std::vector<int> rooms = {1, 2, 3, 4}) {
    LevelConfig::Data d;
    d.ListPickupItem = std::move(items);
    d.ListRoomAvailable = std::move(rooms);
    return d;
  }
};

TEST_F(LevelAssemblyTest, TheControllerIsTheWorldsGameWhileItLives) {
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(IGameFlow::Current(), static_cast<IGameFlow*>(gm));
  eng.scene().DestroyImmediate(gm);
  // The object is already destroyed here, so the fixture's pointer is cleared to keep later code
  // from using it.
  gm = nullptr;
  EXPECT_EQ(IGameFlow::Current(), nullptr);
}

TEST_F(LevelAssemblyTest, LevelOneHasOneTesseractAtRoomTwosFirstPositionAndContainersInRoomTwo) {
  // Repeated because placement involves random draws; one pass could satisfy the rules by luck.
  // The teardown at the end of each pass empties the lists, so the size checks count one assembly
  // only.
  for (int run = 0; run < 5; ++run) {
    const LevelConfig::Data rec = Record({Entry(PICKUP_ITEM_TYPE::FUSE, 4), Entry(PICKUP_ITEM_TYPE::PIN, 2)});
    Assemble(1, rec);
    // The entries ask for 4 + 2 = 6 items, yet level 1 places a single TESSERACT that neither
    // entry names. The entries still decide the containers: two entries, two containers.
    ASSERT_EQ(gm->listDropItems.size(), 1u);
    EXPECT_EQ(gm->listDropItems[0]->PICKUP_ITEM_TYPE, PICKUP_ITEM_TYPE::TESSERACT);
    EXPECT_EQ(gm->listDropItems[0]->transform()->position(), map->GetRoomById(2)->ListDropItemPos[0]);
    ASSERT_EQ(gm->ListContainers.size(), 2u);
    for (Container_Parent* c : gm->ListContainers) EXPECT_EQ(RoomOf(c->transform()->position()), 2);
    EXPECT_NE(gm->ListContainers[0]->transform()->position(), gm->ListContainers[1]->transform()->position());
    gm->DeactiveAllObject();
  }
}

TEST_F(LevelAssemblyTest, LevelTwoPutsTheFirstItemOfAnEntryInRoomTwoAndTheRestInRoomThree) {
  const LevelConfig::Data rec = Record({Entry(PICKUP_ITEM_TYPE::PIN, 3), Entry(PICKUP_ITEM_TYPE::FUSE, 1)});
  Assemble(2, rec);
  std::vector<int> rooms;
  for (DropItem* item : gm->listDropItems) rooms.push_back(RoomOf(item->transform()->position()));
  // Items are listed in entry order. PIN with 3 items gives rooms 2, 3, 3, and FUSE with 1 item
  // starts again in room 2, so the room choice restarts with each entry.
  EXPECT_EQ(rooms, (std::vector<int>{2, 3, 3, 2}));
}

TEST_F(LevelAssemblyTest, OtherLevelsSpreadItemsAndZeroEntriesStillGetTheirContainer) {
  const LevelConfig::Data rec =
      Record({Entry(PICKUP_ITEM_TYPE::TESSERACT, 8), Entry(PICKUP_ITEM_TYPE::PIN, 4),
              Entry(PICKUP_ITEM_TYPE::FOOD_BOX, 0)});
  // Level 7 follows the general rule instead of the fixed rooms of levels 1 and 2. Over four
  // rooms, 8 tesseracts come to 2 per room and 4 pins to 1 per room, while the FOOD_BOX entry adds
  // no item, which leaves 8 + 4 = 12.
  Assemble(7, rec);
  std::map<int, int> tesseracts, pins;
  for (DropItem* item : gm->listDropItems) {
    const int room = RoomOf(item->transform()->position());
    if (item->PICKUP_ITEM_TYPE == PICKUP_ITEM_TYPE::TESSERACT) ++tesseracts[room];
    if (item->PICKUP_ITEM_TYPE == PICKUP_ITEM_TYPE::PIN) ++pins[room];
  }
  EXPECT_EQ(gm->listDropItems.size(), 12u);
  EXPECT_EQ(tesseracts, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
  EXPECT_EQ(pins, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  ASSERT_EQ(gm->ListContainers.size(), 3u);
  // Containers keep the order of the entries, so index 2 belongs to the third entry, the one with
  // Number 0.
  EXPECT_EQ(gm->ListContainers[2]->_ContainedType, PICKUP_ITEM_TYPE::FOOD_BOX);
}

TEST_F(LevelAssemblyTest, AConfigContainerStandsOnItsRoomsFirstPositionAndUsesUpACandidate) {
  // Rooms 1 and 2 in play: six candidates. Five RANDOM entries and one CONFIG entry use all six,
  // so the random ones never collide with each other even though CONFIG took a draw.
  const LevelConfig::Data rec =
      Record({Entry(PICKUP_ITEM_TYPE::TESSERACT, 1, LevelConfig::TypeSpawn::CONFIG, 2),
              Entry(PICKUP_ITEM_TYPE::FUSE, 1), Entry(PICKUP_ITEM_TYPE::PIN, 1),
              Entry(PICKUP_ITEM_TYPE::FOOD_BOX, 1), Entry(PICKUP_ITEM_TYPE::FUSE, 1),
              Entry(PICKUP_ITEM_TYPE::PIN, 1)},
             {1, 2});
  for (int run = 0; run < 8; ++run) {
    Assemble(5, rec);
    ASSERT_EQ(gm->ListContainers.size(), 6u);
    EXPECT_EQ(gm->ListContainers[0]->transform()->position(), map->GetRoomById(2)->ListContainerPos[0]);
    std::vector<glm::vec3> randoms;
    // Starts at 1 to leave out the CONFIG container, whose place is fixed. The five random ones
    // are compared with each other only, not with the CONFIG position.
    for (size_t i = 1; i < 6; ++i) {
      const glm::vec3 p = gm->ListContainers[i]->transform()->position();
      for (const glm::vec3& q : randoms) EXPECT_NE(p, q);
      randoms.push_back(p);
    }
    gm->DeactiveAllObject();
  }
}

TEST_F(LevelAssemblyTest, MoreContainersThanPositionsStillPlacesEveryContainer) {
  testkit::LogCapture errors;
  const LevelConfig::Data rec =
      Record({Entry(PICKUP_ITEM_TYPE::TESSERACT, 1), Entry(PICKUP_ITEM_TYPE::FUSE, 1),
              Entry(PICKUP_ITEM_TYPE::PIN, 1), Entry(PICKUP_ITEM_TYPE::FOOD_BOX, 1)},
             {1});
  // Room 1 is the only room in play and has three container positions for four entries. The fourth
  // container finds none free: an error is logged, but the container is still created and listed.
  Assemble(5, rec);
  EXPECT_EQ(gm->ListContainers.size(), 4u);
  EXPECT_TRUE(errors.Contains("no free container position"));
}

TEST_F(LevelAssemblyTest, IronDoorsTakeItemsIntoTheirRoomAndThePlayerStartsElsewhere) {
  // Iron door 2 (room 2 behind it) exists on the builder's map only when the map has it; the
  // lookup by id then fails with an error, but the items still move into room 2.
  testkit::LogCapture errors;
  // Three items over four rooms could leave room 2 empty under the ordinary spread, so finding at
  // least one there on each of ten runs depends on the iron door rule.
  LevelConfig::Data rec = Record({Entry(PICKUP_ITEM_TYPE::TESSERACT, 3)});
  rec.ListIronDoor = {{2, 5, 0}};
  for (int run = 0; run < 10; ++run) {
    Assemble(6, rec);
    int inRoom2 = 0;
    for (DropItem* item : gm->listDropItems) inRoom2 += RoomOf(item->transform()->position()) == 2;
    EXPECT_GE(inRoom2, 1);
    gm->LoadPositionPlayer();
    EXPECT_NE(player->CurrentRoom.Id_Room, 2);
    // The room stored on the player and the room derived from its position must agree; a mismatch
    // would mean that one was updated without the other.
    EXPECT_EQ(RoomOf(player->transform()->position()), player->CurrentRoom.Id_Room);
    gm->DeactiveAllObject();
  }
}

TEST_F(LevelAssemblyTest, EveryRoomBehindAnIronDoorStillGivesThePlayerARoom) {
  testkit::LogCapture errors;
  LevelConfig::Data rec = Record({}, {3, 4});
  rec.ListIronDoor = {{3, 0, 0}, {4, 0, 0}};
  PlayerData::Instance()->CurrentLevel(9);
  // Sets the record and reloads the map by hand without creating the level, since only the choice
  // of the player's room is under test.
  gm->_CurrentData = &rec;
  map->ReloadDataMap(&rec);
  const Data_Room* room = gm->GetRoomForPlayer();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Id_Room, 3);
  EXPECT_TRUE(errors.Contains("every room in play is behind an iron door"));
  // A CONFIG room that is not in play falls back to a drawn one.
  rec.SetupSpawnPlayer = {LevelConfig::TypeSpawn::CONFIG, 1};
  gm->LoadPositionPlayer();
  EXPECT_TRUE(errors.Contains("player room 1 is not in play"));
  EXPECT_EQ(player->CurrentRoom.Id_Room, 3);
}

TEST_F(LevelAssemblyTest, CagedItemLookupsHandOutEachItemOnceAndContainersByKind) {
  const LevelConfig::Data rec = Record({Entry(PICKUP_ITEM_TYPE::FUSE, 2), Entry(PICKUP_ITEM_TYPE::PIN, 1)});
  Assemble(5, rec);
  DropItem* a = gm->GetDropItemByType(PICKUP_ITEM_TYPE::FUSE);
  DropItem* b = gm->GetDropItemByType(PICKUP_ITEM_TYPE::FUSE);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Both fuses have been handed out, so a third request gets null, the same answer as for a type
  // the level never had. Callers must expect null in either case.
  EXPECT_EQ(gm->GetDropItemByType(PICKUP_ITEM_TYPE::FUSE), nullptr);
  EXPECT_EQ(gm->GetDropItemByType(PICKUP_ITEM_TYPE::TESSERACT), nullptr);
  EXPECT_EQ(gm->GetContainerByType(PICKUP_ITEM_TYPE::PIN), gm->ListContainers[1]);
  EXPECT_EQ(gm->GetContainerByType(PICKUP_ITEM_TYPE::FOOD_BOX), nullptr);
}

TEST_F(LevelAssemblyTest, TeardownReturnsEverythingAndTheNextLevelMakesNoNewCopies) {
  const LevelConfig::Data rec =
      Record({Entry(PICKUP_ITEM_TYPE::TESSERACT, 6), Entry(PICKUP_ITEM_TYPE::FUSE, 5),
              Entry(PICKUP_ITEM_TYPE::PIN, 4), Entry(PICKUP_ITEM_TYPE::FOOD_BOX, 5)});
  Assemble(8, rec);
  eng.Step();
  // The pool size after the first assembly is the baseline: if teardown failed to give copies
  // back, the second assembly would have to create more and the count would grow.
  const size_t copies = pool->pooledObjects.size();
  // Deliver a few into their containers, so teardown has to take them out of the slots.
  for (DropItem* item : gm->listDropItems) {
    if (item->PICKUP_ITEM_TYPE != PICKUP_ITEM_TYPE::TESSERACT) continue;
    // Parenting alone imitates a delivery, without the player or the delivery logic. The cast is
    // unchecked and relies on the first container, the one for the TESSERACT entry, being a
    // Box_Shelf.
    item->transform()->SetParent(static_cast<Box_Shelf*>(gm->ListContainers[0])->ContainBox_Pos[0], false);
  }
  gm->DeactiveAllObject();
  EXPECT_TRUE(gm->listDropItems.empty());
  EXPECT_TRUE(gm->ListContainers.empty());
  for (const auto& weak : pool->pooledObjects) {
    engine::GameObject* go = weak.get();
    if (go->name() == "PickupItem_UI") continue;
    EXPECT_FALSE(go->activeSelf()) << go->name();
    // Being inactive is not enough: an item still parented to a shelf slot would fail here,
    // because each returned copy has to hang under the pool again.
    EXPECT_EQ(go->transform()->parent(), pool->transform()) << go->name();
  }
  Assemble(8, rec);
  EXPECT_EQ(pool->pooledObjects.size(), copies);
  // 6 + 5 + 4 + 5 = 20 items, so the unchanged pool size is not the result of a smaller second
  // level.
  EXPECT_EQ(gm->listDropItems.size(), 20u);
}

}  // namespace
