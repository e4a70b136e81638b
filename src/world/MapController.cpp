// Rooms in play, merged marker positions, item spreading, door blockers and iron doors.
#include "src/world/MapController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"
#include "src/minigames/rules/Tablet.h"
#include "src/world/Door.h"
#include "src/world/DoorBlocker.h"

namespace {

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
  // Insertion at the end keeps the source order, so the merged lists in CurrentMap follow the
  // order in which the rooms were added. `to` and `from` must be different vectors, because insert
  // may not read from the vector it grows.
  to.insert(to.end(), from.begin(), from.end());
}

// Logs only a refused read. An unknown content folder or a missing file passes without a message
// here, and the caller reports the empty result.
std::string ReadShippedRoomFile() {
  const std::string dir = engine::ContentDirectory();
  if (dir.empty()) return "";
  std::string text, error;
  if (engine::ReadRegularFile(dir + "/" + RoomFile::kFileName, engine::FileLimits::kContent, "content file",
                              text, error) == engine::ReadStatus::Refused)
    engine::Log::Error("MapController: " + error);
  return text;
}

}  // namespace

void MapController::OnCreated() {
  // Text set before activation wins; the shipped file is read only when there is none.
  if (DataRoom.empty()) {
    DataRoom = ReadShippedRoomFile();
    if (DataRoom.empty()) engine::Log::Error("MapController: no room file in the content folder");
  }
  InitDataMap();
}

void MapController::InitDataMap() {
  std::string error;
  auto rooms = RoomFile::Parse(DataRoom, error);
  if (!rooms) {
    engine::Log::Error("MapController: " + error);
    // Clearing drops rooms from an earlier parse. With ListRoom empty, ReloadDataMap finds every
    // room position out of range and puts no room in play.
    ListRoom.clear();
    return;
  }
  // Only ListRoom is replaced. ListCurrentRooms and CurrentMap hold copies and stay as they were
  // until ReloadDataMap rebuilds them.
  ListRoom = std::move(*rooms);
}

void MapController::ReloadDataMap(const LevelConfig::Data* data) {
  if (!data) {
    engine::Log::Error("MapController: ReloadDataMap without a level record");
    return;
  }
  const int level = PlayerData::Instance()->CurrentLevel();
  // Both values must match to skip the rebuild. With level 12 stored, going from record 7 to
  // record 9 rebuilds the map, while record 7 twice in a row only resets the counters.
  if (CurrentMap.Level != level || CurrentMap.RecordIndex != data->LevelIndex) {
    // This destroys the rooms that GetRoomById points into, so a Data_Room pointer must not be
    // kept across a rebuild.
    ListCurrentRooms.clear();
    Data_Map map;
    map.Level = level;
    map.RecordIndex = data->LevelIndex;
    // All blockers are hidden and their doors enabled before the new level's list is applied. Done
    // afterwards, this would undo the blocks just set; left out, the previous level's blocks would
    // carry over.
    for (DoorBlocker* blocker : ListDoorBlocker) {
      if (blocker) blocker->gameObject()->SetActive(false);
    }
    for (DoorBlocker* blocker : ListDoorBlocker) {
      if (blocker && blocker->door) blocker->door->isDisable = false;
    }
    for (int id : data->ListIdBlockDoor) {
      DoorBlocker* blocker = GetDoorBlockerById(id);
      if (!blocker) {
        engine::Log::Error("MapController: level " + std::to_string(data->LevelIndex) + " blocks door " +
                           std::to_string(id) + ", which has no blocker");
        continue;
      }
      blocker->gameObject()->SetActive(true);
      if (blocker->door) blocker->door->isDisable = true;
    }
    // These are positions in ListRoom counted from 1, not room ids: 3 means ListRoom[2], whatever
    // its Id_Room. A position outside the range is logged and skipped, and the remaining rooms are
    // still added.
    for (int r : data->ListRoomAvailable) {
      if (r < 1 || r > static_cast<int>(ListRoom.size())) {
        engine::Log::Error("MapController: level " + std::to_string(data->LevelIndex) +
                           " names room position " + std::to_string(r) + ", outside 1 to " +
                           std::to_string(ListRoom.size()));
        continue;
      }
      const Data_Room& room = ListRoom[static_cast<size_t>(r - 1)];
      ListCurrentRooms.push_back(room);
      Append(map.MonsterPoses, room.ListBluePos);
      Append(map.ContainerPoses, room.ListContainerPos);
      Append(map.DropItemPoses, room.ListDropItemPos);
      Append(map.BoosterInGamePoses, room.ListBoosterInGamePos);
      // Poses and angles are appended in the same pass, so index i in PlayerPoses matches index i
      // in PlayerEuler as long as each room's two lists have equal length.
      Append(map.PlayerPoses, room.ListPlayerPos);
      Append(map.PlayerEuler, room.ListPlayerEuler);
      Append(map.CageControllerPoses, room.ListCageControllerPos);
    }
    CurrentMap = std::move(map);
  }
  // Runs outside the rebuild check, so replaying the same level also starts with fresh item
  // counters.
  CreateRoomEmpty();
}

const Data_Room* MapController::GetRoomById(int id) const {
  for (const Data_Room& room : ListCurrentRooms) {
    if (room.Id_Room == id) return &room;
  }
  return nullptr;
}

// `what` is the name of the calling lookup and only goes into the log line.
const Data_Room* MapController::RoomOrError(int id, const char* what) const {
  const Data_Room* room = GetRoomById(id);
  if (!room)
    engine::Log::Error(std::string("MapController: ") + what + ": room " + std::to_string(id) +
                       " is not in play");
  return room;
}

std::optional<glm::vec3> MapController::PickFrom(const std::vector<glm::vec3>& list, int id,
                                                 const char* what) {
  // An empty list has no valid index, so it must be caught before the draw.
  if (list.empty()) {
    engine::Log::Error(std::string("MapController: ") + what + ": room " + std::to_string(id) +
                       " has no position");
    return std::nullopt;
  }
  // Relies on Range leaving out its upper bound: with 3 entries the index has to be 0, 1 or 2.
  return list[static_cast<size_t>(engine().random().Range(0, static_cast<int>(list.size())))];
}

std::optional<glm::vec3> MapController::GetDropItemPositionInARoom(int id) {
  const Data_Room* room = RoomOrError(id, "GetDropItemPositionInARoom");
  return room ? PickFrom(room->ListDropItemPos, id, "GetDropItemPositionInARoom") : std::nullopt;
}

std::optional<glm::vec3> MapController::GetBluePositionInARoom(int id) {
  const Data_Room* room = RoomOrError(id, "GetBluePositionInARoom");
  return room ? PickFrom(room->ListBluePos, id, "GetBluePositionInARoom") : std::nullopt;
}

std::optional<glm::vec3> MapController::GetPlayerPositionInARoom(int id) {
  const Data_Room* room = RoomOrError(id, "GetPlayerPositionInARoom");
  return room ? PickFrom(room->ListPlayerPos, id, "GetPlayerPositionInARoom") : std::nullopt;
}

std::optional<glm::vec3> MapController::GetPuzzlerPositionInARoom(int id) {
  // Uses the silent lookup because a room out of play is expected here. Only a missing fallback
  // room is logged, and `id` is overwritten so that later messages name the room really used.
  const Data_Room* room = GetRoomById(id);
  if (!room) {
    id = kFallbackPuzzlerRoom;
    room = RoomOrError(id, "GetPuzzlerPositionInARoom");
  }
  return room ? PickFrom(room->ListCageControllerPos, id, "GetPuzzlerPositionInARoom") : std::nullopt;
}

std::vector<glm::vec3> MapController::GetListCageControllerPoses() const {
  std::vector<glm::vec3> out;
  for (const Data_Room& room : ListCurrentRooms) Append(out, room.ListCageControllerPos);
  return out;
}

void MapController::CreateRoomEmpty() {
  room_DropItem_Empties.clear();
  room_DropItem_Empties.reserve(ListCurrentRooms.size());
  // Counters store the room id rather than a pointer, and GetRoomEmpty looks the room up again
  // when it hands one out.
  for (const Data_Room& room : ListCurrentRooms) room_DropItem_Empties.emplace_back(room.Id_Room);
}

const Data_Room* MapController::GetRoomEmpty(PICKUP_ITEM_TYPE type) {
  // Builds the counters on demand if none exist yet; if there are still none, no room is in play.
  if (room_DropItem_Empties.empty()) CreateRoomEmpty();
  if (room_DropItem_Empties.empty()) {
    engine::Log::Error("MapController: GetRoomEmpty: no room is in play");
    return nullptr;
  }
  const bool tesseract = type == PICKUP_ITEM_TYPE::TESSERACT;
  const bool pin = type == PICKUP_ITEM_TYPE::PIN;
  // The two limits are independent: a room with 2 tesseracts can still take a pin. For other item
  // types this is never true, so the first draw is accepted and nothing is counted.
  auto full = [&](const Room_DropItem_Empty& c) {
    return (tesseract && c.numTessaract >= 2) || (pin && c.numPin >= 1);
  };
  auto take = [&](Room_DropItem_Empty& c) {
    if (tesseract) ++c.numTessaract;
    if (pin) ++c.numPin;
    return GetRoomById(c.IdRoom);
  };
  const int n = static_cast<int>(room_DropItem_Empties.size());
  // With one free room among 20, the chance that 256 draws all miss it is about 2 in a million.
  for (int attempt = 0; attempt < kMaxRoomEmptyDraws; ++attempt) {
    Room_DropItem_Empty& c = room_DropItem_Empties[static_cast<size_t>(engine().random().Range(0, n))];
    if (!full(c)) return take(c);
  }
  // Out of draws: a free room may still exist (an unlucky run); otherwise the level asks for
  // more than the rooms can hold, and the item goes to the least-filled room beyond the limit.
  auto free = std::find_if(room_DropItem_Empties.begin(), room_DropItem_Empties.end(),
                           [&](const Room_DropItem_Empty& c) { return !full(c); });
  if (free != room_DropItem_Empties.end()) return take(*free);
  // Reached only when every room is full, which can happen only for tesseracts and pins, so
  // choosing between two counters is enough.
  auto count = [&](const Room_DropItem_Empty& c) { return tesseract ? c.numTessaract : c.numPin; };
  // On a tie the earliest room wins: tesseract counts of 3, 2, 2 pick the second room.
  auto least = std::min_element(room_DropItem_Empties.begin(), room_DropItem_Empties.end(),
                                [&](const auto& a, const auto& b) { return count(a) < count(b); });
  engine::Log::Error(std::string("MapController: GetRoomEmpty: every room in play already holds its ") +
                     (tesseract ? "2 tesseracts" : "pin") + "; room " + std::to_string(least->IdRoom) +
                     " takes one more");
  return take(*least);
}

Door* MapController::GetIronDoorById(int id) const {
  for (const Iron_Door& d : ListIronDoors) {
    // The entry's door pointer is returned as it is, so null can also mean a matching entry
    // without a door.
    if (d.id == id) return d.ironDoor;
  }
  return nullptr;
}

void MapController::ResetAllIronDoor() {
  for (const Iron_Door& d : ListIronDoors) {
    if (!d.ironDoor) continue;
    d.ironDoor->Reset(false);
    if (d.ironDoor->Tablet) {
      // The difficulty comes from the map's entry, not from the terminal, which is how a change
      // made for one level is taken back. Doors without a terminal are only reset.
      if (auto* t = d.ironDoor->Tablet->gameObject()->GetComponent<Tablet>())
        t->SetupLevelOfDifficult(d.difficulty);
    }
  }
}

DoorBlocker* MapController::GetDoorBlockerById(int id) const {
  for (DoorBlocker* b : ListDoorBlocker) {
    if (b && b->DoorIndex == id) return b;
  }
  return nullptr;
}

std::optional<glm::vec3> MapController::GetFixedPoint(std::string_view name) const {
  for (const FixedPoint& p : FixedPoints) {
    if (p.name == name) return p.position;
  }
  return std::nullopt;
}
