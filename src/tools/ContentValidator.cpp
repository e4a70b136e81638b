// The content validator: map geometry and markers, the room file, level records and monster tables.
#include "src/tools/ContentValidator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Files.h"
#include "src/tools/ContentFileChecks.h"
#include "engine/nav/NavMesh.h"
#include "src/world/MapBuilder.h"

std::string ContentProblem::ToString() const {
  std::string s = file + ": ";
  if (level > 0) s += "level " + std::to_string(level) + ": ";
  return s + field + ": " + message;
}

namespace {

constexpr const char* kMapFile = "map.json";
constexpr const char* kRoomFile = "Data_Room";
constexpr const char* kLevelFile = "LevelConfig.json";
constexpr const char* kMonsterFile = "MonsterConfig.json";

// The minimap's world area: the map must lie inside it.
constexpr float kMinimapMinX = -72.5f, kMinimapMaxX = 47.5f, kMinimapMinZ = -60.0f, kMinimapMaxZ = 60.0f;
// Rooms the game names by id; levels reach up to this id.
constexpr int kMinRooms = 18;
constexpr int kMinLevels = 10;
// A victory door is drawn again until it stands more than 3.0 from the player; two positions
// more than twice that apart guarantee one always qualifies.
constexpr float kVictoryDoorClearance = 3.0f;
// GetMonsterRoom keeps monsters this many room ids away from the player's start room.
constexpr int kMonsterRoomGap = 4;
// LoadInGameBooster places up to two speed boosters and one shield.
constexpr int kMaxBoostersPlaced = 3;

std::string Vec(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

bool IsBlueBody(MONSTER_TYPE t) {
  return t == MONSTER_TYPE::BLUE || t == MONSTER_TYPE::HALT || t == MONSTER_TYPE::SEEK ||
         t == MONSTER_TYPE::RIVOZ;
}
bool IsGreenBody(MONSTER_TYPE t) {
  return t == MONSTER_TYPE::GREEN || t == MONSTER_TYPE::SCREECH || t == MONSTER_TYPE::EYES ||
         t == MONSTER_TYPE::FIGURE;
}

class Checker {
 public:
  Checker(const ContentSet& c, const ContentValidationOptions& o) : c_(c), o_(o) {}

  std::vector<ContentProblem> Run() {
    CheckMap();
    CheckRoomFile();
    if (roomsOk_) CheckLevels();
    CheckMonsters();
    return std::move(problems_);
  }

 private:
  void Fail(const char* file, int level, std::string field, std::string message) {
    problems_.push_back({file, level, std::move(field), std::move(message)});
  }

  bool InsideWorld(const glm::vec3& p) const {
    return p.x >= kMinimapMinX && p.x <= kMinimapMaxX && p.z >= kMinimapMinZ && p.z <= kMinimapMaxZ;
  }

  // ---- map -------------------------------------------------------------------------------
  void CheckMap() {
    const MapDefinition& m = c_.map;
    if (m.worldMinX != kMinimapMinX || m.worldMaxX != kMinimapMaxX || m.worldMinZ != kMinimapMinZ ||
        m.worldMaxZ != kMinimapMaxZ) {
      Fail(kMapFile, 0, "world", "must be the minimap's area x -72.5..47.5, z -60..60");
    }
    for (size_t i = 0; i < m.rooms.size(); ++i) {
      if (m.rooms[i].roomId != static_cast<int>(i) + 1) {
        Fail(kMapFile, 0, "rooms[" + std::to_string(i) + "].id",
             "is " + std::to_string(m.rooms[i].roomId) + "; the room at position k must have id k");
      }
    }
    if (m.rooms.size() < static_cast<size_t>(kMinRooms)) {
      Fail(kMapFile, 0, "rooms", "has " + std::to_string(m.rooms.size()) + " rooms; at least 18 are needed");
    }
    for (const auto* list : {&m.rooms, &m.corridors}) {
      for (const MapFloor& f : *list) {
        if (!InsideWorld({f.x0, 0, f.z0}) || !InsideWorld({f.x1, 0, f.z1})) {
          Fail(kMapFile, 0, f.key + ".rect", "lies outside the minimap's area");
        }
      }
    }
    for (const MapWall& w : m.walls) {
      if (!InsideWorld(w.box.min) || !InsideWorld(w.box.max))
        Fail(kMapFile, 0, "walls." + w.id, "lies outside the minimap's area");
    }
    CheckMarkers();
    CheckDoors();
    CheckFixedPlaces();
  }

  void CheckMarkers() {
    for (const MapFloor& r : c_.map.rooms) {
      const std::string where = r.key + ".markers";
      const std::pair<const char*, size_t> lists[] = {
          {"ListBluePos", r.markers.ListBluePos.size()},
          {"ListContainerPos", r.markers.ListContainerPos.size()},
          {"ListDropItemPos", r.markers.ListDropItemPos.size()},
          {"ListBoosterInGamePos", r.markers.ListBoosterInGamePos.size()},
          {"ListPlayerPos", r.markers.ListPlayerPos.size()},
          {"ListCageControllerPos", r.markers.ListCageControllerPos.size()}};
      for (auto [name, size] : lists) {
        if (size == 0) Fail(kMapFile, 0, where + "." + name, "is empty");
      }
      auto inside = [&](const char* name, const std::vector<glm::vec3>& ps) {
        for (size_t i = 0; i < ps.size(); ++i) {
          if (!r.ContainsXZ(ps[i])) {
            Fail(kMapFile, 0, where + "." + name + "[" + std::to_string(i) + "]",
                 Vec(ps[i]) + " lies outside its room");
          }
        }
      };
      inside("ListBluePos", r.markers.ListBluePos);
      inside("ListContainerPos", r.markers.ListContainerPos);
      inside("ListDropItemPos", r.markers.ListDropItemPos);
      inside("ListBoosterInGamePos", r.markers.ListBoosterInGamePos);
      inside("ListCageControllerPos", r.markers.ListCageControllerPos);
      for (size_t i = 0; i < r.markers.ListPlayerPos.size(); ++i) {
        if (!r.ContainsXZ(r.markers.ListPlayerPos[i].position)) {
          Fail(kMapFile, 0, where + ".ListPlayerPos[" + std::to_string(i) + "]", "lies outside its room");
        }
      }
    }
  }

  void CheckDoors() {
    const MapDefinition& m = c_.map;
    std::set<int> seen;
    for (const MapDoor& d : m.doors) {
      const std::string where = "doors." + std::to_string(d.DoorIndex);
      if (!seen.insert(d.DoorIndex).second) Fail(kMapFile, 0, where, "DoorIndex is used twice");
      for (const std::string* side : {&d.downside, &d.upside}) {
        if (!m.FindFloor(*side)) Fail(kMapFile, 0, where, "names the unknown floor \"" + *side + "\"");
      }
      if (!InsideWorld(d.position)) Fail(kMapFile, 0, where, "lies outside the minimap's area");
    }
    std::set<int> blockers;
    for (const MapDoorBlocker& b : m.doorBlockers) {
      const std::string where = "door_blockers." + std::to_string(b.DoorIndex);
      if (!blockers.insert(b.DoorIndex).second) Fail(kMapFile, 0, where, "DoorIndex is used twice");
      if (!m.FindDoor(b.door)) Fail(kMapFile, 0, where + ".door", "names no door");
    }
    std::set<int> irons;
    for (const MapIronDoor& d : m.ironDoors) {
      const std::string where = "iron_doors." + std::to_string(d.id);
      if (!irons.insert(d.id).second) Fail(kMapFile, 0, where, "id is used twice");
      const MapDoor* door = m.FindDoor(d.DoorIndex);
      if (!door) {
        Fail(kMapFile, 0, where + ".DoorIndex", "names no door");
        continue;
      }
      const std::string room = "R" + std::to_string(d.id);
      if (!m.FindRoom(d.id)) {
        Fail(kMapFile, 0, where + ".id", "is not a room id (the id is the room behind the door)");
      } else if (door->downside != room && door->upside != room) {
        Fail(kMapFile, 0, where + ".id",
             "room " + std::to_string(d.id) + " is not behind door " + std::to_string(d.DoorIndex));
      }
      if (d.difficulty == DifficultLevel::DEFAULT)
        Fail(kMapFile, 0, where + ".Tablet.DifLevel", "DEFAULT deals no board");
    }
    const MapIronDoor* eleven = m.FindIronDoor(11);
    if (!eleven) {
      Fail(kMapFile, 0, "iron_doors", "iron door 11 is missing (level 8 closes it)");
    } else if (eleven->minigame != MINIGAME_TYPE::PIPE) {
      Fail(kMapFile, 0, "iron_doors.11.Tablet.MINIGAME_TYPE", "must be PIPE (the pipe tutorial runs on it)");
    }
  }

  // A fixed place stands on a floor, between the floor and that floor's ceiling.
  void OnFloor(const std::string& what, const glm::vec3& p, bool corridorOnly = false) {
    const MapFloor* f = c_.map.FloorAt(p);
    if (!f) {
      Fail(kMapFile, 0, what, Vec(p) + " is on no floor");
      return;
    }
    if (corridorOnly && f->isRoom())
      Fail(kMapFile, 0, what, Vec(p) + " lies in room " + std::to_string(f->roomId) + ", not a corridor");
    if (p.y < c_.map.floorY || p.y > c_.map.floorY + f->height)
      Fail(kMapFile, 0, what, Vec(p) + " is below the floor or above the ceiling");
  }

  void CheckFixedPlaces() {
    const MapDefinition& m = c_.map;
    if (m.orangeCircuit.size() != 10) Fail(kMapFile, 0, "orange_circuit", "must hold the ten waypoints");
    for (size_t i = 0; i < m.orangeCircuit.size(); ++i) {
      OnFloor("orange_circuit[" + std::to_string(i) + "]", m.orangeCircuit[i], true);
    }
    for (const MapFixedPoint& f : m.fixedPoints) OnFloor("fixed_points." + f.name, f.position);
    const MapFixedPoint* waiting = m.FindFixedPoint("Vec3_WaitingPos");
    if (!waiting) Fail(kMapFile, 0, "fixed_points", "Vec3_WaitingPos is missing");
    OnFloor("blue_cage", m.blueCage.position);
    OnFloor("food_orange_machine", m.foodOrangeMachine.position);
    if (!o_.navigation) return;

    engine::NavMesh mesh;
    if (!mesh.Build(MapBuilder::BuildNavGeometry(m), MapBuilder::NavSettings())) {
      Fail(kMapFile, 0, "walls", "the navmesh of the map cannot be built");
      return;
    }
    std::vector<glm::vec3> corners;
    for (size_t i = 0; i + 1 < m.orangeCircuit.size(); ++i) {
      if (mesh.QueryPath(m.orangeCircuit[i], m.orangeCircuit[i + 1], corners) !=
          engine::NavPathStatus::Complete) {
        Fail(kMapFile, 0, "orange_circuit[" + std::to_string(i) + "]",
             "no walkable way to waypoint " + std::to_string(i + 1));
      }
    }
    if (const MapFixedPoint* release = m.FindFixedPoint("BlueReleaseTarget")) {
      if (mesh.QueryPath(m.blueCage.position, release->position, corners) !=
          engine::NavPathStatus::Complete) {
        Fail(kMapFile, 0, "fixed_points.BlueReleaseTarget", "cannot be walked to from the Blue cage");
      }
    }
  }

  // ---- room file -------------------------------------------------------------------------
  void CheckRoomFile() {
    std::string error;
    auto rooms = RoomFile::Parse(c_.roomFileText, error);
    if (!rooms) {
      Fail(kRoomFile, 0, "file", error);
      return;
    }
    rooms_ = std::move(*rooms);
    roomsOk_ = true;
    if (!c_.freshRoomFileText.empty() && c_.roomFileText != c_.freshRoomFileText) {
      Fail(kRoomFile, 0, "file",
           "differs from what the room-file maker writes from map.json (run `hushbox tools make-rooms`)");
    }
    if (rooms_.size() < static_cast<size_t>(kMinRooms)) {
      Fail(kRoomFile, 0, "file", "has " + std::to_string(rooms_.size()) + " rooms; at least 18 are needed");
    }
    for (size_t i = 0; i < rooms_.size(); ++i) {
      const Data_Room& r = rooms_[i];
      const std::string where = "[" + std::to_string(i) + "]";
      if (r.Id_Room != static_cast<int>(i) + 1) {
        Fail(kRoomFile, 0, where + ".Id_Room",
             "is " + std::to_string(r.Id_Room) + "; position k must carry id k");
      }
      if (r.ListPlayerEuler.size() != r.ListPlayerPos.size()) {
        Fail(kRoomFile, 0, where + ".ListPlayerEuler", "must have one entry per ListPlayerPos entry");
      }
    }
  }

  // ---- levels ----------------------------------------------------------------------------
  const Data_Room* RoomById(int id) const {
    for (const Data_Room& r : rooms_) {
      if (r.Id_Room == id) return &r;
    }
    return nullptr;
  }

  void CheckLevels() {
    const auto& list = c_.levels.ListData;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].LevelIndex != static_cast<int>(i) + 1) {
        Fail(kLevelFile, 0, "ListData[" + std::to_string(i) + "].LevelIndex",
             "is " + std::to_string(list[i].LevelIndex) + "; records must run 1 to n in order");
      }
    }
    if (list.size() < static_cast<size_t>(kMinLevels)) {
      Fail(kLevelFile, 0, "ListData",
           "has " + std::to_string(list.size()) + " records; at least 10 are needed");
    }
    for (const LevelConfig::Data& d : list) CheckLevel(d);
  }

  void CheckLevel(const LevelConfig::Data& d) {
    const int L = d.LevelIndex;
    auto fail = [&](std::string field, std::string msg) {
      Fail(kLevelFile, L, std::move(field), std::move(msg));
    };

    // Rooms in play, as the map controller builds them.
    std::vector<const Data_Room*> inPlay;
    std::set<int> positions;
    for (size_t k = 0; k < d.ListRoomAvailable.size(); ++k) {
      const int r = d.ListRoomAvailable[k];
      const std::string field = "ListRoomAvailable[" + std::to_string(k) + "]";
      if (r < 1 || r > static_cast<int>(rooms_.size())) {
        fail(field, std::to_string(r) + " is outside 1 to " + std::to_string(rooms_.size()));
        continue;
      }
      if (!positions.insert(r).second) fail(field, "room position " + std::to_string(r) + " is listed twice");
      inPlay.push_back(&rooms_[static_cast<size_t>(r - 1)]);
    }
    if (inPlay.empty()) {
      fail("ListRoomAvailable", "no room is in play");
      return;
    }
    auto playing = [&](int id) -> const Data_Room* {
      for (const Data_Room* r : inPlay) {
        if (r->Id_Room == id) return r;
      }
      return nullptr;
    };
    // A room the code names by id must be in play and have the list it is asked for.
    auto need = [&](const std::string& field, int id, const char* listName, auto member) {
      const Data_Room* r = playing(id);
      if (!r) {
        fail(field, "room " + std::to_string(id) + " is not in play");
      } else if ((r->*member).empty()) {
        fail(field, "room " + std::to_string(id) + " has no " + listName);
      }
    };

    for (size_t k = 0; k < d.ListIdBlockDoor.size(); ++k) {
      const int id = d.ListIdBlockDoor[k];
      bool found = false;
      for (const MapDoorBlocker& b : c_.map.doorBlockers) found = found || b.DoorIndex == id;
      if (!found)
        fail("ListIdBlockDoor[" + std::to_string(k) + "]", "door " + std::to_string(id) + " has no blocker");
    }

    // Rooms named for every level: the victory-door fallback and the debug Win cheat.
    need("ListRoomAvailable", 2, "ListBluePos (the victory door's fallback room)", &Data_Room::ListBluePos);
    need("ListRoomAvailable", 3, "ListDropItemPos (the Win cheat's room)", &Data_Room::ListDropItemPos);

    int tesseracts = 0, pins = 0, items = 0;
    for (const auto& e : d.ListPickupItem) {
      if (e.Number <= 0) continue;
      items += e.Number;
      if (e.type == PICKUP_ITEM_TYPE::TESSERACT) tesseracts += e.Number;
      if (e.type == PICKUP_ITEM_TYPE::PIN) pins += e.Number;
    }
    const int rooms = static_cast<int>(inPlay.size());
    if (L == 1) {
      need("ListPickupItem", 2, "ListDropItemPos (level 1's block)", &Data_Room::ListDropItemPos);
    } else if (L == 2) {
      if (items > 0)
        need("ListPickupItem", 2, "ListDropItemPos (level 2's first item)", &Data_Room::ListDropItemPos);
      if (items > 1)
        need("ListPickupItem", 3, "ListDropItemPos (level 2's later items)", &Data_Room::ListDropItemPos);
    } else {
      if (tesseracts > 2 * rooms) {
        fail("ListPickupItem", std::to_string(tesseracts) + " tesseracts; at most 2 per room in play (" +
                                   std::to_string(2 * rooms) + ")");
      }
      if (pins > rooms) {
        fail("ListPickupItem",
             std::to_string(pins) + " pins; at most 1 per room in play (" + std::to_string(rooms) + ")");
      }
      if (items > 0) {
        for (const Data_Room* r : inPlay) {
          if (r->ListDropItemPos.empty()) {
            fail("ListRoomAvailable",
                 "room " + std::to_string(r->Id_Room) + " is in play but has no ListDropItemPos");
          }
        }
      }
    }
    if (L == 15) {
      need("ListRoomAvailable", 18, "ListBluePos (level 15's caged Blue)", &Data_Room::ListBluePos);
      if (std::none_of(d.ListMonster.begin(), d.ListMonster.end(),
                       [](MONSTER_TYPE t) { return t == MONSTER_TYPE::BLUE; })) {
        fail("ListMonster", "level 15 must hold a BLUE monster");
      }
    }
    if (L == 8) {
      if (!c_.map.FindIronDoor(11))
        fail("ListIronDoor", "level 8 sets the terminal of iron door 11, which the map lacks");
    }

    // Containers: one candidate per entry, CONFIG ones included.
    size_t containerCandidates = 0;
    if (L == 1) {
      if (const Data_Room* two = RoomById(2)) containerCandidates = two->ListContainerPos.size();
    } else {
      for (const Data_Room* r : inPlay) containerCandidates += r->ListContainerPos.size();
    }
    if (d.ListPickupItem.size() > containerCandidates) {
      fail("ListPickupItem", std::to_string(d.ListPickupItem.size()) + " containers but only " +
                                 std::to_string(containerCandidates) + " container positions in play");
    }
    for (size_t k = 0; k < d.ListPickupItem.size(); ++k) {
      const auto& spawn = d.ListPickupItem[k].SetupSpawnContainer;
      if (spawn._typeSpawn != LevelConfig::TypeSpawn::CONFIG) continue;
      const std::string field = "ListPickupItem[" + std::to_string(k) + "].SetupSpawnContainer.numberRoom";
      need(field, spawn.numberRoom, "ListContainerPos", &Data_Room::ListContainerPos);
    }

    // Cage controllers: every entry uses up a candidate.
    size_t cageCandidates = 0;
    for (const Data_Room* r : inPlay) cageCandidates += r->ListCageControllerPos.size();
    if (d.ListPuzzler.size() > cageCandidates) {
      fail("ListPuzzler", std::to_string(d.ListPuzzler.size()) + " cages but only " +
                              std::to_string(cageCandidates) + " cage positions in play");
    }
    for (size_t k = 0; k < d.ListPuzzler.size(); ++k) {
      const auto& spawn = d.ListPuzzler[k].PuzzlerSpawn;
      if (spawn._typeSpawn != LevelConfig::TypeSpawn::CONFIG) continue;
      const std::string field = "ListPuzzler[" + std::to_string(k) + "].PuzzlerSpawn.numberRoom";
      const int id = playing(spawn.numberRoom) ? spawn.numberRoom : 9;  // the controller falls back to room 9
      need(field, id, "ListCageControllerPos", &Data_Room::ListCageControllerPos);
    }

    // Iron doors.
    std::set<int> ironRooms;
    for (size_t k = 0; k < d.ListIronDoor.size(); ++k) {
      const auto& iron = d.ListIronDoor[k];
      const std::string field = "ListIronDoor[" + std::to_string(k) + "].idRoom";
      ironRooms.insert(iron.idRoom);
      if (!c_.map.FindIronDoor(iron.idRoom))
        fail(field, "no iron door has id " + std::to_string(iron.idRoom));
      if (!playing(iron.idRoom)) {
        fail(field, "room " + std::to_string(iron.idRoom) + " is not in play");
        continue;
      }
      if (iron.numberDropItem > 0) {
        need(field, iron.idRoom, "ListDropItemPos", &Data_Room::ListDropItemPos);
        if (items == 0 && L != 1) fail(field, "moves items, but the level spawns none");
      }
      if (iron.numberBlue > 0) need(field, iron.idRoom, "ListBluePos", &Data_Room::ListBluePos);
    }

    // The player's start rooms.
    std::vector<const Data_Room*> starts;
    if (d.SetupSpawnPlayer._typeSpawn == LevelConfig::TypeSpawn::CONFIG) {
      need("SetupSpawnPlayer.numberRoom", d.SetupSpawnPlayer.numberRoom, "ListPlayerPos",
           &Data_Room::ListPlayerPos);
      if (const Data_Room* r = playing(d.SetupSpawnPlayer.numberRoom)) starts.push_back(r);
    } else {
      for (const Data_Room* r : inPlay) {
        if (ironRooms.count(r->Id_Room)) continue;
        starts.push_back(r);
        if (r->ListPlayerPos.empty()) {
          fail("ListRoomAvailable",
               "room " + std::to_string(r->Id_Room) + " may be the start room but has no ListPlayerPos");
        }
      }
      if (starts.empty())
        fail("SetupSpawnPlayer", "every room in play is behind an iron door: no start room");
    }

    CheckReach(d, inPlay, starts, ironRooms);

    // Monster rooms: a room at least 4 ids from every possible start room, with monster positions.
    bool roomedMonster = false;
    for (MONSTER_TYPE t : d.ListMonster) {
      if (IsGreenBody(t) || (IsBlueBody(t) && L != 2 && L != 4)) roomedMonster = true;
    }
    if (roomedMonster) {
      for (const Data_Room* s : starts) {
        bool any = false;
        for (const Data_Room* r : inPlay) {
          if (std::abs(r->Id_Room - s->Id_Room) < kMonsterRoomGap) continue;
          any = true;
          if (r->ListBluePos.empty()) {
            fail("ListRoomAvailable",
                 "room " + std::to_string(r->Id_Room) + " may take a monster but has no ListBluePos");
          }
        }
        if (!any) {
          fail("ListMonster", "with the player starting in room " + std::to_string(s->Id_Room) +
                                  " no room in play lies 4 ids away for the monsters");
        }
      }
    }

    // Victory door: the room resolved from every container spot must have two door spots more than
    // twice the clearance apart.
    std::vector<glm::vec3> spots;
    if (L == 1) {
      if (const Data_Room* two = RoomById(2)) spots = two->ListContainerPos;
    } else {
      for (const Data_Room* r : inPlay)
        spots.insert(spots.end(), r->ListContainerPos.begin(), r->ListContainerPos.end());
    }
    std::set<int> victoryRooms;
    for (const glm::vec3& p : spots) victoryRooms.insert(VictoryRoom(inPlay, p));
    for (int id : victoryRooms) {
      const Data_Room* r = playing(id);
      if (!r) {
        fail("ListRoomAvailable",
             "the victory door may go to room " + std::to_string(id) + ", which is not in play");
        continue;
      }
      if (!HasFarPair(r->ListBluePos, 2.0f * kVictoryDoorClearance)) {
        fail("ListRoomAvailable",
             "room " + std::to_string(id) +
                 " may take the victory door but has no two ListBluePos entries more than 6.0 apart");
      }
    }

    if (L >= 4) {
      size_t boosters = 0;
      for (const Data_Room* r : inPlay) boosters += r->ListBoosterInGamePos.size();
      if (boosters < static_cast<size_t>(kMaxBoostersPlaced)) {
        fail("ListRoomAvailable", std::to_string(boosters) + " booster positions in play; 3 are needed");
      }
    }
  }

  // Every room in play must be walkable from every start room through the doors the level leaves
  // open; corridors meet openly. An iron door of the level counts as open: its terminal stands on
  // the approach side, and the puzzle opens it. One line per room that cannot be reached.
  void CheckReach(const LevelConfig::Data& d, const std::vector<const Data_Room*>& inPlay,
                  const std::vector<const Data_Room*>& starts, const std::set<int>& ironRooms) {
    const MapDefinition& m = c_.map;
    std::set<int> disabled;  // DoorIndex of the doors the level's blockers disable
    for (int id : d.ListIdBlockDoor) {
      for (const MapDoorBlocker& b : m.doorBlockers) {
        if (b.DoorIndex == id) disabled.insert(b.door);
      }
    }
    std::vector<const MapFloor*> floors;
    for (const MapFloor& f : m.rooms) floors.push_back(&f);
    for (const MapFloor& f : m.corridors) floors.push_back(&f);
    auto indexOf = [&](const std::string& key) {
      for (size_t i = 0; i < floors.size(); ++i) {
        if (floors[i]->key == key) return static_cast<int>(i);
      }
      return -1;
    };
    std::vector<std::vector<int>> next(floors.size());
    for (const MapDoor& door : m.doors) {
      if (disabled.count(door.DoorIndex)) continue;
      const int a = indexOf(door.downside), b = indexOf(door.upside);
      if (a < 0 || b < 0) continue;
      next[static_cast<size_t>(a)].push_back(b);
      next[static_cast<size_t>(b)].push_back(a);
    }
    // Two corridors sharing more than a corner are joined by an open passage.
    constexpr float kJointMin = 0.5f;
    for (size_t a = 0; a < floors.size(); ++a) {
      for (size_t b = a + 1; b < floors.size(); ++b) {
        const MapFloor& fa = *floors[a];
        const MapFloor& fb = *floors[b];
        if (fa.isRoom() || fb.isRoom()) continue;
        const float ox = std::min(fa.x1, fb.x1) - std::max(fa.x0, fb.x0);
        const float oz = std::min(fa.z1, fb.z1) - std::max(fa.z0, fb.z0);
        if (ox < 0.0f || oz < 0.0f || (ox <= kJointMin && oz <= kJointMin)) continue;
        next[a].push_back(static_cast<int>(b));
        next[b].push_back(static_cast<int>(a));
      }
    }
    std::map<int, std::vector<int>> unreached;  // room id -> start rooms it cannot be reached from
    std::set<std::pair<int, int>> leaks;         // (open door, room not in play beyond it)
    std::set<int> playingIds;
    for (const Data_Room* r : inPlay) playingIds.insert(r->Id_Room);
    std::vector<char> seen(floors.size());
    std::vector<int> todo;
    for (const Data_Room* s : starts) {
      std::fill(seen.begin(), seen.end(), 0);
      todo.clear();
      const int from = indexOf("R" + std::to_string(s->Id_Room));
      if (from < 0) continue;
      seen[static_cast<size_t>(from)] = 1;
      todo.push_back(from);
      while (!todo.empty()) {
        const int f = todo.back();
        todo.pop_back();
        for (int g : next[static_cast<size_t>(f)]) {
          if (seen[static_cast<size_t>(g)]) continue;
          seen[static_cast<size_t>(g)] = 1;
          todo.push_back(g);
        }
      }
      for (const Data_Room* r : inPlay) {
        const int at = indexOf("R" + std::to_string(r->Id_Room));
        if (at >= 0 && !seen[static_cast<size_t>(at)]) unreached[r->Id_Room].push_back(s->Id_Room);
      }
      // An open door out of the walkable space must not lead into a room that is not in play.
      for (const MapDoor& door : m.doors) {
        if (disabled.count(door.DoorIndex)) continue;
        const int a = indexOf(door.downside), b = indexOf(door.upside);
        if (a < 0 || b < 0 || !seen[static_cast<size_t>(a)]) continue;  // both sides or neither are seen
        for (int side : {a, b}) {
          const MapFloor& f = *floors[static_cast<size_t>(side)];
          if (f.isRoom() && !playingIds.count(f.roomId)) leaks.insert({door.DoorIndex, f.roomId});
        }
      }
    }
    for (const auto& [door, room] : leaks) {
      Fail(kLevelFile, d.LevelIndex, "ListIdBlockDoor",
           "open door " + std::to_string(door) + " leads into room " + std::to_string(room) +
               ", which is not in play");
    }
    for (const auto& [room, from] : unreached) {
      std::string list;
      for (int s : from) list += (list.empty() ? "" : ", ") + std::to_string(s);
      Fail(kLevelFile, d.LevelIndex, "ListIdBlockDoor",
           "room " + std::to_string(room) + (ironRooms.count(room) ? " (behind its iron door)" : "") +
               " cannot be reached from start room" + (from.size() > 1 ? "s " : " ") + list +
               " through the doors left open");
    }
  }

  // The victory door's room for a container at `p`: first container spot within 1.0, else a cage
  // spot within 7.0, else room 2.
  static int VictoryRoom(const std::vector<const Data_Room*>& inPlay, const glm::vec3& p) {
    for (const Data_Room* r : inPlay) {
      if (!r->ListContainerPos.empty() && glm::distance(r->ListContainerPos[0], p) < 1.0f) return r->Id_Room;
    }
    for (const Data_Room* r : inPlay) {
      for (const glm::vec3& c : r->ListCageControllerPos) {
        if (glm::distance(c, p) < 7.0f) return r->Id_Room;
      }
    }
    return 2;
  }

  static bool HasFarPair(const std::vector<glm::vec3>& ps, float apart) {
    for (size_t i = 0; i < ps.size(); ++i) {
      for (size_t j = i + 1; j < ps.size(); ++j) {
        if (glm::distance(ps[i], ps[j]) > apart) return true;
      }
    }
    return false;
  }

  // ---- monster tables --------------------------------------------------------------------
  void CheckMonsters() {
    const std::pair<const char*, int> skins[] = {{"Blue", 0},  {"Blue", 1},  {"Blue", 2},  {"Blue", 3},
                                                 {"Green", 0}, {"Green", 1}, {"Green", 2}, {"Green", 3}};
    for (auto [body, skin] : skins) {
      const MonsterConfigTable::Entry* e = c_.monsters.Find(body, skin);
      const std::string field = std::string(body) + " skin " + std::to_string(skin);
      if (!e) {
        Fail(kMonsterFile, 0, field, "has no speed table");
      } else if (e->config.dataList.empty()) {
        Fail(kMonsterFile, 0, field, "dataList is empty");
      }
    }
  }

  const ContentSet& c_;
  const ContentValidationOptions& o_;
  std::vector<ContentProblem> problems_;
  std::vector<Data_Room> rooms_;
  bool roomsOk_ = false;
};

bool ReadText(const std::string& path, std::string& out) {
  std::string error;
  return engine::ReadRegularFile(path, engine::FileLimits::kContent, "content file", out, error) ==
         engine::ReadStatus::Ok;
}

}  // namespace

bool LoadContent(const std::string& contentDir, ContentSet& out, std::vector<ContentProblem>& problems) {
  out.directory = contentDir;
  const size_t before = problems.size();
  std::string error;
  if (auto levels = LevelConfig::Load(contentDir + "/" + kLevelFile, error)) {
    out.levels = std::move(*levels);
  } else {
    problems.push_back({kLevelFile, 0, "file", error});
  }
  if (auto monsters = MonsterConfigTable::Load(contentDir + "/" + kMonsterFile, error)) {
    out.monsters = std::move(*monsters);
  } else {
    problems.push_back({kMonsterFile, 0, "file", error});
  }
  if (auto map = MapDefinition::Load(contentDir + "/" + kMapFile, error)) {
    out.map = std::move(*map);
  } else {
    problems.push_back({kMapFile, 0, "file", error});
  }
  if (!ReadText(contentDir + "/" + kRoomFile, out.roomFileText)) {
    problems.push_back({kRoomFile, 0, "file", contentDir + "/" + kRoomFile + ": cannot open"});
  }
  return problems.size() == before;
}

std::vector<ContentProblem> ValidateContent(const ContentSet& content,
                                            const ContentValidationOptions& options) {
  std::vector<ContentProblem> problems = Checker(content, options).Run();
  CheckMonsterSpeeds(content.monsters, problems);
  if (!content.directory.empty()) CheckServiceAndSoundFiles(content.directory, problems);
  return problems;
}
