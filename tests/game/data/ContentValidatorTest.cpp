// The content validator: the shipped content holds every limit; each broken limit gives its own line.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Platform.h"
#include "src/tools/ContentValidator.h"
#include "src/tools/Tools.h"

namespace {

// Loads the content once, on the first call, and hands out the same constant set afterwards. Tests
// that break something work on a copy. The fresh room text is made from the map here, so the
// validator can compare it with the text that was loaded.
const ContentSet& Shipped() {
  static const ContentSet set = [] {
    ContentSet s;
    std::vector<ContentProblem> problems;
    EXPECT_TRUE(LoadContent(engine::ContentDirectory(), s, problems));
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    s.freshRoomFileText = game::MakeRoomFile(s.map);
    return s;
  }();
  return set;
}

std::string Joined(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.ToString() + "\n";
  return out;
}

// Levels count from 1 and the list from 0, so level 12 is record 11. The result is a reference, so
// edits land in the set passed in; at() throws for a level the list does not have.
LevelConfig::Data& LevelOf(ContentSet& s, int level) {
  return s.levels.ListData.at(static_cast<size_t>(level - 1));
}

// Room edits go through the text form: parse, change, write back. Both the stored and the fresh
// text get the result, so the check for a stale room file stays quiet and the edited limit is what
// gets reported. If parsing fails, the assertion returns before rooms is used.
void EditRooms(ContentSet& s, const std::function<void(std::vector<Data_Room>&)>& edit) {
  std::string error;
  auto rooms = RoomFile::Parse(s.roomFileText, error);
  ASSERT_TRUE(rooms) << error;
  edit(*rooms);
  s.roomFileText = s.freshRoomFileText = RoomFile::Write(*rooms);
}

// Runs with the default options, so it also covers the navigation checks that the table of cases
// below switches off.
TEST(ContentValidatorTest, TheShippedContentHoldsEveryLimit) {
  const auto problems = ValidateContent(Shipped());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(ContentValidatorTest, EachBrokenLimitIsReportedWithFileLevelAndField) {
  // One change can break several limits at once, so a case asks only that its expected text
  // appears somewhere in the report, not that it is the sole line.
  struct Case {
    const char* name;
    std::function<void(ContentSet&)> breakIt;
    const char* expected;  // a part of the line
  };
  // Indexes in the expected lines count from 0 while level numbers count from 1: the first case
  // edits level 5 and looks for ListData[4].
  const Case cases[] = {
      {"level records out of order", [](ContentSet& s) { LevelOf(s, 5).LevelIndex = 44; },
       "LevelConfig.json: ListData[4].LevelIndex: is 44"},
      {"fewer than ten records", [](ContentSet& s) { s.levels.ListData.resize(9); }, "at least 10"},
      {"too many tesseracts",
       [](ContentSet& s) {
         auto& d = LevelOf(s, 12);
         d.ListPickupItem[0].type = PICKUP_ITEM_TYPE::TESSERACT;
         d.ListPickupItem[0].Number = 99;
       },
       "level 12: ListPickupItem: "},
      {"too many tesseracts (sum)",
       [](ContentSet& s) {
         // Here the excess comes from an added entry and the existing ones stay as they are. At 2
         // per room, 90 tesseracts would need 45 rooms in play.
         LevelOf(s, 12).ListPickupItem.push_back({PICKUP_ITEM_TYPE::TESSERACT, 90, {}});
       },
       "tesseracts; at most 2 per room"},
      {"too many pins",
       [](ContentSet& s) {
         auto& d = LevelOf(s, 12);
         // At 1 per room, 40 pins would need 40 rooms in play.
         d.ListPickupItem.push_back({PICKUP_ITEM_TYPE::PIN, 40, {}});
       },
       "pins; at most 1 per room"},
      {"room position outside the file", [](ContentSet& s) { LevelOf(s, 6).ListRoomAvailable.push_back(0); },
       "level 6: ListRoomAvailable"},
      {"unknown blocker", [](ContentSet& s) { LevelOf(s, 7).ListIdBlockDoor.push_back(4242); },
       "door 4242 has no blocker"},
      {"unknown iron door",
       [](ContentSet& s) {
         LevelOf(s, 9).ListIronDoor.push_back({7, 0, 0});
       },
       "level 9: ListIronDoor"},
      {"every start room behind an iron door",
       [](ContentSet& s) {
         auto& d = LevelOf(s, 11);
         // With a random start the candidates come from the rooms in play. The old iron doors are
         // cleared first, then each of those rooms gets one, so no candidate is left.
         d.SetupSpawnPlayer._typeSpawn = LevelConfig::TypeSpawn::RANDOM;
         d.ListIronDoor.clear();
         for (int r : d.ListRoomAvailable) d.ListIronDoor.push_back({r, 0, 0});
       },
       "no start room"},
      {"level 15 without its Blue", [](ContentSet& s) { LevelOf(s, 15).ListMonster = {MONSTER_TYPE::GREEN}; },
       "level 15 must hold a BLUE"},
      {"room 18 out of play on level 15",
       [](ContentSet& s) { std::erase(LevelOf(s, 15).ListRoomAvailable, 18); },
       "level 15: ListRoomAvailable: room 18"},
      {"no room far enough for monsters",
       [](ContentSet& s) {
         auto& d = LevelOf(s, 9);
         // Ids 1 to 3 differ by 2 at most, so no start room leaves a monster room 4 ids away. The
         // doors, puzzles and spare containers are dropped because they were laid out for the full
         // set of rooms.
         d.ListRoomAvailable = {1, 2, 3};
         d.ListIronDoor.clear();
         d.ListPuzzler.clear();
         d.ListPickupItem.resize(1);
         // The one container left is placed at random, so it does not depend on a position chosen
         // for the former rooms.
         d.ListPickupItem[0].SetupSpawnContainer._typeSpawn = LevelConfig::TypeSpawn::RANDOM;
         d.ListMonster = {MONSTER_TYPE::GREEN};
       },
       "4 ids away"},
      {"more containers than positions",
       [](ContentSet& s) {
         // Fills the list up to exactly 6 entries, the number the expected line names. Pushing a
         // vector's own element is well defined even when the vector has to grow.
         auto& d = LevelOf(s, 1);
         while (d.ListPickupItem.size() < 6) d.ListPickupItem.push_back(d.ListPickupItem[0]);
       },
       "level 1: ListPickupItem: 6 containers"},
      {"more cages than positions",
       [](ContentSet& s) {
         auto& d = LevelOf(s, 5);
         LevelConfig::DataPuzzler p;
         p.puzzler_type = PUZZLER_TYPE::NONE;
         // Replaces the list instead of adding to it, so the count is exactly 40 whatever the
         // level held before.
         d.ListPuzzler.assign(40, p);
       },
       "level 5: ListPuzzler: 40 cages"},
      {"a lock at DEFAULT difficulty",
       [](ContentSet& s) { LevelOf(s, 7).ListPuzzler[0].difficultLevel = DifficultLevel::DEFAULT; },
       "level 7: ListPuzzler[0].difficultLevel"},
      {"a land cage over a container the level lacks",
       [](ContentSet& s) { LevelOf(s, 7).ListPuzzler[0].ContainerType = PICKUP_ITEM_TYPE::FOOD_BOX; },
       "level 7: ListPuzzler[0].ContainerType"},
      {"ceiling cages asking for more items than spawn",
       [](ContentSet& s) { LevelOf(s, 9).ListPuzzler[0].ListPickupItem[0].Number = 5; },
       "level 9: ListPuzzler: ceiling cages hold 5 TESSERACT"},
      {"too few booster positions",
       [](ContentSet& s) {
         EditRooms(s, [](auto& rooms) {
           // The positions go from every room, so the level runs short whichever rooms it has in
           // play.
           for (auto& r : rooms) r.ListBoosterInGamePos.clear();
         });
       },
       "booster positions in play"},
      {"victory door cannot keep away from the player",
       [](ContentSet& s) {
         // Index 1 is room 2. Its two spots are one unit apart, at z -30 and -31, so a player
         // close to one is close to the other and neither gives the door any distance.
         EditRooms(s, [](auto& rooms) { rooms[1].ListBluePos = {{-20, 0, -30}, {-20, 0, -31}}; });
       },
       "room 2 may take the victory door"},
      {"stale room file", [](ContentSet& s) { s.roomFileText += " "; }, "Data_Room: file: differs"},
      {"room file out of order",
       [](ContentSet& s) { EditRooms(s, [](auto& rooms) { std::swap(rooms[3], rooms[4]); }); },
       "Data_Room: [3].Id_Room"},
      {"map room without markers",
       [](ContentSet& s) { s.map.rooms[6].markers.ListCageControllerPos.clear(); },
       "map.json: R7.markers.ListCageControllerPos: is empty"},
      {"map outside the minimap", [](ContentSet& s) { s.map.corridors[0].x0 = -80.0f; },
       "outside the minimap"},
      {"map wider than the minimap, with its extent", [](ContentSet& s) { s.map.rooms.back().x1 = 55.0f; },
       "map.json: geometry: spans x -71.1..55.0, z -54.1..48.1"},
      {"iron door 11 missing",
       [](ContentSet& s) { std::erase_if(s.map.ironDoors, [](auto& d) { return d.id == 11; }); },
       "iron door 11 is missing"},
      {"waypoint off the corridors",
       [](ContentSet& s) {
         // Moves a single waypoint; its index, 3, comes back in the expected line.
         s.map.orangeCircuit[3] = {-20, 1, -30};
       },
       "orange_circuit[3]"},
      {"room cut off by a door blocker",
       [](ContentSet& s) { LevelOf(s, 14).ListIdBlockDoor.push_back(1590); },
       "LevelConfig.json: level 14: ListIdBlockDoor: room 15 cannot be reached from start rooms 1, 2, 3,"},
      {"open door into a room not in play",
       [](ContentSet& s) { std::erase(LevelOf(s, 14).ListIdBlockDoor, 1090); },
       "LevelConfig.json: level 14: ListIdBlockDoor: open door 1090 leads into room 10, which is not in "
       "play"},
      {"corridors no longer joined",
       [](ContentSet& s) {
         // Room 15 is in play on level 25 only by the corridor ring: part C_N from its neighbours.
         for (MapFloor& f : s.map.corridors) {
           // The strip is shortened by one unit at both ends. A gap at one end alone would leave
           // it joined to the ring through the other.
           if (f.key != "C_N") continue;
           f.x0 += 1.0f;
           f.x1 -= 1.0f;
         }
       },
       "LevelConfig.json: level 25: ListIdBlockDoor: room 15 cannot be reached from start room 3 through"},
      {"wall taken out of a doorway's lintel",
       [](ContentSet& s) {
         // Picks lintels by place, not by index: the box must span x -58 and z -4. The z test is
         // strict, so a lintel from z -5 to -3 goes, while one that merely ends at -4 stays.
         std::erase_if(s.map.walls, [](const MapWall& w) {
           return w.kind == "lintel" && w.box.min.x <= -58.0f && w.box.max.x >= -58.0f &&
                  w.box.min.z < -4.0f && w.box.max.z > -4.0f;
         });
       },
       "map.json: R19.walls: no lintel above door 1990"},
      {"door at an angle", [](ContentSet& s) { s.map.doors[2].yaw = 45.0f; },
       "doors.290.yaw: 45 is not 0 or 90"},
      {"terminal away from its door",
       [](ContentSet& s) {
         // Only the terminal moves. The door keeps its place, so the distance between the two is
         // what breaks.
         s.map.ironDoors[1].tablet.position = {-20, 0, -30};
       },
       "iron_doors.14.Tablet: is not beside its door"},
      {"item on a container spot",
       [](ContentSet& s) {
         auto& mk = s.map.rooms[4].markers;
         // Both markers get the very same position, the clearest possible overlap. Index 4 is room
         // 5, hence R5 in the expected line.
         mk.ListDropItemPos[0] = mk.ListContainerPos[0];
       },
       "R5.markers.ListDropItemPos: (-25, 0, -15.5) and ListContainerPos"},
      {"cage spot near another room's container",
       [](ContentSet& s) {
         // Index 1 is room 2, the room whose cage spot the expected line names. The new spot is to
         // fall within 7.5 of a container that belongs to another room.
         s.map.rooms[1].markers.ListCageControllerPos[1] = {-30.0f, 0.0f, -35.0f};
       },
       "lies within 7.5 of room 2's cage spot"},
      {"review flight misses the monsters",
       [](ContentSet& s) { s.map.cameraPaths[3].rotateAroundEndEuler.y = 190.0f; },
       "camera_paths[3]: does not sweep over Level4BlueStart"},
      {"level without time", [](ContentSet& s) { LevelOf(s, 5).Time = 0; },
       "level 5: Time: must be positive"},
      {"more items than the container holds",
       [](ContentSet& s) { LevelOf(s, 20).ListPickupItem[0].Number = 7; },
       "level 20: ListPickupItem[0].Number: 7 exceed the container's 6 slots"},
      {"iron door also blocked", [](ContentSet& s) { LevelOf(s, 8).ListIdBlockDoor.push_back(1190); },
       "level 8: ListIronDoor[0]: iron door 11 is also blocked"},
      {"ceiling cage over its slots",
       [](ContentSet& s) { LevelOf(s, 6).ListPuzzler[0].ListPickupItem[0].Number = 4; },
       "holds 4 items; the cage has 3 slots"},
      {"two Orange bodies", [](ContentSet& s) { LevelOf(s, 12).ListMonster.push_back(MONSTER_TYPE::GLITCH); },
       "level 12: ListMonster: two Orange-bodied entries"},
      {"a board before its tutorial",
       [](ContentSet& s) { LevelOf(s, 5).ListPuzzler[0].difficultLevel = DifficultLevel::HARD; },
       "SIMON is never dealt at TUTORIAL difficulty"},
      {"container spot that opens the door elsewhere",
       [](ContentSet& s) {
         // The whole list is replaced by one spot of room 5, so no other cage position of that
         // room can be the one reported.
         EditRooms(s, [](auto& rooms) { rooms[4].ListCageControllerPos = {{-14.5f, 0.0f, -4.0f}}; });
       },
       "would open the victory door in room 2, not its room 5"},
      {"speed table short of a level",
       [](ContentSet& s) { s.monsters.configs[0].config.dataList.pop_back(); },
       "needs one record per level 1 to 30"},
      {"missing monster table",
       [](ContentSet& s) {
         // Both the body and the skin must match, so the tables of Blue's other skins stay and
         // only skin 0 is reported.
         std::erase_if(s.monsters.configs, [](auto& e) { return e.body == "Blue" && e.skin == 0; });
       },
       "MonsterConfig.json: Blue skin 0: has no speed table"},
  };
  // The cases need no walkable-path search, so it is switched off once for all of them. The search
  // has its own test below.
  ContentValidationOptions fast;
  fast.navigation = false;
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so its damage cannot reach the next case or the shared
    // set.
    ContentSet s = Shipped();
    c.breakIt(s);
    const std::string lines = Joined(ValidateContent(s, fast));
    // A failed expectation does not stop the loop, so one run shows all the cases that fail, each
    // with its name and full report.
    EXPECT_NE(lines.find(c.expected), std::string::npos)
        << c.name << ": expected \"" << c.expected << "\" in\n"
        << lines;
  }
}

// This test keeps the default options, because the route is only searched with navigation on. The
// report names the waypoint where the failing leg starts: moving waypoint 5 gives a line for
// orange_circuit[4].
TEST(ContentValidatorTest, TheOrangeCircuitMustBeWalkableInOrder) {
  ContentSet s = Shipped();
  // A waypoint outside every floor cannot be reached from the one before it.
  s.map.orangeCircuit[5] = {-70.0f, 1.0f, 55.0f};
  const std::string lines = Joined(ValidateContent(s));
  EXPECT_NE(lines.find("orange_circuit[4]: no walkable way to waypoint 5"), std::string::npos) << lines;
}

}  // namespace
