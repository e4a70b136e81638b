// Reads content/map.json into MapDefinition; every error names the member it found wrong.
#include "src/world/MapDefinition.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"

using nlohmann::json;

// Bounds are inclusive, so a point on a face shared by two boxes lies in both. The test needs min
// to be no greater than max on each axis, which Box() enforces for boxes read from the file.
bool MapBox::Contains(const glm::vec3& p) const {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}
// Ignores height, so a point far above or below the box still counts as inside.
bool MapBox::ContainsXZ(const glm::vec3& p) const {
  return p.x >= min.x && p.x <= max.x && p.z >= min.z && p.z <= max.z;
}

// Returns the first match as a pointer into `rooms`. It stays valid only while this definition
// lives and the vector isn't changed; the same holds for the other Find methods and FloorAt.
const MapFloor* MapDefinition::FindRoom(int id) const {
  for (const MapFloor& r : rooms) {
    if (r.roomId == id) return &r;
  }
  return nullptr;
}

// Rooms and corridors share one key space, with rooms searched first. A corridor whose id is "R3"
// would be hidden by room 3.
const MapFloor* MapDefinition::FindFloor(const std::string& key) const {
  for (const MapFloor& r : rooms) {
    if (r.key == key) return &r;
  }
  for (const MapFloor& c : corridors) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

// Where a room and a corridor both cover the point, the room wins. Height plays no part, and null
// means that no floor covers the point.
const MapFloor* MapDefinition::FloorAt(const glm::vec3& p) const {
  for (const MapFloor& r : rooms) {
    if (r.ContainsXZ(p)) return &r;
  }
  for (const MapFloor& c : corridors) {
    if (c.ContainsXZ(p)) return &c;
  }
  return nullptr;
}

// Compares the DoorIndex stored in each door, which need not equal the door's place in the vector.
const MapDoor* MapDefinition::FindDoor(int doorIndex) const {
  for (const MapDoor& d : doors) {
    if (d.DoorIndex == doorIndex) return &d;
  }
  return nullptr;
}

// Searches by the iron door's own id; its DoorIndex is a separate number that links it to an
// ordinary door.
const MapIronDoor* MapDefinition::FindIronDoor(int id) const {
  for (const MapIronDoor& d : ironDoors) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

const MapFixedPoint* MapDefinition::FindFixedPoint(const std::string& name) const {
  for (const MapFixedPoint& f : fixedPoints) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

namespace {

// A type of its own lets FromJson tell these errors, whose text already holds the full member
// path, from the JSON library's exceptions, which need a prefix.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `where` is the path of `obj`, extended by the key in the message: "map.doors[2]" and "yaw" give
// "map.doors[2].yaw: missing". Testing for an object first tells a wrong type apart from an absent
// member. The returned reference points into the document, so it is valid only while that lives.
const json& Member(const json& obj, const char* key, const std::string& where) {
  if (!obj.is_object()) throw FieldError(where + ": expected an object");
  auto it = obj.find(key);
  if (it == obj.end()) throw FieldError(where + "." + key + ": missing");
  return *it;
}

// Whole numbers pass as well as fractions; null and numbers in quotes are rejected.
float Number(const json& v, const std::string& where) {
  if (!v.is_number()) throw FieldError(where + ": expected a number");
  return v.get<float>();
}

// The fallback covers only an absent member. One that is present with the wrong type is still an
// error, so a mistyped value isn't silently replaced.
float NumberOr(const json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  return Number(*it, where + "." + key);
}

// The written form counts: 3 is accepted, but 3.0 is parsed as a floating-point number and
// rejected.
int Integer(const json& v, const std::string& where) {
  if (!v.is_number_integer()) throw FieldError(where + ": expected a whole number");
  return v.get<int>();
}

std::string Text(const json& v, const std::string& where) {
  if (!v.is_string()) throw FieldError(where + ": expected a string");
  return v.get<std::string>();
}

// Exactly three elements are required. Each is checked under its own index, so a bad y is reported
// as "[1]".
glm::vec3 Vec3(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3) throw FieldError(where + ": expected [x, y, z]");
  return {Number(v[0], where + "[0]"), Number(v[1], where + "[1]"), Number(v[2], where + "[2]")};
}

MapBox Box(const json& v, const std::string& where) {
  MapBox b{Vec3(Member(v, "min", where), where + ".min"), Vec3(Member(v, "max", where), where + ".max")};
  // Equal values are allowed, so a box may be flat. One reversed axis is enough to fail, such as
  // min y 2 with max y 1.
  if (b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z)
    throw FieldError(where + ": min above max");
  return b;
}

// Reads just these two members and ignores others, so callers can pass an object that also carries
// a trigger or settings.
MapPose Pose(const json& v, const std::string& where) {
  return {Vec3(Member(v, "position", where), where + ".position"),
          Vec3(Member(v, "euler", where), where + ".euler")};
}

// For required arrays: an absent one is an error, while an empty one is fine. Vec3List instead
// treats an absent list as empty.
const json& Array(const json& obj, const char* key, const std::string& where) {
  const json& a = Member(obj, key, where);
  if (!a.is_array()) throw FieldError(where + "." + key + ": expected an array");
  return a;
}

// An absent list gives an empty result, but a present one must be an array in which every entry is
// a valid vector; one bad entry fails the whole map.
std::vector<glm::vec3> Vec3List(const json& obj, const char* key, const std::string& where) {
  std::vector<glm::vec3> out;
  auto it = obj.find(key);
  if (it == obj.end()) return out;
  if (!it->is_array()) throw FieldError(where + "." + key + ": expected an array");
  for (size_t i = 0; i < it->size(); ++i) {
    out.push_back(Vec3((*it)[i], where + "." + key + "[" + std::to_string(i) + "]"));
  }
  return out;
}

// Floors are named by key: a room as "R<id>" (older files used the bare id), a corridor by its id.
std::string FloorKey(const json& v, const std::string& where) {
  // Both spellings lead to the key that ReadRooms builds: 7 becomes "R7", and "R7" passes through
  // unchanged, as does a corridor id. Whether such a floor exists isn't checked here.
  if (v.is_number_integer()) return "R" + std::to_string(v.get<int>());
  return Text(v, where);
}

void Rect(const json& obj, MapFloor& f, const std::string& where) {
  const json& r = Member(obj, "rect", where);
  // The order is x, z, x, z, not x before z in pairs of equal axes.
  if (!r.is_array() || r.size() != 4) throw FieldError(where + ".rect: expected [x0, z0, x1, z1]");
  f.x0 = Number(r[0], where + ".rect[0]");
  f.z0 = Number(r[1], where + ".rect[1]");
  f.x1 = Number(r[2], where + ".rect[2]");
  f.z1 = Number(r[3], where + ".rect[3]");
  // Unlike Box, equal edges are rejected: [0, 0, 10, 6] is accepted, while [0, 0, 0, 6] has no
  // width and throws.
  if (f.x0 >= f.x1 || f.z0 >= f.z1) throw FieldError(where + ".rect: empty rectangle");
  f.height = NumberOr(obj, "height", 4.0f, where);
}

// The position of the matching name becomes the enum value: "WIRE" is at index 2 in kMinigames, so
// it yields the MINIGAME_TYPE with value 2. Matching is case-sensitive, and N is deduced from the
// table, so the loop follows its length.
template <typename E, size_t N>
E EnumByName(const json& v, const char* const (&names)[N], const std::string& where) {
  const std::string s = Text(v, where);
  for (size_t i = 0; i < N; ++i) {
    if (s == names[i]) return static_cast<E>(i);
  }
  throw FieldError(where + ": unknown value \"" + s + "\"");
}

// The order of both tables is tied to the numeric values of their enums, counted from 0. Inserting
// or moving a name shifts the meaning of those after it unless the enum changes in step.
constexpr const char* kMinigames[] = {"SORTER", "SIMON", "WIRE", "PIPE"};
constexpr const char* kDifficulties[] = {"EASY", "MEDIUM", "HARD", "DEFAULT", "TUTORIAL"};

void ReadRooms(const json& doc, MapDefinition& m) {
  const json& rooms = Array(doc, "rooms", "map");
  for (size_t i = 0; i < rooms.size(); ++i) {
    const std::string where = "map.rooms[" + std::to_string(i) + "]";
    const json& r = rooms[i];
    MapFloor f;
    f.roomId = Integer(Member(r, "id", where), where + ".id");
    // Rejects zero and negative ids, so every room read from the file has a positive roomId.
    if (f.roomId <= 0) throw FieldError(where + ".id: room ids start at 1");
    // Must keep the same form as FloorKey, since doors refer to floors by this key and FindFloor
    // compares it exactly.
    f.key = "R" + std::to_string(f.roomId);
    if (auto it = r.find("name"); it != r.end()) f.name = Text(*it, where + ".name");
    Rect(r, f, where);
    if (auto it = r.find("doors"); it != r.end()) {
      if (!it->is_array()) throw FieldError(where + ".doors: expected an array");
      for (size_t k = 0; k < it->size(); ++k)
        f.doors.push_back(Integer((*it)[k], where + ".doors[" + std::to_string(k) + "]"));
    }
    // The whole block is optional, and so is each list in it; whatever is absent leaves an empty
    // list.
    if (auto it = r.find("markers"); it != r.end()) {
      const json& mk = *it;
      const std::string mw = where + ".markers";
      if (!mk.is_object()) throw FieldError(mw + ": expected an object");
      f.markers.ListBluePos = Vec3List(mk, "ListBluePos", mw);
      f.markers.ListContainerPos = Vec3List(mk, "ListContainerPos", mw);
      f.markers.ListDropItemPos = Vec3List(mk, "ListDropItemPos", mw);
      f.markers.ListBoosterInGamePos = Vec3List(mk, "ListBoosterInGamePos", mw);
      f.markers.ListCageControllerPos = Vec3List(mk, "ListCageControllerPos", mw);
      // Player entries are objects with position and euler, not plain [x, y, z] arrays, so
      // Vec3List can't read them.
      if (auto p = mk.find("ListPlayerPos"); p != mk.end()) {
        if (!p->is_array()) throw FieldError(mw + ".ListPlayerPos: expected an array");
        for (size_t k = 0; k < p->size(); ++k) {
          f.markers.ListPlayerPos.push_back(Pose((*p)[k], mw + ".ListPlayerPos[" + std::to_string(k) + "]"));
        }
      }
    }
    m.rooms.push_back(std::move(f));
  }
}

void ReadDoors(const json& doc, MapDefinition& m) {
  const json& doors = Array(doc, "doors", "map");
  for (size_t i = 0; i < doors.size(); ++i) {
    const std::string where = "map.doors[" + std::to_string(i) + "]";
    const json& d = doors[i];
    MapDoor door;
    door.DoorIndex = Integer(Member(d, "DoorIndex", where), where + ".DoorIndex");
    door.position = Vec3(Member(d, "position", where), where + ".position");
    door.yaw = Number(Member(d, "yaw", where), where + ".yaw");
    // Both sides go through FloorKey, so a file that gives bare room ids still yields keys
    // FindFloor can match.
    door.downside = FloorKey(Member(d, "downside", where), where + ".downside");
    door.upside = FloorKey(Member(d, "upside", where), where + ".upside");
    door.opening = Box(Member(d, "opening", where), where + ".opening");
    // Each member name is paired with the leaf it fills, so both leaves share one set of checks
    // and errors name the right one. The pointers lead into the local `door`, so this must finish
    // before it is moved into the list.
    for (auto [key, leaf] : {std::pair{"Left_Door", &door.left}, std::pair{"Right_Door", &door.right}}) {
      const json& l = Member(d, key, where);
      const std::string lw = where + "." + key;
      leaf->hinge = Vec3(Member(l, "hinge", lw), lw + ".hinge");
      leaf->closedEuler = Vec3(Member(l, "closed_euler", lw), lw + ".closed_euler");
    }
    door.zoneDownside = Box(Member(d, "CheckZone_Downside", where), where + ".CheckZone_Downside");
    door.zoneUpside = Box(Member(d, "CheckZone_Upside", where), where + ".CheckZone_Upside");
    m.doors.push_back(std::move(door));
  }
}

void ReadIronDoors(const json& doc, MapDefinition& m) {
  auto it = doc.find("iron_doors");
  // A map without this section simply has no iron doors; a section that is present but not an
  // array is an error.
  if (it == doc.end()) return;
  if (!it->is_array()) throw FieldError("map.iron_doors: expected an array");
  for (size_t i = 0; i < it->size(); ++i) {
    const std::string where = "map.iron_doors[" + std::to_string(i) + "]";
    const json& d = (*it)[i];
    MapIronDoor iron;
    iron.id = Integer(Member(d, "id", where), where + ".id");
    iron.DoorIndex = Integer(Member(d, "DoorIndex", where), where + ".DoorIndex");
    // Members found with find are optional, and when absent the MapIronDoor default stays in
    // place.
    if (auto b = d.find("behind"); b != d.end()) iron.behind = Text(*b, where + ".behind");
    if (auto a = d.find("approach_floor"); a != d.end())
      iron.approachFloor = FloorKey(*a, where + ".approach_floor");
    // A leaf may be left out altogether, but once present it needs local_position. Only
    // open_local_x can still fall back, to the value the struct starts with.
    if (auto l = d.find("Iron_LeftDoor"); l != d.end()) {
      iron.leftLocal = Vec3(Member(*l, "local_position", where + ".Iron_LeftDoor"),
                            where + ".Iron_LeftDoor.local_position");
      iron.leftOpenX = NumberOr(*l, "open_local_x", iron.leftOpenX, where + ".Iron_LeftDoor");
    }
    if (auto r = d.find("Iron_RightDoor"); r != d.end()) {
      iron.rightLocal = Vec3(Member(*r, "local_position", where + ".Iron_RightDoor"),
                             where + ".Iron_RightDoor.local_position");
      iron.rightOpenX = NumberOr(*r, "open_local_x", iron.rightOpenX, where + ".Iron_RightDoor");
    }
    const json& t = Member(d, "Tablet", where);
    const std::string tw = where + ".Tablet";
    // The pose is read from the Tablet object itself, so position and euler sit beside the trigger
    // and the game settings, not in a nested object.
    iron.tablet = Pose(t, tw);
    if (auto g = t.find("MINIGAME_TYPE"); g != t.end())
      iron.minigame = EnumByName<MINIGAME_TYPE>(*g, kMinigames, tw + ".MINIGAME_TYPE");
    if (auto g = t.find("DifLevel"); g != t.end())
      iron.difficulty = EnumByName<DifficultLevel>(*g, kDifficulties, tw + ".DifLevel");
    // The trigger is required, unlike the minigame and difficulty above.
    iron.tabletTrigger = Box(Member(t, "trigger", tw), tw + ".trigger");
    m.ironDoors.push_back(std::move(iron));
  }
}

// Fills one definition section by section. The first bad member throws and the half-filled result
// is discarded, so callers get either a complete map or none.
MapDefinition Read(const json& doc) {
  MapDefinition m;
  const json& world = Member(doc, "world", "map");
  m.worldMinX = Number(Member(world, "min_x", "map.world"), "map.world.min_x");
  m.worldMinZ = Number(Member(world, "min_z", "map.world"), "map.world.min_z");
  m.worldMaxX = Number(Member(world, "max_x", "map.world"), "map.world.max_x");
  m.worldMaxZ = Number(Member(world, "max_z", "map.world"), "map.world.max_z");
  m.floorY = NumberOr(world, "floor_y", 0.0f, "map.world");
  if (auto c = doc.find("constants"); c != doc.end()) {
    // Each current value is passed as its own fallback, so the struct's defaults hold for
    // constants the file doesn't give.
    m.wallThickness = NumberOr(*c, "wall_thickness", m.wallThickness, "map.constants");
    m.doorOpeningWidth = NumberOr(*c, "door_opening_width", m.doorOpeningWidth, "map.constants");
    m.doorOpeningHeight = NumberOr(*c, "door_opening_height", m.doorOpeningHeight, "map.constants");
    m.floorSlabThickness = NumberOr(*c, "floor_slab_thickness", m.floorSlabThickness, "map.constants");
  }
  ReadRooms(doc, m);
  // The array has to be present even when the map has no corridors; an empty one will do.
  const json& corridors = Array(doc, "corridors", "map");
  for (size_t i = 0; i < corridors.size(); ++i) {
    const std::string where = "map.corridors[" + std::to_string(i) + "]";
    MapFloor f;
    // A corridor id must be a string and becomes the key unchanged, whereas a room id is a number
    // and gains the "R" prefix.
    f.key = Text(Member(corridors[i], "id", where), where + ".id");
    if (auto it = corridors[i].find("name"); it != corridors[i].end()) f.name = Text(*it, where + ".name");
    Rect(corridors[i], f, where);
    m.corridors.push_back(std::move(f));
  }
  const json& walls = Array(doc, "walls", "map");
  for (size_t i = 0; i < walls.size(); ++i) {
    const std::string where = "map.walls[" + std::to_string(i) + "]";
    MapWall w;
    if (auto it = walls[i].find("id"); it != walls[i].end()) w.id = Text(*it, where + ".id");
    // The contains test must come first, because operator[] on a const JSON object has undefined
    // behaviour for a missing key.
    w.kind = walls[i].contains("kind") ? Text(walls[i]["kind"], where + ".kind") : "wall";
    // min and max sit directly in the wall object, while door blockers below nest them under
    // "box".
    w.box = Box(walls[i], where);
    m.walls.push_back(std::move(w));
  }
  ReadDoors(doc, m);
  ReadIronDoors(doc, m);
  if (auto it = doc.find("door_blockers"); it != doc.end()) {
    if (!it->is_array()) throw FieldError("map.door_blockers: expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string where = "map.door_blockers[" + std::to_string(i) + "]";
      const json& b = (*it)[i];
      MapDoorBlocker blocker;
      // DoorIndex and door are two separate required numbers. Neither is compared with the doors
      // read above.
      blocker.DoorIndex = Integer(Member(b, "DoorIndex", where), where + ".DoorIndex");
      blocker.door = Integer(Member(b, "door", where), where + ".door");
      blocker.box = Box(Member(b, "box", where), where + ".box");
      m.doorBlockers.push_back(blocker);
    }
  }
  m.blueCage = Pose(Member(doc, "blue_cage", "map"), "map.blue_cage");
  const json& food = Member(doc, "food_orange_machine", "map");
  m.foodOrangeMachine = Pose(food, "map.food_orange_machine");
  m.foodOrangeTrigger =
      Box(Member(food, "trigger", "map.food_orange_machine"), "map.food_orange_machine.trigger");
  // Both lines are optional, and an absent one stays empty.
  m.orangeCircuit = Vec3List(doc, "orange_circuit", "map");
  m.flameLine = Vec3List(doc, "flame_line", "map");
  if (auto it = doc.find("camera_paths"); it != doc.end()) {
    if (!it->is_array()) throw FieldError("map.camera_paths: expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string where = "map.camera_paths[" + std::to_string(i) + "]";
      const json& c = (*it)[i];
      MapCameraPath p;
      p.type = Text(Member(c, "_type", where), where + "._type");
      p.startPos = Vec3(Member(c, "start_pos", where), where + ".start_pos");
      p.endPos = Vec3(Member(c, "end_pos", where), where + ".end_pos");
      p.rotation = Vec3(Member(c, "rotation", where), where + ".rotation");
      // The two times default to 0 when absent, but every position and angle of a path is
      // required.
      p.goStraightTime = NumberOr(c, "GS_time", 0.0f, where);
      p.rotateAroundPosition = Vec3(Member(c, "RA_Position", where), where + ".RA_Position");
      p.rotateAroundStartEuler = Vec3(Member(c, "RA_StartEuler", where), where + ".RA_StartEuler");
      p.rotateAroundEndEuler = Vec3(Member(c, "RA_EndEuler", where), where + ".RA_EndEuler");
      p.rotateAroundTime = NumberOr(c, "RA_time", 0.0f, where);
      m.cameraPaths.push_back(p);
    }
  }
  if (auto it = doc.find("fixed_points"); it != doc.end()) {
    if (!it->is_array()) throw FieldError("map.fixed_points: expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string where = "map.fixed_points[" + std::to_string(i) + "]";
      const json& f = (*it)[i];
      MapFixedPoint p;
      p.name = Text(Member(f, "name", where), where + ".name");
      p.position = Vec3(Member(f, "position", where), where + ".position");
      if (auto u = f.find("use"); u != f.end()) p.use = Text(*u, where + ".use");
      m.fixedPoints.push_back(std::move(p));
    }
  }
  return m;
}

}  // namespace

std::optional<MapDefinition> MapDefinition::FromJson(const std::string& text, std::string& error) {
  // Tested on the raw text, before parsing, so input nested too deeply is turned away before a
  // document is built from it.
  if (!engine::JsonDepthWithin(text)) {
    error = "map: nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  // The last argument turns parse exceptions off, so bad syntax comes back as a discarded value
  // that has to be tested before any use.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "map: not valid JSON";
    return std::nullopt;
  }
  try {
    return Read(doc);
  } catch (const FieldError& e) {
    // Kept without a prefix, because the message already begins with the member's path.
    error = e.what();
  } catch (const json::exception& e) {
    // Exceptions from the JSON library know nothing of the map's member paths, so "map: " is put
    // in front. The two handlers can't overlap, as FieldError doesn't derive from json::exception.
    error = std::string("map: ") + e.what();
  }
  return std::nullopt;
}

std::optional<MapDefinition> MapDefinition::Load(const std::string& path, std::string& error) {
  std::string text;
  // A missing file gets its message here; for a refused one, `error` is passed on as the reader
  // left it.
  switch (engine::ReadRegularFile(path, engine::FileLimits::kContent, "content file", text, error)) {
    case engine::ReadStatus::Missing:
      error = path + ": cannot open";
      return std::nullopt;
    case engine::ReadStatus::Refused:
      return std::nullopt;
    case engine::ReadStatus::Ok:
      break;
  }
  auto m = FromJson(text, error);
  // Puts the file in front of the member path, giving for example "content/map.json:
  // map.doors[2].yaw: missing".
  if (!m) error = path + ": " + error;
  return m;
}
