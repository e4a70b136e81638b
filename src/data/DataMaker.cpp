// The room-file maker: marker objects to room records to the room file's text.
#include "src/data/DataMaker.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "src/data/DataController.h"

namespace {

// The engine keeps rotations as quaternions, so Euler angles read back carry float noise
// (266 comes back as 266.00002); a thousandth of a degree restores the authored values.
float RoundAngle(float degrees) {
  float r = std::round(degrees * 1000.0f) / 1000.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r == 0.0f ? 0.0f : r;  // no "-0.0" in the file
}

template <typename Read>
void Collect(const std::vector<engine::Weak<engine::GameObject>>& markers, int room, const char* kind,
             std::vector<glm::vec3>& out, Read read) {
  for (size_t i = 0; i < markers.size(); ++i) {
    engine::GameObject* go = markers[i].get();
    if (!go) {
      engine::Log::Error("DataMaker: room " + std::to_string(room) + " " + kind + "[" + std::to_string(i) +
                         "] no longer exists; left out");
      continue;
    }
    out.push_back(read(go->transform()));
  }
}

}  // namespace

std::vector<Data_Room> DataMaker::CollectRooms() const {
  std::vector<Data_Room> rooms;
  rooms.reserve(ListData_Room.size());
  auto worldPos = [](const engine::Transform* t) { return t->position(); };
  for (const DataMaker_Room& entry : ListData_Room) {
    Data_Room room;
    room.Id_Room = entry.Id_Room;
    const int id = entry.Id_Room;
    Collect(entry.ListBluePos, id, "ListBluePos", room.ListBluePos, worldPos);
    Collect(entry.ListContainerPos, id, "ListContainerPos", room.ListContainerPos, worldPos);
    Collect(entry.ListDropItemPos, id, "ListDropItemPos", room.ListDropItemPos, worldPos);
    Collect(entry.ListBoosterIngamePos, id, "ListBoosterIngamePos", room.ListBoosterInGamePos, worldPos);
    Collect(entry.ListPlayerPos, id, "ListPlayerPos", room.ListPlayerPos, worldPos);
    Collect(entry.ListCageControllerPos, id, "ListCageControllerPos", room.ListCageControllerPos, worldPos);
    // Euler angles last, from the same player markers, so both lists always have the same length.
    Collect(entry.ListPlayerPos, id, "ListPlayerPos", room.ListPlayerEuler, [](const engine::Transform* t) {
      const glm::vec3 e = t->localEulerAngles();
      return glm::vec3(RoundAngle(e.x), RoundAngle(e.y), RoundAngle(e.z));
    });
    rooms.push_back(std::move(room));
  }
  return rooms;
}

std::string DataMaker::SerializeRooms() const { return RoomFile::Write(CollectRooms()); }

void DataMaker::SaveDataRoom() const { DataController::WriteToFile(RoomFile::kFileName, SerializeRooms()); }
