// Authoring component: collects the room markers placed in the map scene into the room file.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "src/data/Data_Room.h"

namespace engine {
class GameObject;
}

/// One entry per room, in file order; each list holds the marker objects of one kind. The
/// markers of ListPlayerPos also carry the start orientation (their local rotation).
class DataMaker : public engine::Component {
 public:
  struct DataMaker_Room {
    int Id_Room = 0;
    std::vector<engine::Weak<engine::GameObject>> ListBluePos;
    std::vector<engine::Weak<engine::GameObject>> ListContainerPos;
    std::vector<engine::Weak<engine::GameObject>> ListDropItemPos;
    std::vector<engine::Weak<engine::GameObject>> ListBoosterIngamePos;
    std::vector<engine::Weak<engine::GameObject>> ListPlayerPos;
    std::vector<engine::Weak<engine::GameObject>> ListCageControllerPos;
  };

  std::vector<DataMaker_Room> ListData_Room;

  /// The room records: world positions of the markers in marker order, and the local Euler angles
  /// of the player markers (rounded to a thousandth of a degree, so authored angles come back as
  /// written). A marker that no longer exists is logged and left out.
  std::vector<Data_Room> CollectRooms() const;
  /// RoomFile::Write of CollectRooms().
  std::string SerializeRooms() const;
  /// Writes SerializeRooms() to "Data_Room" in the data directory (DataController::WriteToFile;
  /// its Error propagates).
  void SaveDataRoom() const;

  const char* typeName() const override { return "DataMaker"; }
};
