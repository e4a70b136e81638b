// The room file's records (one room's marker positions), the merged map of a level, and the file's JSON form.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

/// One room of the map: its id and the authored marker positions of each kind, in world units.
/// ListPlayerEuler is parallel to ListPlayerPos (the start orientation, Euler degrees).
struct Data_Room {
  int Id_Room = 0;
  std::vector<glm::vec3> ListBluePos;
  std::vector<glm::vec3> ListContainerPos;
  std::vector<glm::vec3> ListDropItemPos;
  std::vector<glm::vec3> ListBoosterInGamePos;
  std::vector<glm::vec3> ListPlayerPos;
  std::vector<glm::vec3> ListPlayerEuler;
  std::vector<glm::vec3> ListCageControllerPos;

  bool operator==(const Data_Room&) const = default;
};

/// The positions of the rooms in play, concatenated room by room, for the level `Level`.
struct Data_Map {
  int Level = 0;
  /// The LevelIndex of the record the rooms were merged for (0 before the first build).
  int RecordIndex = 0;
  std::vector<glm::vec3> DropItemPoses;
  std::vector<glm::vec3> MonsterPoses;
  std::vector<glm::vec3> ContainerPoses;
  std::vector<glm::vec3> BoosterInGamePoses;
  std::vector<glm::vec3> PlayerPoses;
  std::vector<glm::vec3> PlayerEuler;
  std::vector<glm::vec3> CageControllerPoses;
};

/// How many tesseracts and pins a room in play has been given in the current level.
struct Room_DropItem_Empty {
  int IdRoom = 0;
  int numTessaract = 0;
  int numPin = 0;

  Room_DropItem_Empty() = default;
  explicit Room_DropItem_Empty(int idRoom) : IdRoom(idRoom) {}
};

/// Where the victory door goes once every item is back. The game places it and the content
/// validator proves every level's containers resolve to a room that can take it.
namespace VictoryDoorRule {
/// A container within this of a room's first container spot stands on that room's CONFIG spot.
inline constexpr float kSameContainerSpot = 1.0f;
/// A caged container sits beside its cage: within this of a room's cage spot, it is that room's.
inline constexpr float kNearCage = 7.0f;
/// The room when neither rule finds one.
inline constexpr int kFallbackRoom = 2;
/// The door is drawn again until it stands more than this from the player.
inline constexpr float kPlayerClearance = 3.0f;

/// The room whose victory door a container standing at `at` opens, among `rooms` (those in play):
/// the first whose first container spot lies within kSameContainerSpot, else the first with a cage
/// spot within kNearCage, else kFallbackRoom.
int RoomFor(const std::vector<Data_Room>& rooms, const glm::vec3& at);
}  // namespace VictoryDoorRule

/// The room file "Data_Room": a JSON array of room objects, written without whitespace, members in
/// a fixed order, vectors as {"x","y","z"} objects.
namespace RoomFile {
/// The file's name in the content folder and in the data directory.
inline constexpr const char* kFileName = "Data_Room";

/// Parses the text. Members are matched by name: an absent list reads as empty, an absent number
/// as 0, unknown members are ignored. Returns nullopt and fills `error` (room index and member)
/// when the text is not JSON, not an array of objects, or a member has the wrong type.
std::optional<std::vector<Data_Room>> Parse(const std::string& text, std::string& error);

/// The file's text for `rooms`, in their order. Floats are written in their shortest exact form.
std::string Write(const std::vector<Data_Room>& rooms);
}  // namespace RoomFile
