// Reading and writing the room file: members by name, vectors as {"x","y","z"} objects, no whitespace.
#include "src/data/Data_Room.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"

using nlohmann::json;

namespace {

// Converts room records to and from their JSON text, and picks the room whose victory door a
// container opens. Parse walks the parsed array through ReadList and ReadComponent, which throw
// MemberError with the path of the offending value; Parse turns that into `error` and nullopt, so
// a failure never yields a partial list. Write goes the other way through VectorObject and
// Shortest. Both spell out the same member names, so a list added to one must be added to the
// other. RoomFor works on finished records and touches no JSON.
struct MemberError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A float widened to the double that prints as the float's shortest form, so -37.3f is written
// "-37.3" and not "-37.29999923706055".
double Shortest(float v) {
  // Without a precision, std::to_chars gives the fewest digits that read back as the same float,
  // well under 32 characters, which leaves space for the terminator strtod needs.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return static_cast<double>(v);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// ordered_json keeps members in insertion order: the file's member order is fixed.
nlohmann::ordered_json VectorObject(const glm::vec3& v) {
  nlohmann::ordered_json o;
  o["x"] = Shortest(v.x);
  o["y"] = Shortest(v.y);
  o["z"] = Shortest(v.z);
  return o;
}

float ReadComponent(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  // Null counts as absent, so {"x":1.5,"y":null} reads as (1.5, 0, 0).
  if (it == obj.end() || it->is_null()) return 0.0f;
  if (!it->is_number()) throw MemberError(where + "." + key + ": expected a number");
  return it->get<float>();
}

std::vector<glm::vec3> ReadList(const json& room, const char* key, const std::string& where) {
  std::vector<glm::vec3> out;
  auto it = room.find(key);
  if (it == room.end() || it->is_null()) return out;
  if (!it->is_array()) throw MemberError(where + "." + key + ": expected an array of vectors");
  out.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    // Builds a path such as "room file: [2].ListBluePos[0]"; ReadComponent appends ".x" to it when
    // that number is bad.
    const std::string at = where + "." + key + "[" + std::to_string(i) + "]";
    if (!v.is_object()) throw MemberError(at + ": expected an object with x, y, z");
    out.emplace_back(ReadComponent(v, "x", at), ReadComponent(v, "y", at), ReadComponent(v, "z", at));
  }
  return out;
}

}  // namespace

namespace RoomFile {

std::optional<std::vector<Data_Room>> Parse(const std::string& text, std::string& error) {
  if (!engine::JsonDepthWithin(text)) {
    error = "room file: nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  // The false argument turns parse exceptions off: bad text comes back as a discarded value, which
  // must be tested before any other use.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "room file: not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_array()) {
    error = "room file: the top level must be an array of rooms";
    return std::nullopt;
  }
  std::vector<Data_Room> rooms;
  rooms.reserve(doc.size());
  try {
    for (size_t i = 0; i < doc.size(); ++i) {
      const json& r = doc[i];
      const std::string where = "room file: [" + std::to_string(i) + "]";
      if (!r.is_object()) throw MemberError(where + ": expected a room object");
      Data_Room room;
      if (auto it = r.find("Id_Room"); it != r.end() && !it->is_null()) {
        // A number written as 3.0 is floating point to the parser and is refused; 3 is accepted.
        if (!it->is_number_integer()) throw MemberError(where + ".Id_Room: expected a whole number");
        room.Id_Room = it->get<int>();
      }
      room.ListBluePos = ReadList(r, "ListBluePos", where);
      room.ListContainerPos = ReadList(r, "ListContainerPos", where);
      room.ListDropItemPos = ReadList(r, "ListDropItemPos", where);
      room.ListBoosterInGamePos = ReadList(r, "ListBoosterInGamePos", where);
      room.ListPlayerPos = ReadList(r, "ListPlayerPos", where);
      room.ListPlayerEuler = ReadList(r, "ListPlayerEuler", where);
      room.ListCageControllerPos = ReadList(r, "ListCageControllerPos", where);
      rooms.push_back(std::move(room));
    }
  } catch (const MemberError& e) {
    error = e.what();
    return std::nullopt;
  } catch (const json::exception& e) {
    error = std::string("room file: ") + e.what();
    return std::nullopt;
  }
  return rooms;
}

std::string Write(const std::vector<Data_Room>& rooms) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::array();
  auto list = [](const std::vector<glm::vec3>& vs) {
    // Made an array explicitly, because a default-constructed value is null and an empty list
    // would then be written as null instead of [].
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const glm::vec3& v : vs) a.push_back(VectorObject(v));
    return a;
  };
  for (const Data_Room& room : rooms) {
    nlohmann::ordered_json r;
    r["Id_Room"] = room.Id_Room;
    r["ListBluePos"] = list(room.ListBluePos);
    r["ListContainerPos"] = list(room.ListContainerPos);
    r["ListDropItemPos"] = list(room.ListDropItemPos);
    r["ListBoosterInGamePos"] = list(room.ListBoosterInGamePos);
    r["ListPlayerPos"] = list(room.ListPlayerPos);
    r["ListPlayerEuler"] = list(room.ListPlayerEuler);
    r["ListCageControllerPos"] = list(room.ListCageControllerPos);
    doc.push_back(std::move(r));
  }
  return doc.dump();
}

}  // namespace RoomFile

int VictoryDoorRule::RoomFor(const std::vector<Data_Room>& rooms, const glm::vec3& at) {
  // This pass finishes over all rooms before cages are looked at, so an exact spot beats a nearby
  // cage whatever the room order. A container 0.5 from room 5's first spot and 6 from room 3's
  // cage gives 5.
  for (const Data_Room& room : rooms) {
    if (!room.ListContainerPos.empty() && glm::distance(room.ListContainerPos[0], at) < kSameContainerSpot)
      return room.Id_Room;
  }
  for (const Data_Room& room : rooms) {
    for (const glm::vec3& cage : room.ListCageControllerPos) {
      if (glm::distance(cage, at) < kNearCage) return room.Id_Room;
    }
  }
  return kFallbackRoom;
}
