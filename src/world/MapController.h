// The rooms of the map: which are in play this level, their merged positions, door blockers and iron doors.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "src/core/MonoSingleton.h"
#include "src/data/Data_Room.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

class Door;
class DoorBlocker;

namespace engine {
class Transform;
}

/// A door that can become an iron door; `id` is the id of the room behind it.
struct Iron_Door {
  int id = 0;
  Door* ironDoor = nullptr;
  /// The terminal's difficulty as the map sets it; a level that changes it (level 8) changes it
  /// for that level only.
  DifficultLevel difficulty = DifficultLevel::MEDIUM;
};

/// The scene-wide map manager. DataRoom, ListDoorBlocker, ListIronDoors and BlueCage are set by
/// the map builder before the controller's object is activated; creation then reads DataRoom
/// (or, when it is empty, the shipped room file of the content folder) into ListRoom.
/// Lookups by id search the rooms in play only. Random picks use the engine's random source.
class MapController : public MonoSingleton<MapController> {
 public:
  /// GetRoomEmpty gives up drawing after this many full rooms in a row (the draw-again loop has
  /// no end when every room is full); a few hundred draws find a free room among dozens.
  static constexpr int kMaxRoomEmptyDraws = 256;
  /// GetPuzzlerPositionInARoom's room when the asked one is not in play.
  static constexpr int kFallbackPuzzlerRoom = 9;

  std::string DataRoom;
  std::vector<Data_Room> ListRoom;
  std::vector<Data_Room> ListCurrentRooms;
  Data_Map CurrentMap;
  std::vector<DoorBlocker*> ListDoorBlocker;
  std::vector<Iron_Door> ListIronDoors;
  std::vector<Room_DropItem_Empty> room_DropItem_Empties;
  engine::Transform* BlueCage = nullptr;
  /// The Orange's circuit and the drawn flame line along it, as the map authors them (empty when
  /// the map has none: the level then goes without its Orange).
  std::vector<glm::vec3> OrangeCircuit;
  std::vector<glm::vec3> FlameLine;
  /// The map's named places (where the tutorials stage the player and the monsters), by name.
  struct FixedPoint {
    std::string name;
    glm::vec3 position{0.0f};
  };
  std::vector<FixedPoint> FixedPoints;
  /// The named place, or nothing when the map has none of that name.
  std::optional<glm::vec3> GetFixedPoint(std::string_view name) const;

  /// Parses DataRoom into ListRoom (an unreadable text is logged and leaves ListRoom empty).
  void InitDataMap();
  /// Prepares the map for the level record `data`: rebuilds the rooms in play, merged positions
  /// and door blockers unless CurrentMap was built for the stored CurrentLevel and this same
  /// record (a replay past the last authored level may draw another), then resets the item
  /// counters. A null record is logged and ignored.
  void ReloadDataMap(const LevelConfig::Data* data);

  /// The first room in play with this id, or null.
  const Data_Room* GetRoomById(int id) const;
  /// Uniform picks from the room's lists. A room not in play or an empty list is a data error:
  /// logged, and there is no answer (the caller places nothing rather than at the origin).
  std::optional<glm::vec3> GetDropItemPositionInARoom(int id);
  std::optional<glm::vec3> GetBluePositionInARoom(int id);
  std::optional<glm::vec3> GetPlayerPositionInARoom(int id);
  /// From room `id`, or from room 9 when `id` is not in play.
  std::optional<glm::vec3> GetPuzzlerPositionInARoom(int id);
  /// Every cage-controller position of the rooms in play, room by room.
  std::vector<glm::vec3> GetListCageControllerPoses() const;

  /// One fresh counter per room in play.
  void CreateRoomEmpty();
  /// A room in play that can take one more item of `type` (at most 2 tesseracts and 1 pin per
  /// room per game start; other kinds unlimited), counted. When every room is full (data beyond
  /// the limits) the error is logged and the least-filled room takes the item anyway; null only
  /// when no room is in play.
  const Data_Room* GetRoomEmpty(PICKUP_ITEM_TYPE type);

  /// The door of the first ListIronDoors entry with this id, or null.
  Door* GetIronDoorById(int id) const;
  /// Turns every iron-capable door back into an ordinary door, its terminal at the map's difficulty.
  void ResetAllIronDoor();
  /// The first blocker with this DoorIndex, or null.
  DoorBlocker* GetDoorBlockerById(int id) const;

  const char* typeName() const override { return "MapController"; }

 protected:
  void OnCreated() override;

 private:
  const Data_Room* RoomOrError(int id, const char* what) const;
  std::optional<glm::vec3> PickFrom(const std::vector<glm::vec3>& list, int id, const char* what);
};
