// The content validator: map geometry and markers, the room file, level records and monster tables.
#include "src/tools/ContentValidator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Files.h"
#include "engine/nav/NavMesh.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/core/Constant.h"
#include "src/tools/ContentFileChecks.h"
#include "src/world/CageController.h"
#include "src/world/MapBuilder.h"

// Validates loaded game content and returns the broken rules as a list of problems, which the
// method below turns into text. Loading parses the files one by one and records failures;
// validation then runs a single-use checker over the map, the room file, the levels and the
// monster tables. The parsed rooms feed the level checks, which are skipped when the room file
// does not parse. While single levels are checked, data is gathered that the rules for the whole
// level set read afterwards. A level of 0 marks a problem tied to no level and is left out of the
// text.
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
constexpr float kMinimapMinX = pfb_Minimap::kMinVal.x;
constexpr float kMinimapMinZ = pfb_Minimap::kMinVal.y;
constexpr float kMinimapMaxX = kMinimapMinX + pfb_Minimap::kMaxVal;
constexpr float kMinimapMaxZ = kMinimapMinZ + pfb_Minimap::kMaxVal;

/// One decimal, as the map file writes its coordinates.
std::string Metres(float v) {
  std::ostringstream out;
  // Fixed notation makes the precision count decimals instead of significant digits. Rounding can
  // hide a small overshoot: an extent of 47.54 prints as 47.5, the same text as the limit it
  // crosses.
  out.setf(std::ios::fixed);
  out.precision(1);
  out << v;
  return out.str();
}
// Rooms the game names by id; levels reach up to this id.
constexpr int kMinRooms = 18;
// CheckLevels complains below this number, while CheckLevelSet separately asks for kPlannedLevels,
// so a set of 12 records passes the first test and fails the second.
constexpr int kMinLevels = 10;
// GetMonsterRoom keeps monsters this many room ids away from the player's start room.
constexpr int kMonsterRoomGap = 4;
// LoadInGameBooster places up to two speed boosters and one shield.
constexpr int kMaxBoostersPlaced = 3;
// The shelf, light machine and electric machine templates hold six items each.
constexpr int kMaxItemsPerKind = 6;
// Slots of the ceiling cage template.
constexpr int kCeilingCageSlots = 3;
constexpr int kPlannedLevels = 30;
// A Time of 5000 still counts as a limit and 5001 as none; CheckLevelSet wants both sorts among
// the levels.
constexpr int kNoTimeLimitAbove = 5000;
// The Orange's patrol, in order; the flame line follows it.
constexpr glm::vec3 kOrangeCircuit[] = {{22, 1, 19},      {22, 1, -15}, {19, 1, -21}, {-52, 1, -21},
                                        {-57, 1, 18},     {-24, 1, 18}, {-19, 1, 26}, {8.8f, 1, 26},
                                        {8.8f, 1, 18.6f}, {22, 1, 19}};
// Where the first two tutorials point their cameras (at the shelf and at the Blue's cage).
constexpr glm::vec3 kTutorial1CameraEuler{13.82f, 134.57f, 0.0f};
// The yaw lies outside 0 to 360 but needs no normalising, as Forward passes it to sine and cosine:
// -239.687 points the same way as 120.313.
constexpr glm::vec3 kTutorial2CameraEuler{29.59f, -239.687f, 0.0f};

std::string Vec(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Groups the types that share the Blue body, the same four kinds the Blue skins carry in
// CheckMonsters. Rules that count Blue bodies, such as level 4's exactly one, go by this group;
// rules that need the BLUE type itself compare with it directly.
bool IsBlueBody(MONSTER_TYPE t) {
  return t == MONSTER_TYPE::BLUE || t == MONSTER_TYPE::HALT || t == MONSTER_TYPE::SEEK ||
         t == MONSTER_TYPE::RIVOZ;
}
// The Green counterpart, matching the four Green skins in CheckMonsters. CheckLevel uses it to
// decide whether a level needs a room far from the player's start.
bool IsGreenBody(MONSTER_TYPE t) {
  return t == MONSTER_TYPE::GREEN || t == MONSTER_TYPE::SCREECH || t == MONSTER_TYPE::EYES ||
         t == MONSTER_TYPE::FIGURE;
}

// ---- plane geometry on x and z ---------------------------------------------------------------
constexpr float kEps = 1e-4f;

// Ignores height, so a marker directly above a terminal is 0 away from it.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Borders count as inside. A positive pad grows the box and a negative one shrinks it, the
// opposite sense to the margin of InRect.
bool InBoxXZ(float x, float z, const MapBox& b, float pad = 0.0f) {
  return b.min.x - pad <= x && x <= b.max.x + pad && b.min.z - pad <= z && z <= b.max.z + pad;
}

// A positive margin shrinks the rectangle: with margin 0.9, a room spanning x 0 to 8 accepts x
// from 0.9 to 7.1. A room narrower than twice the margin accepts no point.
bool InRect(float x, float z, const MapFloor& f, float margin = 0.0f) {
  return f.x0 + margin <= x && x <= f.x1 - margin && f.z0 + margin <= z && z <= f.z1 - margin;
}

// The way a camera with these Euler angles (degrees; yaw about +y, pitch down positive) looks.
glm::vec3 Forward(const glm::vec3& euler) {
  // Yaw 0 looks along +z and yaw 90 along +x, the convention CheckCameras relies on when it
  // recovers a yaw with atan2(x, z). A positive pitch tilts the view down, hence the minus sign on
  // the y component.
  const float pitch = glm::radians(euler.x), yaw = glm::radians(euler.y);
  return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// Degrees between a camera's view and the direction to `target`.
float AngleTo(const glm::vec3& camera, const glm::vec3& euler, const glm::vec3& target) {
  const glm::vec3 v = target - camera;
  const float n = glm::length(v);
  // A target at the camera itself has no direction; returning 0 counts it as in view and avoids
  // dividing by zero.
  if (n <= 0.0f) return 0.0f;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN. A
  // NaN angle would slip through the callers' greater-than tests, so the value is clamped first.
  return glm::degrees(std::acos(std::clamp(glm::dot(Forward(euler), v / n), -1.0f, 1.0f)));
}

// Points along a segment no more than `step` apart (on x and z), both ends included.
std::vector<glm::vec3> Samples(const glm::vec3& a, const glm::vec3& b, float step) {
  // Rounding the count up keeps the spacing within the step: a length of 1.1 with step 0.25 gives
  // 4.4, so 5 intervals and 6 points 0.22 apart. The minimum of 1 covers coinciding ends, which
  // yield the same point twice instead of a division by zero.
  const int n = std::max(1, static_cast<int>(std::ceil(Flat(a, b) / step)));
  std::vector<glm::vec3> out;
  out.reserve(static_cast<size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
  return out;
}

// True when (x, z) lies within d of an end of the wall box's long axis.
bool NearWallEnd(const MapWall& w, float x, float z, float d) {
  // The longer side in plan decides the axis, and a tie goes to x. CheckWalls uses this to excuse
  // a wall that merely ends at a corridor joint.
  if (w.box.max.x - w.box.min.x >= w.box.max.z - w.box.min.z)
    return x < w.box.min.x + d || x > w.box.max.x - d;
  return z < w.box.min.z + d || z > w.box.max.z - d;
}

std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Single-use: Run moves the problem list out, and the data gathered from the levels is never
// reset, so a second run would mix in the first one's. Content and options are held by reference
// and must outlive the object.
class Checker {
 public:
  Checker(const ContentSet& c, const ContentValidationOptions& o) : c_(c), o_(o) {}

  // Problems in the map do not hold back the later checks; only a room file that fails to parse
  // does, because the level checks index into rooms_. CheckLevelSet has to follow CheckLevels,
  // which fills times_, cageKinds_ and firstUse_.
  std::vector<ContentProblem> Run() {
    CheckMap();
    CheckRoomFile();
    if (roomsOk_) {
      CheckLevels();
      CheckLevelSet();
    }
    CheckMonsters();
    // The explicit move is needed because a member, unlike a local variable, is not moved
    // implicitly on return.
    return std::move(problems_);
  }

 private:
  // Appends and returns, so a broken rule does not end a check by itself; callers that cannot go
  // on add their own return, continue or break. Pass level 0 for a problem that belongs to no
  // single level.
  void Fail(const char* file, int level, std::string field, std::string message) {
    problems_.push_back({file, level, std::move(field), std::move(message)});
  }

  // Tests x and z with the borders included; height is judged elsewhere, against the floor and the
  // ceiling.
  bool InsideWorld(const glm::vec3& p) const {
    return p.x >= kMinimapMinX && p.x <= kMinimapMaxX && p.z >= kMinimapMinZ && p.z <= kMinimapMaxZ;
  }

  // ---- map -------------------------------------------------------------------------------
  void CheckMap() {
    const MapDefinition& m = c_.map;
    // The comparison has no tolerance, so the bounds in the file must parse to the same floats as
    // the minimap's constants.
    if (m.worldMinX != kMinimapMinX || m.worldMaxX != kMinimapMaxX || m.worldMinZ != kMinimapMinZ ||
        m.worldMaxZ != kMinimapMaxZ) {
      Fail(kMapFile, 0, "world", "must be the minimap's area x -72.5..47.5, z -60..60");
    }
    for (size_t i = 0; i < m.rooms.size(); ++i) {
      // Ids count from 1 while the vector counts from 0, so rooms[4] must carry id 5.
      if (m.rooms[i].roomId != static_cast<int>(i) + 1) {
        Fail(kMapFile, 0, "rooms[" + std::to_string(i) + "].id",
             "is " + std::to_string(m.rooms[i].roomId) + "; the room at position k must have id k");
      }
    }
    if (m.rooms.size() < static_cast<size_t>(kMinRooms)) {
      Fail(kMapFile, 0, "rooms", "has " + std::to_string(m.rooms.size()) + " rooms; at least 18 are needed");
    }
    CheckMinimapExtent();
    for (const auto* list : {&m.rooms, &m.corridors}) {
      for (const MapFloor& f : *list) {
        // Two opposite corners are enough, since floor rectangles run parallel to the axes.
        if (!InsideWorld({f.x0, 0, f.z0}) || !InsideWorld({f.x1, 0, f.z1})) {
          Fail(kMapFile, 0, f.key + ".rect", "lies outside the minimap's area");
        }
      }
    }
    for (const MapWall& w : m.walls) {
      if (!InsideWorld(w.box.min) || !InsideWorld(w.box.max))
        Fail(kMapFile, 0, "walls." + w.id, "lies outside the minimap's area");
    }
    CheckFloors();
    CheckWalls();
    CheckMarkers();
    CheckMarkerPlacement();
    CheckVictorySpots();
    CheckDoors();
    CheckDoorGeometry();
    CheckIronTerminals();
    CheckCircuit();
    CheckFixedPoints();
    CheckCageAndDispenser();
    CheckCameras();
    CheckFixedPlaces();
  }

  // The whole geometry's extent against the minimap's picture, in one line: a map that grew
  // past it would show rooms the picture cuts off and markers off the panel.
  void CheckMinimapExtent() {
    const MapDefinition& m = c_.map;
    // Starting from infinities of opposite sign lets the first point set both bounds. They stay
    // inverted when no point is taken, which the lo.x > hi.x test below detects. The y components
    // hold z.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    auto take = [&](float x, float z) {
      lo = glm::min(lo, glm::vec2(x, z));
      hi = glm::max(hi, glm::vec2(x, z));
    };
    for (const auto* list : {&m.rooms, &m.corridors}) {
      for (const MapFloor& f : *list) take(f.x0, f.z0), take(f.x1, f.z1);
    }
    for (const MapWall& w : m.walls) take(w.box.min.x, w.box.min.z), take(w.box.max.x, w.box.max.z);
    for (const MapDoor& d : m.doors) take(d.position.x, d.position.z);
    if (lo.x > hi.x) return;  // no geometry: other checks say so
    if (lo.x < kMinimapMinX || hi.x > kMinimapMaxX || lo.y < kMinimapMinZ || hi.y > kMinimapMaxZ) {
      Fail(kMapFile, 0, "geometry",
           "spans x " + Metres(lo.x) + ".." + Metres(hi.x) + ", z " + Metres(lo.y) + ".." + Metres(hi.y) +
               ", beyond the minimap's area x " + Metres(kMinimapMinX) + ".." + Metres(kMinimapMaxX) +
               ", z " + Metres(kMinimapMinZ) + ".." + Metres(kMinimapMaxZ));
    }
  }

  void CheckMarkers() {
    for (const MapFloor& r : c_.map.rooms) {
      const std::string where = r.key + ".markers";
      // Pairs each list's name with its size so that one loop can name the empty one, as in
      // "R5.markers.ListCageControllerPos: is empty".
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
    }
  }

  void CheckDoors() {
    const MapDefinition& m = c_.map;
    std::set<int> seen;
    for (const MapDoor& d : m.doors) {
      const std::string where = "doors." + std::to_string(d.DoorIndex);
      // insert gives false in `second` when the index is already present, so the first door with
      // an index passes and each later one is reported.
      if (!seen.insert(d.DoorIndex).second) Fail(kMapFile, 0, where, "DoorIndex is used twice");
      for (const std::string* side : {&d.downside, &d.upside}) {
        if (!m.FindFloor(*side)) Fail(kMapFile, 0, where, "names the unknown floor \"" + *side + "\"");
      }
      if (!InsideWorld(d.position)) Fail(kMapFile, 0, where, "lies outside the minimap's area");
    }
    std::set<int> blockers;
    // A blocker carries two numbers: DoorIndex is its own id, which levels list in
    // ListIdBlockDoor, while `door` is the DoorIndex of the door it shuts. Swapping them would
    // make the level checks disable the wrong door.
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
      // The tests after this read both sides of the door, so an entry without a door is dropped
      // here.
      if (!door) {
        Fail(kMapFile, 0, where + ".DoorIndex", "names no door");
        continue;
      }
      // Room floors are keyed by "R" and the id, so iron door 11 needs "R11" on one side of its
      // door.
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
    // Door 11 is singled out because CheckLevelIronDoors requires it on level 8 and books its
    // board there as a tutorial, whatever difficulty the map gives it.
    const MapIronDoor* eleven = m.FindIronDoor(11);
    if (!eleven) {
      Fail(kMapFile, 0, "iron_doors", "iron door 11 is missing (level 8 closes it)");
    } else if (eleven->minigame != MINIGAME_TYPE::PIPE) {
      Fail(kMapFile, 0, "iron_doors.11.Tablet.MINIGAME_TYPE", "must be PIPE (the pipe tutorial runs on it)");
    }
  }

  // ---- map: geometry helpers ---------------------------------------------------------------
  // The floor whose open rectangle holds (x, z), rooms first: a point on a joint is on neither.
  const MapFloor* OpenFloorAt(float x, float z) const {
    // Strict comparisons leave out the edges, so a point on the line between two floors gives
    // null. Checks that inspect a boundary therefore step 0.05 to one side before asking.
    for (const auto* list : {&c_.map.rooms, &c_.map.corridors}) {
      for (const MapFloor& f : *list) {
        if (f.x0 < x && x < f.x1 && f.z0 < z && z < f.z1) return &f;
      }
    }
    return nullptr;
  }
  bool OnAnyFloor(float x, float z) const {
    // Edges count here, unlike in OpenFloorAt, so a point on the line shared by two corridors is
    // on a floor.
    for (const auto* list : {&c_.map.rooms, &c_.map.corridors}) {
      for (const MapFloor& f : *list) {
        if (InRect(x, z, f)) return true;
      }
    }
    return false;
  }
  bool InOpening(float x, float z, float pad = 0.0f) const {
    for (const MapDoor& d : c_.map.doors) {
      if (InBoxXZ(x, z, d.opening, pad)) return true;
    }
    return false;
  }
  // On some floor (door openings count) and `clearance` away from every full wall.
  bool Walkable(float x, float z, float clearance) const {
    // Tests the point and its four neighbours at the clearance along the axes. In a room that
    // starts at x 0, a point at x 0.5 with clearance 0.8 fails, because its neighbour at -0.3 is
    // off the floor unless a door opening lies there.
    const float offsets[5][2] = {{0, 0}, {clearance, 0}, {-clearance, 0}, {0, clearance}, {0, -clearance}};
    for (const auto& o : offsets) {
      if (!OnAnyFloor(x + o[0], z + o[1]) && !InOpening(x + o[0], z + o[1])) return false;
    }
    for (const MapWall& w : c_.map.walls) {
      if (w.kind != "wall") continue;
      // Growing the wall box by the clearance keeps its corners square, so near a wall's corner
      // this is a little stricter than a true distance. A point exactly at the clearance passes.
      if (w.box.min.x - clearance < x && x < w.box.max.x + clearance && w.box.min.z - clearance < z &&
          z < w.box.max.z + clearance)
        return false;
    }
    return true;
  }
  // The DoorIndex of the first door whose check zone holds (x, z) widened by `pad`, or 0.
  int ZoneAt(float x, float z, float pad) const {
    // 0 doubles as the answer for no zone, which relies on door indexes being nonzero. Callers ask
    // for more distance by passing a larger pad.
    for (const MapDoor& d : c_.map.doors) {
      if (InBoxXZ(x, z, d.zoneDownside, pad) || InBoxXZ(x, z, d.zoneUpside, pad)) return d.DoorIndex;
    }
    return 0;
  }
  std::vector<const MapFloor*> Floors() const {
    // The pointers aim into the content's own vectors and stay valid through the check because the
    // map is held as const.
    std::vector<const MapFloor*> out;
    for (const MapFloor& f : c_.map.rooms) out.push_back(&f);
    for (const MapFloor& f : c_.map.corridors) out.push_back(&f);
    return out;
  }

  // ---- map: floors and walls ---------------------------------------------------------------
  void CheckFloors() {
    const auto floors = Floors();
    for (const MapFloor* f : floors) {
      if (f->x0 >= f->x1 || f->z0 >= f->z1) Fail(kMapFile, 0, f->key + ".rect", "is empty or inverted");
      // Equal height fails too: CheckWalls wants a lintel between the top of an opening and the
      // ceiling, and that needs some height left over.
      if (f->height <= c_.map.doorOpeningHeight)
        Fail(kMapFile, 0, f->key + ".height", "is lower than a doorway");
    }
    for (size_t i = 0; i < floors.size(); ++i) {
      // Starting after i reports a pair once. Both overlaps must exceed the tolerance, so
      // neighbours may share an edge: x ranges 0 to 5 and 5 to 9 overlap by 0.
      for (size_t j = i + 1; j < floors.size(); ++j) {
        const MapFloor& a = *floors[i];
        const MapFloor& b = *floors[j];
        if (std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kEps &&
            std::min(a.z1, b.z1) - std::max(a.z0, b.z0) > kEps)
          Fail(kMapFile, 0, a.key + ".rect", "overlaps " + b.key);
      }
    }
  }

  // Every floor edge is closed by a full-height wall, except at door openings (free of walls below
  // the lintel, a lintel above) and open corridor-to-corridor joints (no wall across them).
  void CheckWalls() {
    const MapDefinition& m = c_.map;
    for (const MapWall& w : m.walls) {
      const glm::vec3 s = w.box.size();
      // The thinner horizontal side may be 0.3 at most; the direction tests below take the longer
      // side as the way the wall runs.
      if (std::min(s.x, s.z) > 0.3f || s.y <= 0.0f)
        Fail(kMapFile, 0, "walls." + w.id, "is not a thin upright box");
    }
    constexpr float kStep = 0.1f;
    // Declared outside the loops so that its storage is reused from one sample point to the next.
    std::vector<const MapWall*> covering;
    for (const MapFloor* f : Floors()) {
      // The two ends of a floor edge and the normal pointing out of the floor, which is used to
      // probe what lies on the far side.
      struct Edge {
        float ax, az, bx, bz, nx, nz;
      };
      const Edge edges[] = {{f->x0, f->z0, f->x1, f->z0, 0, -1},
                            {f->x0, f->z1, f->x1, f->z1, 0, 1},
                            {f->x0, f->z0, f->x0, f->z1, -1, 0},
                            {f->x1, f->z0, f->x1, f->z1, 1, 0}};
      for (const Edge& e : edges) {
        // One of the two differences is 0 on such an edge, so the maximum is its length: 8 long
        // gives 80 steps and samples 1 to 79. Leaving out both ends keeps the corners, where other
        // walls meet, out of the judgement.
        const int n = static_cast<int>(std::lround(std::max(e.bx - e.ax, e.bz - e.az) / kStep));
        const bool horizontal = e.az == e.bz;
        std::string first;
        int spots = 0;
        for (int k = 1; k < n; ++k) {
          const float t = static_cast<float>(k) / static_cast<float>(n);
          const float px = e.ax + (e.bx - e.ax) * t, pz = e.az + (e.bz - e.az) * t;
          // Steps 0.05 outwards to find the neighbouring floor; null means that no floor's
          // interior lies there.
          const MapFloor* other = OpenFloorAt(px + e.nx * 0.05f, pz + e.nz * 0.05f);
          const MapDoor* door = nullptr;
          for (const MapDoor& d : m.doors) {
            // The negative pad shrinks the opening, so a sample right at its side is judged as
            // plain wall instead of doorway.
            if (InBoxXZ(px, pz, d.opening, -0.02f)) {
              door = &d;
              break;
            }
          }
          covering.clear();
          for (const MapWall& w : m.walls) {
            if (InBoxXZ(px, pz, w.box, kEps)) covering.push_back(&w);
          }
          bool solid = false, low = false, across = false, lintel = false;
          for (const MapWall* w : covering) {
            // One wall has to span the full height by itself; two stacked pieces do not add up to
            // a solid one.
            solid = solid || (w->box.min.y <= kEps && w->box.max.y >= f->height - kEps);
            // Pieces that start at 2.5 or higher do not count as obstructing the way, which leaves
            // a high lintel out of the doorway test.
            if (w->box.min.y < 2.5f) {
              low = true;
              // At a corridor joint only a wall reaching across it counts: the corner overlap of a
              // wall that ends there lies inside the perpendicular wall anyway.
              const bool alongX = w->box.max.x - w->box.min.x >= w->box.max.z - w->box.min.z;
              // A blocking wall runs the same way as the edge. One that is perpendicular to it, or
              // that ends within 0.11 of this sample, is let through.
              across = across || (alongX == horizontal && !NearWallEnd(*w, px, pz, 0.11f));
            }
            // The lintel must begin no higher than the opening's top and reach the ceiling,
            // otherwise a slit would remain between them.
            if (door)
              lintel =
                  lintel || (w->box.min.y <= door->opening.max.y + kEps && w->box.max.y >= f->height - kEps);
          }
          std::string what;
          // The order of the cases matters. A doorway between two floors must be clear below and
          // closed above, a joint of two corridors must merely not be crossed, and the remaining
          // samples need a solid wall. A door opening with no floor beyond it falls into the last
          // case.
          if (door && other) {
            if (low) {
              what = "a wall stands in door " + std::to_string(door->DoorIndex);
            } else if (!lintel) {
              what = "no lintel above door " + std::to_string(door->DoorIndex);
            }
          } else if (other && !other->isRoom() && !f->isRoom()) {
            if (across) what = "a wall blocks the joint to " + other->key;
          } else if (!solid) {
            what = "gap in the wall" + (other ? " towards " + other->key : std::string());
          }
          if (what.empty()) continue;
          // The first bad sample supplies the text and later ones only raise the count, so a
          // missing stretch of wall 3 long reads as one problem with about 30 spots.
          if (spots++ == 0) first = what + " at (" + Num(px) + ", " + Num(pz) + ")";
        }
        if (spots > 0)
          Fail(kMapFile, 0, f->key + ".walls", first + " (" + std::to_string(spots) + " spots on this edge)");
      }
    }
  }

  // ---- map: door frames, zones and blockers ------------------------------------------------
  void CheckDoorGeometry() {
    const MapDefinition& m = c_.map;
    for (const MapDoor& d : m.doors) {
      const std::string where = "doors." + std::to_string(d.DoorIndex);
      // With yaw 0 the opening runs along x and is walked through along z; with yaw 90 the axes
      // trade places.
      const bool alongX = d.yaw == 0.0f;
      if (!alongX && d.yaw != 90.0f) {
        Fail(kMapFile, 0, where + ".yaw", Num(d.yaw) + " is not 0 or 90");
        continue;
      }
      // Pulls the outer samples 0.05 in from the opening's sides: a width of 1.2 is probed at
      // -0.55, 0 and 0.55 from the door's position.
      const float half = c_.map.doorOpeningWidth * 0.5f - 0.05f;
      for (float t : {-half, 0.0f, half}) {
        const float px = d.position.x + (alongX ? t : 0.0f), pz = d.position.z + (alongX ? 0.0f : t);
        // `a` is the floor just on the negative side of the door and `b` the one just on the
        // positive side. They must exist and differ, or the door leads nowhere at this sample.
        const MapFloor* a = alongX ? OpenFloorAt(px, pz - 0.05f) : OpenFloorAt(px - 0.05f, pz);
        const MapFloor* b = alongX ? OpenFloorAt(px, pz + 0.05f) : OpenFloorAt(px + 0.05f, pz);
        if (!a || !b || a == b) {
          Fail(kMapFile, 0, where,
               "the opening at (" + Num(px) + ", " + Num(pz) + ") does not join two floors");
          break;
        }
        // Either order is accepted here; which side is the upside is settled by the zone test
        // further down.
        if (!((a->key == d.downside && b->key == d.upside) || (a->key == d.upside && b->key == d.downside))) {
          Fail(kMapFile, 0, where, "joins " + a->key + "/" + b->key + ", not " + d.downside + "/" + d.upside);
          break;
        }
      }
      const MapFloor* down = m.FindFloor(d.downside);
      const MapFloor* up = m.FindFloor(d.upside);
      if (down && up && !down->isRoom() && !up->isRoom())
        Fail(kMapFile, 0, where, "joins two corridors; doors lead into rooms");
      const std::pair<const char*, const MapBox*> zones[] = {{"CheckZone_Downside", &d.zoneDownside},
                                                             {"CheckZone_Upside", &d.zoneUpside}};
      for (const MapFloor* side : {down, up}) {
        if (!side) continue;
        // Chooses the zone that belongs to the side being looked at, so the downside box is held
        // against the downside floor.
        const auto& [name, box] = zones[side == up ? 1 : 0];
        if (!InRect(box->min.x, box->min.z, *side) || !InRect(box->max.x, box->max.z, *side))
          Fail(kMapFile, 0, where + "." + name, "leaves floor " + side->key);
        const glm::vec3 c = box->center();
        if (OpenFloorAt(c.x, c.z) != side)
          Fail(kMapFile, 0, where + "." + name, "is not on its side's floor");
      }
      const glm::vec3 uc = d.zoneUpside.center();
      // For yaw 90 the door's own +z points along the world's +x, which is why x is compared then.
      // A zone centred on the door fails as well.
      if (!(alongX ? uc.z > d.position.z : uc.x > d.position.x))
        Fail(kMapFile, 0, where + ".CheckZone_Upside", "must lie on the door's local +z side");
    }
    for (size_t i = 0; i < m.doors.size(); ++i) {
      for (size_t j = i + 1; j < m.doors.size(); ++j) {
        // Holds both zones of one door against both of the other, so a pair of doors can give up
        // to four reports. Zones may touch. ZoneAt returns the first door that matches, so its
        // answer is unambiguous only while zones do not overlap.
        for (const MapBox* a : {&m.doors[i].zoneDownside, &m.doors[i].zoneUpside}) {
          for (const MapBox* b : {&m.doors[j].zoneDownside, &m.doors[j].zoneUpside}) {
            if (std::min(a->max.x, b->max.x) > std::max(a->min.x, b->min.x) &&
                std::min(a->max.z, b->max.z) > std::max(a->min.z, b->min.z)) {
              Fail(kMapFile, 0, "doors." + std::to_string(m.doors[i].DoorIndex),
                   "a check zone overlaps one of door " + std::to_string(m.doors[j].DoorIndex));
            }
          }
        }
      }
    }
    std::set<int> blocked;
    for (const MapDoorBlocker& b : m.doorBlockers) {
      // Collects the index of the door that is shut, not the blocker's own id, for the
      // completeness test below.
      blocked.insert(b.door);
      // Two opposite corners stand in for the box, and the break keeps it to one report per
      // blocker.
      for (const glm::vec3& p : {b.box.min, b.box.max}) {
        if (!OpenFloorAt(p.x, p.z) && !InOpening(p.x, p.z)) {
          Fail(kMapFile, 0, "door_blockers." + std::to_string(b.DoorIndex), "stands off the floor");
          break;
        }
      }
    }
    for (const MapDoor& d : m.doors) {
      if (!blocked.count(d.DoorIndex))
        Fail(kMapFile, 0, "doors." + std::to_string(d.DoorIndex), "has no blocker");
    }
  }

  // An iron door's terminal stands beside its door, on the approach side, clear of walls and zones.
  void CheckIronTerminals() {
    const MapDefinition& m = c_.map;
    for (const MapIronDoor& t : m.ironDoors) {
      const MapDoor* d = m.FindDoor(t.DoorIndex);
      if (!d || !m.FindRoom(t.id)) continue;  // reported with the doors
      const std::string where = "iron_doors." + std::to_string(t.id);
      // Any text other than "Upside" is taken as the downside. The result is a floor key, so for
      // iron door 11 it has to read "R11".
      const std::string& behind = t.behind == "Upside" ? d->upside : d->downside;
      if (behind != "R" + std::to_string(t.id))
        Fail(kMapFile, 0, where + ".behind",
             "the room on that side of door " + std::to_string(d->DoorIndex) + " is " + behind + ", not R" +
                 std::to_string(t.id));
      // The other side of the same door. A terminal standing behind its own closed door could not
      // be reached to open it.
      const std::string& approach = behind == d->upside ? d->downside : d->upside;
      const glm::vec3& p = t.tablet.position;
      const MapFloor* f = OpenFloorAt(p.x, p.z);
      if (!f || f->key != approach)
        Fail(
            kMapFile, 0, where + ".Tablet",
            "stands in " + (f ? f->key : std::string("no floor")) + ", not on the approach side " + approach);
      if (!Walkable(p.x, p.z, 0.5f)) Fail(kMapFile, 0, where + ".Tablet", "is too close to a wall");
      // The zone index is both the condition and part of the message. The pad of 0.3 keeps the
      // terminal some way outside the zones, not just off them.
      if (const int zone = ZoneAt(p.x, p.z, 0.3f))
        Fail(kMapFile, 0, where + ".Tablet", "is inside the check zone of door " + std::to_string(zone));
      if (Flat(p, d->position) > 3.5f) Fail(kMapFile, 0, where + ".Tablet", "is not beside its door");
    }
  }

  // ---- map: markers ------------------------------------------------------------------------
  struct MarkerKind {
    const char* name;
    // Least distance to the room's edges, passed to InRect; cage spots ask for 2.3, against 0.8 or
    // 0.9 for the other kinds.
    float wallMargin;
    float minY, maxY;
    std::vector<glm::vec3> points;
  };
  static std::vector<MarkerKind> MarkerKinds(const MapFloor& r) {
    // Player markers are poses, so their positions are copied out to give the six kinds one shape.
    // The order of the returned list matters, because CheckMarkerPlacement indexes it with an
    // enum.
    std::vector<glm::vec3> players;
    for (const MapPose& p : r.markers.ListPlayerPos) players.push_back(p.position);
    return {{"ListBluePos", 0.9f, 0.0f, 1.0f, r.markers.ListBluePos},
            {"ListContainerPos", 0.8f, 0.0f, 0.5f, r.markers.ListContainerPos},
            {"ListDropItemPos", 0.9f, 0.0f, 1.0f, r.markers.ListDropItemPos},
            {"ListBoosterInGamePos", 0.9f, 0.3f, 1.5f, r.markers.ListBoosterInGamePos},
            {"ListPlayerPos", 0.9f, 0.5f, 2.0f, players},
            {"ListCageControllerPos", 2.3f, 0.0f, 0.5f, r.markers.ListCageControllerPos}};
  }

  // Every marker stands inside its room clear of the walls, at its kind's height, out of the door
  // zones and off the terminals; markers that would collide in play keep their distance.
  void CheckMarkerPlacement() {
    for (const MapFloor& r : c_.map.rooms) {
      const std::string where = r.key + ".markers.";
      const auto kinds = MarkerKinds(r);
      for (const MarkerKind& k : kinds) {
        for (size_t i = 0; i < k.points.size(); ++i) {
          const glm::vec3& p = k.points[i];
          const std::string field = where + k.name + "[" + std::to_string(i) + "]";
          // The tests on one marker are independent, so a badly placed one can be reported for its
          // margin, its height, a door zone and a terminal at once.
          if (!InRect(p.x, p.z, r, k.wallMargin))
            Fail(kMapFile, 0, field,
                 Vec(p) + " is not inside its room " + Num(k.wallMargin) + " from the walls");
          if (p.y < k.minY || p.y > k.maxY)
            Fail(kMapFile, 0, field,
                 "height " + Num(p.y) + " lies outside " + Num(k.minY) + " to " + Num(k.maxY));
          if (const int zone = ZoneAt(p.x, p.z, 0.2f))
            Fail(kMapFile, 0, field, Vec(p) + " is in door " + std::to_string(zone) + "'s check zone");
          for (const MapIronDoor& t : c_.map.ironDoors) {
            if (Flat(p, t.tablet.position) < 1.2f)
              Fail(kMapFile, 0, field,
                   Vec(p) + " stands on the terminal of iron door " + std::to_string(t.id));
          }
        }
      }
      // These are indexes into `kinds`, so the order must follow MarkerKinds; a new kind has to
      // take the same place in both.
      enum { Blue, Container, Item, Booster, Player, Cage };
      struct Apart {
        int a, b;
        float min;
      };
      // A start on an item would pick it up at once; the others would overlap their bodies.
      constexpr Apart kApart[] = {
          {Container, Container, 3.0f}, {Cage, Cage, 4.0f},      {Container, Cage, 3.0f},
          {Item, Container, 1.5f},      {Item, Cage, 2.0f},      {Booster, Container, 1.5f},
          {Booster, Cage, 2.0f},        {Booster, Item, 1.0f},   {Player, Container, 2.0f},
          {Player, Item, 2.0f},         {Player, Booster, 1.5f}, {Player, Cage, 2.0f},
          {Blue, Container, 2.0f},      {Blue, Cage, 2.0f}};
      for (const Apart& rule : kApart) {
        const auto& A = kinds[static_cast<size_t>(rule.a)].points;
        const auto& B = kinds[static_cast<size_t>(rule.b)].points;
        for (size_t i = 0; i < A.size(); ++i) {
          // Within one list j starts after i, which avoids comparing a marker with itself at
          // distance 0 and reports a pair once. Between two different lists, each marker of one is
          // compared with each of the other.
          for (size_t j = rule.a == rule.b ? i + 1 : 0; j < B.size(); ++j) {
            if (Flat(A[i], B[j]) < rule.min) {
              Fail(kMapFile, 0, where + kinds[static_cast<size_t>(rule.a)].name,
                   Vec(A[i]) + " and " + kinds[static_cast<size_t>(rule.b)].name + " " + Vec(B[j]) +
                       " are closer than " + Num(rule.min));
            }
          }
        }
      }
      // Two spots more than twice the clearance apart cannot both lie within the clearance of the
      // player, so one of them remains usable wherever the player stands.
      if (!HasFarPair(r.markers.ListBluePos, 2.0f * VictoryDoorRule::kPlayerClearance))
        Fail(kMapFile, 0, where + "ListBluePos",
             "needs two entries more than 6 apart (the victory door keeps 3 from the player)");
    }
  }

  // The victory door rule must give every container spot its own room: a container on a room's
  // first spot or beside one of its cages belongs there, and no other room's spots come near.
  void CheckVictorySpots() {
    using namespace VictoryDoorRule;
    constexpr float kLandCageOffset = 1.5f;  // how far a caged container may sit from its cage
    const auto& rooms = c_.map.rooms;
    for (size_t i = 0; i < rooms.size(); ++i) {
      const MapMarkers& mk = rooms[i].markers;
      const std::string where = rooms[i].key + ".markers.";
      // Starts at 1 because a room's first container spot identifies the room by itself, while
      // later spots depend on a cage spot nearby. Taking 0.5 off the limit leaves slack at the
      // edge of the rule.
      for (size_t k = 1; k < mk.ListContainerPos.size(); ++k) {
        const glm::vec3& p = mk.ListContainerPos[k];
        const bool near = std::any_of(mk.ListCageControllerPos.begin(), mk.ListCageControllerPos.end(),
                                      [&](const glm::vec3& q) { return Flat(p, q) < kNearCage - 0.5f; });
        if (!near)
          Fail(kMapFile, 0, where + "ListContainerPos[" + std::to_string(k) + "]",
               Vec(p) + " has no cage spot of its room within " + Num(kNearCage - 0.5f));
      }
      for (size_t j = 0; j < rooms.size(); ++j) {
        if (i == j) continue;
        const MapMarkers& other = rooms[j].markers;
        const std::string otherRoom = "room " + std::to_string(rooms[j].roomId);
        for (const glm::vec3& q : mk.ListCageControllerPos) {
          // The offset is added because a caged container may stand that far from the cage spot
          // and must still not be taken for the other room's first container.
          if (!other.ListContainerPos.empty() &&
              Flat(q, other.ListContainerPos[0]) < kSameContainerSpot + kLandCageOffset)
            Fail(kMapFile, 0, where + "ListCageControllerPos",
                 Vec(q) + " is near " + otherRoom + "'s first container spot");
          // Comes after the first-spot test because that one has to run for both orders of the
          // pair, whereas the distance between two cage spots is the same either way.
          if (j < i) continue;  // each pair of rooms once
          for (const glm::vec3& oq : other.ListCageControllerPos) {
            if (Flat(q, oq) < kNearCage + kLandCageOffset + 0.5f)
              Fail(kMapFile, 0, where + "ListCageControllerPos",
                   Vec(q) + " and " + otherRoom + "'s " + Vec(oq) + " are closer than " +
                       Num(kNearCage + kLandCageOffset + 0.5f));
          }
        }
        // Holds this room's container spots against the other room's cage spots; the opposite
        // direction is covered when i and j trade places. The 0.5 that was taken off the limit for
        // the room's own cages is added for foreign ones.
        for (const glm::vec3& p : mk.ListContainerPos) {
          for (const glm::vec3& oq : other.ListCageControllerPos) {
            if (Flat(p, oq) < kNearCage + 0.5f)
              Fail(kMapFile, 0, where + "ListContainerPos",
                   Vec(p) + " lies within " + Num(kNearCage + 0.5f) + " of " + otherRoom + "'s cage spot " +
                       Vec(oq));
          }
          if (!other.ListContainerPos.empty() &&
              Flat(p, other.ListContainerPos[0]) < kSameContainerSpot + 0.5f)
            Fail(kMapFile, 0, where + "ListContainerPos",
                 Vec(p) + " is near " + otherRoom + "'s first container spot");
        }
      }
    }
  }

  // ---- map: the Orange circuit, the fixed scene objects and the camera flights ---------------
  void CheckCircuit() {
    const auto& c = c_.map.orangeCircuit;
    // The sizes are compared first and the loop stops at a mismatch, so kOrangeCircuit is not read
    // past its end. A waypoint may be off by less than 1e-4.
    bool same = c.size() == std::size(kOrangeCircuit);
    for (size_t i = 0; same && i < c.size(); ++i) same = glm::distance(c[i], kOrangeCircuit[i]) < kEps;
    if (!same)
      Fail(kMapFile, 0, "orange_circuit", "must hold the ten waypoints of the Orange circuit, in order");
    for (size_t k = 0; k < c.size(); ++k) {
      if (!Walkable(c[k].x, c[k].z, 1.0f))
        Fail(kMapFile, 0, "orange_circuit[" + std::to_string(k) + "]",
             Vec(c[k]) + " is not on floor 1.0 clear of walls");
    }
    // Writing the bound as k + 1 < size keeps an empty circuit from wrapping the unsigned size
    // around.
    for (size_t k = 0; k + 1 < c.size(); ++k) {
      const std::string field = "orange_circuit[" + std::to_string(k) + "]";
      int zone = 0;
      for (const glm::vec3& p : Samples(c[k], c[k + 1], 0.25f)) {
        // The way between waypoints needs 0.6 of clearance, where the waypoints themselves need
        // 1.0. The break limits a leg to one report of this sort.
        if (!Walkable(p.x, p.z, 0.6f)) {
          Fail(kMapFile, 0, field, "the way to the next waypoint leaves the walkable floor near " + Vec(p));
          break;
        }
      }
      // A separate pass, so that the break above cannot hide a door zone further along the leg.
      // Once a zone is found it is kept.
      for (const glm::vec3& p : Samples(c[k], c[k + 1], 0.25f)) zone = zone ? zone : ZoneAt(p.x, p.z, 0.45f);
      if (zone)
        Fail(kMapFile, 0, field,
             "the way to the next waypoint runs through the check zone of door " + std::to_string(zone));
    }
    if (c_.map.flameLine.size() < 3) Fail(kMapFile, 0, "flame_line", "needs at least 3 points");
  }

  // Named points the game and its tutorials stand things on: the floors each may use and the
  // clearance it needs from the walls.
  void CheckFixedPoints() {
    // What one named point requires. Any of the listed floors will do, though the message names
    // just the first.
    struct Place {
      const char* name;
      std::vector<std::string> floors;
      float clearance;
    };
    const Place places[] = {{"Vec3_WaitingPos", {"C_S"}, 0.8f},
                            {"Vec3_PlayPos", {"R2"}, 0.8f},
                            {"TutorialPlayerPos", {"R9"}, 0.8f},
                            {"Level4BlueStart", {"HALL"}, 1.0f},
                            {"Review5BlueA", {"HALL"}, 1.0f},
                            {"Review5BlueB", {"HALL"}, 1.0f},
                            {"BlueReleaseTarget", {"C_S", "HALL"}, 1.0f},
                            {"Tutorial1Camera", {"R2"}, 0.3f},
                            {"Tutorial2Camera", {"HALL"}, 0.3f}};
    for (const Place& place : places) {
      const std::string field = std::string("fixed_points.") + place.name;
      const MapFixedPoint* fp = c_.map.FindFixedPoint(place.name);
      if (!fp) {
        Fail(kMapFile, 0, "fixed_points", std::string(place.name) + " is missing");
        continue;
      }
      const glm::vec3& p = fp->position;
      const MapFloor* f = OpenFloorAt(p.x, p.z);
      // The tests form a chain, so a point on the wrong floor is not also blamed for its clearance
      // or its height.
      if (!f || std::find(place.floors.begin(), place.floors.end(), f->key) == place.floors.end()) {
        Fail(kMapFile, 0, field,
             Vec(p) + " stands in " + (f ? f->key : std::string("no floor")) + ", not " + place.floors[0]);
      } else if (!Walkable(p.x, p.z, place.clearance)) {
        Fail(kMapFile, 0, field, "is closer than " + Num(place.clearance) + " to a wall");
      } else if (p.y > f->height - 0.3f) {
        Fail(kMapFile, 0, field, "is above the ceiling of " + f->key);
      }
    }
    // The game places these two from its own constants: the map must agree.
    const std::pair<const char*, glm::vec3> constants[] = {{"Vec3_WaitingPos", Constant::Vec3_WaitingPos},
                                                           {"Vec3_PlayPos", Constant::Vec3_PlayPos}};
    for (const auto& [name, value] : constants) {
      const MapFixedPoint* fp = c_.map.FindFixedPoint(name);
      // A missing point is skipped because the loop above has reported it. File and constant may
      // differ by at most 1e-4.
      if (fp && glm::distance(fp->position, value) > kEps)
        Fail(kMapFile, 0, std::string("fixed_points.") + name,
             Vec(fp->position) + " differs from the game's " + Vec(value));
    }
  }

  void CheckCageAndDispenser() {
    const MapDefinition& m = c_.map;
    const auto& circuit = m.orangeCircuit;
    const glm::vec3& cage = m.blueCage.position;
    const MapFloor* hall = OpenFloorAt(cage.x, cage.z);
    // The tests in the else branch measure from the cage, so they wait until the cage itself
    // stands where it should.
    if (!hall || hall->key != "HALL" || !Walkable(cage.x, cage.z, 2.0f)) {
      Fail(kMapFile, 0, "blue_cage", "must stand in the cage hall, 2.0 clear of walls");
    } else {
      if (const MapFixedPoint* cam = m.FindFixedPoint("Tutorial2Camera")) {
        // Aims at a height of 1.2 instead of the cage's own y, and accepts up to 20 degrees off
        // the middle of the view.
        if (AngleTo(cam->position, kTutorial2CameraEuler, {cage.x, 1.2f, cage.z}) > 20.0f)
          Fail(kMapFile, 0, "blue_cage", "is outside the view of the cage tutorial's camera");
      }
      if (const MapFixedPoint* release = m.FindFixedPoint("BlueReleaseTarget")) {
        // Follows the straight line to the release point. CheckFixedPlaces tests the same two
        // points through the navmesh when navigation is enabled.
        for (const glm::vec3& p : Samples(cage, release->position, 0.25f)) {
          if (!Walkable(p.x, p.z, 0.5f)) {
            Fail(kMapFile, 0, "blue_cage", "the way to BlueReleaseTarget is not walkable near " + Vec(p));
            break;
          }
        }
      }
      for (size_t k = 0; k + 1 < circuit.size(); ++k) {
        const auto on = Samples(circuit[k], circuit[k + 1], 0.2f);
        if (std::any_of(on.begin(), on.end(), [&](const glm::vec3& p) {
              // A box reaching 1.96 along x and 1.86 along z from the cage has to stay clear of
              // the circuit. With samples 0.2 apart, a leg through the middle of that box cannot
              // pass unnoticed.
              return std::abs(p.x - cage.x) < 1.96f && std::abs(p.z - cage.z) < 1.86f;
            })) {
          Fail(kMapFile, 0, "blue_cage",
               "stands on the Orange circuit (after waypoint " + std::to_string(k) + ")");
        }
      }
    }
    const MapFloor* two = m.FindRoom(2);
    const MapFixedPoint* cam1 = m.FindFixedPoint("Tutorial1Camera");
    // These conditions guard the accesses below; a missing room, camera point or container spot is
    // reported by the other map checks.
    if (two && cam1 && !two->markers.ListContainerPos.empty()) {
      const glm::vec3& shelf = two->markers.ListContainerPos[0];
      if (AngleTo(cam1->position, kTutorial1CameraEuler, {shelf.x, 1.0f, shelf.z}) > 25.0f)
        Fail(kMapFile, 0, "R2.markers.ListContainerPos[0]",
             "the tutorial shelf is outside the first tutorial camera's view");
    }
    const glm::vec3& food = m.foodOrangeMachine.position;
    const MapFloor* f = OpenFloorAt(food.x, food.z);
    // Returning here lets the trigger, circuit and zone tests below assume a machine that stands
    // in a corridor.
    if (!f || f->isRoom()) {
      Fail(kMapFile, 0, "food_orange_machine", "must stand in a corridor");
      return;
    }
    const MapBox& trigger = m.foodOrangeTrigger;
    for (const glm::vec3& p : {trigger.min, trigger.max}) {
      if (!OpenFloorAt(p.x, p.z)) {
        Fail(kMapFile, 0, "food_orange_machine.trigger", "leaves the floor");
        break;
      }
    }
    for (size_t k = 0; k + 1 < circuit.size(); ++k) {
      const auto on = Samples(circuit[k], circuit[k + 1], 0.25f);
      // The circuit has to pass more than 0.6 outside the trigger box, measured separately on x
      // and z.
      if (std::any_of(on.begin(), on.end(),
                      [&](const glm::vec3& p) { return InBoxXZ(p.x, p.z, trigger, 0.6f); }))
        Fail(kMapFile, 0, "food_orange_machine", "stands on the Orange circuit");
    }
    if (const int zone = ZoneAt(food.x, food.z, 0.5f))
      Fail(kMapFile, 0, "food_orange_machine", "is in door " + std::to_string(zone) + "'s check zone");
  }

  // The waiting scene's flights stay inside the floors, below the ceilings, out of the doorways;
  // the review flights look at what they review.
  void CheckCameras() {
    const auto& paths = c_.map.cameraPaths;
    if (paths.size() < 4)
      Fail(kMapFile, 0, "camera_paths", "at least four are needed (the reviews fly paths 2 and 3)");
    // Returns whether the point is good, so that a straight flight can stop at its first bad
    // sample. Walkable accepts door openings as floor, which is why they are ruled out separately.
    auto inside = [&](const glm::vec3& p, const std::string& field) {
      const MapFloor* f = OpenFloorAt(p.x, p.z);
      if (!f || InOpening(p.x, p.z, 0.3f) || !Walkable(p.x, p.z, 0.3f) ||
          !(0.3f < p.y && p.y < f->height - 0.3f)) {
        Fail(kMapFile, 0, field, Vec(p) + " is not inside a floor below its ceiling");
        return false;
      }
      return true;
    };
    for (size_t i = 0; i < paths.size(); ++i) {
      const MapCameraPath& p = paths[i];
      const std::string field = "camera_paths[" + std::to_string(i) + "]";
      if (p.type == "GOSTRAIGHT") {
        // Writing the test as a negated comparison rejects NaN as well as zero and negative times.
        if (!(p.goStraightTime > 0.0f)) Fail(kMapFile, 0, field + ".GS_time", "must be positive");
        for (const glm::vec3& q : Samples(p.startPos, p.endPos, 0.25f)) {
          if (!inside(q, field)) break;
        }
      } else if (p.type == "ROTATE_AROUND") {
        if (!(p.rotateAroundTime > 0.0f)) Fail(kMapFile, 0, field + ".RA_time", "must be positive");
        inside(p.rotateAroundPosition, field + ".RA_Position");
      } else {
        Fail(kMapFile, 0, field + "._type", "\"" + p.type + "\" is neither GOSTRAIGHT nor ROTATE_AROUND");
      }
    }
    if (paths.size() > 3) {
      const MapCameraPath& p = paths[3];
      if (p.type != "ROTATE_AROUND") {
        Fail(kMapFile, 0, "camera_paths[3]",
             "the monster reviews' flight must turn on the spot over the cage hall");
      } else {
        // The flight may turn either way, so the two end yaws are put in order before the range
        // test.
        const float lo = std::min(p.rotateAroundStartEuler.y, p.rotateAroundEndEuler.y);
        const float hi = std::max(p.rotateAroundStartEuler.y, p.rotateAroundEndEuler.y);
        for (const char* name : {"Level4BlueStart", "Review5BlueA", "Review5BlueB"}) {
          const MapFixedPoint* fp = c_.map.FindFixedPoint(name);
          if (!fp) continue;
          const glm::vec3 v = fp->position - p.rotateAroundPosition;
          // atan2(x, z) matches the yaw Forward uses, from +z towards +x; the rest folds the
          // result into 0 to 360.
          const float yaw = std::fmod(glm::degrees(std::atan2(v.x, v.z)) + 360.0f, 360.0f);
          // The authored yaws may lie outside 0 to 360, so the target is also tried one turn lower
          // and one higher. A target at 350 is inside a sweep from -30 to 40, because 350 - 360 is
          // -10.
          const bool swept = (lo <= yaw && yaw <= hi) || (lo <= yaw - 360.0f && yaw - 360.0f <= hi) ||
                             (lo <= yaw + 360.0f && yaw + 360.0f <= hi);
          if (!swept || Flat(fp->position, p.rotateAroundPosition) > 20.0f)
            Fail(kMapFile, 0, "camera_paths[3]", std::string("does not sweep over ") + name);
        }
      }
    }
    if (paths.size() > 2 && !c_.map.orangeCircuit.empty()) {
      const MapCameraPath& p = paths[2];
      // A straight flight is judged from its start and a turning one from its pivot. Both use the
      // path's `rotation` as the view, with up to 35 degrees allowed.
      const glm::vec3& start = p.type == "GOSTRAIGHT" ? p.startPos : p.rotateAroundPosition;
      if (AngleTo(start, p.rotation, c_.map.orangeCircuit[0]) > 35.0f)
        Fail(kMapFile, 0, "camera_paths[2]",
             "the Orange review does not look at the circuit's first waypoint");
    }
  }

  // A fixed place stands on a floor, between the floor and that floor's ceiling.
  void OnFloor(const std::string& what, const glm::vec3& p, bool corridorOnly = false) {
    // Without a floor there is no ceiling to measure against, so the method returns. Otherwise the
    // corridor and height tests are independent and can both report.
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
    for (size_t i = 0; i < m.orangeCircuit.size(); ++i) {
      OnFloor("orange_circuit[" + std::to_string(i) + "]", m.orangeCircuit[i], true);
    }
    for (const MapFixedPoint& f : m.fixedPoints) OnFloor("fixed_points." + f.name, f.position);
    OnFloor("blue_cage", m.blueCage.position);
    OnFloor("food_orange_machine", m.foodOrangeMachine.position);
    // The tests above are plain geometry. The ones below need a built navmesh and run when the
    // option asks for them.
    if (!o_.navigation) return;

    engine::NavMesh mesh;
    if (!mesh.Build(MapBuilder::BuildNavGeometry(m), MapBuilder::NavSettings())) {
      Fail(kMapFile, 0, "walls", "the navmesh of the map cannot be built");
      return;
    }
    // QueryPath fills this with the path; the checks here look at the returned status alone and
    // reuse the vector.
    std::vector<glm::vec3> corners;
    for (size_t i = 0; i + 1 < m.orangeCircuit.size(); ++i) {
      // A status other than Complete counts as no way to the next waypoint. The circuit's legs are
      // tested one by one, so the report can name the waypoint where the route breaks.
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
    // The rooms are stored and roomsOk_ is set before the remaining rules, so a file that parses
    // but breaks them still lets the levels be checked.
    rooms_ = std::move(*rooms);
    roomsOk_ = true;
    // An empty fresh text means there is nothing to compare with. Otherwise the whole text must
    // match, so a difference in spacing alone is reported too.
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
      // Levels list their available rooms by position but name rooms by id elsewhere; keeping the
      // id at index + 1 makes the two agree.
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
    // Searches the whole room file, in play or not, unlike the `playing` lookup inside CheckLevel.
    for (const Data_Room& r : rooms_) {
      if (r.Id_Room == id) return &r;
    }
    return nullptr;
  }

  void CheckLevels() {
    const auto& list = c_.levels.ListData;
    for (size_t i = 0; i < list.size(); ++i) {
      // Index 0 must hold level 1. The rules for single levels branch on LevelIndex and not on the
      // position, so a misnumbered record is judged by the number it carries.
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
      // Positions count from 1, so an entry of 7 selects rooms_[6]. Skipping an entry outside the
      // range keeps the subtraction below from indexing past the vector.
      if (r < 1 || r > static_cast<int>(rooms_.size())) {
        fail(field, std::to_string(r) + " is outside 1 to " + std::to_string(rooms_.size()));
        continue;
      }
      // A repeated position is reported but still added, so the totals below count that room
      // twice.
      if (!positions.insert(r).second) fail(field, "room position " + std::to_string(r) + " is listed twice");
      inPlay.push_back(&rooms_[static_cast<size_t>(r - 1)]);
    }
    // Ends the check of this record, CheckLevelRules included, so the code that follows may assume
    // at least one room.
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
      // The list is passed as a pointer to member, so one lambda can test any position list of a
      // room. A room that is not in play is reported as such, without a look at its list.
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
      // Levels name the blocker's own id, so it is matched with DoorIndex and not with `door`, the
      // door being shut.
      for (const MapDoorBlocker& b : c_.map.doorBlockers) found = found || b.DoorIndex == id;
      if (!found)
        fail("ListIdBlockDoor[" + std::to_string(k) + "]", "door " + std::to_string(id) + " has no blocker");
    }

    // Rooms named for every level: the victory-door fallback and the debug Win cheat.
    need("ListRoomAvailable", 2, "ListBluePos (the victory door's fallback room)", &Data_Room::ListBluePos);
    need("ListRoomAvailable", 3, "ListDropItemPos (the Win cheat's room)", &Data_Room::ListDropItemPos);

    int tesseracts = 0, pins = 0, items = 0;
    for (const auto& e : d.ListPickupItem) {
      // Entries without a positive count add nothing to the totals; CheckLevelItems reports them.
      if (e.Number <= 0) continue;
      items += e.Number;
      if (e.type == PICKUP_ITEM_TYPE::TESSERACT) tesseracts += e.Number;
      if (e.type == PICKUP_ITEM_TYPE::PIN) pins += e.Number;
    }
    const int rooms = static_cast<int>(inPlay.size());
    // The first two levels draw their items from fixed rooms, so those rooms need drop spots. From
    // level 3 on the totals are weighed against the rooms in play: 5 rooms allow up to 10
    // tesseracts and 5 pins.
    if (L == 1) {
      need("ListPickupItem", 2, "ListDropItemPos (level 1's block)", &Data_Room::ListDropItemPos);
      need("ListPickupItem", 2, "ListContainerPos (level 1's containers)", &Data_Room::ListContainerPos);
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
    }
    if (L == 4) need("ListMonster", 9, "ListBluePos (level 4's Blue heads there)", &Data_Room::ListBluePos);
    if (L == 15) {
      need("ListRoomAvailable", 18, "ListBluePos (level 15's caged Blue)", &Data_Room::ListBluePos);
      // Looks for BLUE itself; another type with the Blue body does not satisfy this level.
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
    // Level 1 takes its containers from room 2, while other levels pool the spots of the rooms in
    // play.
    if (L == 1) {
      if (const Data_Room* two = RoomById(2)) containerCandidates = two->ListContainerPos.size();
    } else {
      for (const Data_Room* r : inPlay) containerCandidates += r->ListContainerPos.size();
    }
    // Counts entries, not items: an entry of 6 items still takes one container spot.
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
    // What the cages lock must be there: the container of the kind, and enough items that no
    // other cage took, in no more than a cage's six slots.
    std::map<PICKUP_ITEM_TYPE, int> spawned, caged;
    // Clamping at 0 keeps a negative count from lowering the total of another entry of the same
    // kind.
    for (const auto& e : d.ListPickupItem) spawned[e.type] += std::max(0, e.Number);
    for (size_t k = 0; k < d.ListPuzzler.size(); ++k) {
      const auto& p = d.ListPuzzler[k];
      const std::string field = "ListPuzzler[" + std::to_string(k) + "]";
      if (p.puzzler_type == PUZZLER_TYPE::NONE) continue;
      if (p.difficultLevel == DifficultLevel::DEFAULT)
        fail(field + ".difficultLevel",
             "a lock needs EASY, MEDIUM, HARD or TUTORIAL (DEFAULT deals no board)");
      if (p.puzzler_type == PUZZLER_TYPE::LOCK_CONTAINER) {
        bool found = false;
        for (const auto& e : d.ListPickupItem) found = found || e.type == p.ContainerType;
        if (!found) {
          fail(field + ".ContainerType",
               std::string("the level has no container of kind ") + ToString(p.ContainerType));
        }
      } else {
        int count = 0;
        for (const auto& e : p.ListPickupItem) {
          count += std::max(0, e.Number);
          caged[e.type] += std::max(0, e.Number);
        }
        if (count > Ceiling_Cage::kSlots) {
          fail(field + ".ListPickupItem", std::to_string(count) + " items but a ceiling cage has " +
                                              std::to_string(Ceiling_Cage::kSlots) + " slots");
        }
      }
    }
    for (const auto& [kind, n] : caged) {
      // Totals are compared per kind over the whole level: two cages holding 2 of a kind each need
      // at least 4 spawned. Indexing `spawned` with an absent kind gives 0.
      if (n > spawned[kind]) {
        fail("ListPuzzler", "ceiling cages hold " + std::to_string(n) + " " + ToString(kind) +
                                " but the level spawns " + std::to_string(spawned[kind]));
      }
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
      // Recorded before the entry is validated, so the room is left out of the random start rooms
      // even when the entry has other problems.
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
      // When the configured room is not in play, `need` has reported it and `starts` stays empty;
      // the reach and monster tests then have no start to loop over.
      if (const Data_Room* r = playing(d.SetupSpawnPlayer.numberRoom)) starts.push_back(r);
    } else {
      for (const Data_Room* r : inPlay) {
        // Rooms behind this level's iron doors are not candidates for a random start.
        if (ironRooms.count(r->Id_Room)) continue;
        starts.push_back(r);
      }
      if (starts.empty())
        fail("SetupSpawnPlayer", "every room in play is behind an iron door: no start room");
    }

    CheckReach(d, inPlay, starts, ironRooms);

    // Monster rooms: a room at least 4 ids from every possible start room, with monster positions.
    bool roomedMonster = false;
    for (MONSTER_TYPE t : d.ListMonster) {
      // The Blues of levels 2 and 4 are placed by hand and need no distant room; a Green needs one
      // on any level.
      if (IsGreenBody(t) || (IsBlueBody(t) && L != 2 && L != 4)) roomedMonster = true;
    }
    if (roomedMonster) {
      for (const Data_Room* s : starts) {
        // This must hold for each possible start. With a gap of 4 and a start in room 9, some room
        // with id 5 or lower, or 13 or higher, has to be in play.
        const bool any = std::any_of(inPlay.begin(), inPlay.end(), [&](const Data_Room* r) {
          return std::abs(r->Id_Room - s->Id_Room) >= kMonsterRoomGap;
        });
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
    // Copied because RoomFor takes the rooms themselves; it is given the ones in play, not the
    // whole file.
    std::vector<Data_Room> playingRooms;
    for (const Data_Room* r : inPlay) playingRooms.push_back(*r);
    std::set<int> victoryRooms;
    // Several spots can resolve to the same room, and the set makes each room be tested once.
    for (const glm::vec3& p : spots) victoryRooms.insert(VictoryDoorRule::RoomFor(playingRooms, p));
    for (int id : victoryRooms) {
      const Data_Room* r = playing(id);
      if (!r) {
        fail("ListRoomAvailable",
             "the victory door may go to room " + std::to_string(id) + ", which is not in play");
        continue;
      }
      if (!HasFarPair(r->ListBluePos, 2.0f * VictoryDoorRule::kPlayerClearance)) {
        fail("ListRoomAvailable",
             "room " + std::to_string(id) +
                 " may take the victory door but has no two ListBluePos entries more than 6.0 apart");
      }
    }

    // Earlier levels are exempt. From level 4 on the booster spots are pooled over the rooms in
    // play, so no single room needs three.
    if (L >= 4) {
      size_t boosters = 0;
      for (const Data_Room* r : inPlay) boosters += r->ListBoosterInGamePos.size();
      if (boosters < static_cast<size_t>(kMaxBoostersPlaced)) {
        fail("ListRoomAvailable", std::to_string(boosters) + " booster positions in play; 3 are needed");
      }
    }
    CheckLevelRules(d, inPlay, ironRooms);
  }

  // ---- levels: the rules of one record beyond its rooms ------------------------------------
  // `inPlay` is never empty; `starts` are the possible start rooms.
  void CheckLevelRules(const LevelConfig::Data& d, const std::vector<const Data_Room*>& inPlay,
                       const std::set<int>& ironRooms) {
    // The groups do not depend on each other. They communicate with CheckLevelSet through members:
    // the basics fill times_, the cages fill cageKinds_, and both iron doors and cages fill
    // firstUse_.
    CheckLevelBasics(d, inPlay);
    CheckLevelItems(d);
    CheckLevelIronDoors(d, ironRooms);
    CheckLevelCages(d);
    CheckLevelMonsters(d);
    CheckLevelVictory(d, inPlay);
  }

  void CheckLevelBasics(const LevelConfig::Data& d, const std::vector<const Data_Room*>& inPlay) {
    const int L = d.LevelIndex;
    // Stored before the test, so a time that is not positive also reaches CheckLevelSet, where it
    // counts as timed.
    times_.push_back(d.Time);
    if (d.Time <= 0) Fail(kLevelFile, L, "Time", "must be positive");
    for (const Data_Room* r : inPlay) {
      // These three lists are demanded of each room in play, whereas `need` in CheckLevel asks
      // about rooms named by id.
      const std::pair<const char*, bool> lists[] = {{"ListDropItemPos", r->ListDropItemPos.empty()},
                                                    {"ListBluePos", r->ListBluePos.empty()},
                                                    {"ListPlayerPos", r->ListPlayerPos.empty()}};
      for (auto [name, empty] : lists) {
        if (empty)
          Fail(kLevelFile, L, "ListRoomAvailable",
               "room " + std::to_string(r->Id_Room) + " is in play but has no " + name);
      }
    }
    std::set<int> seen;
    for (int id : d.ListIdBlockDoor) {
      if (!seen.insert(id).second)
        Fail(kLevelFile, L, "ListIdBlockDoor", "door blocker " + std::to_string(id) + " is listed twice");
    }
    // A random start already leaves out the iron rooms in CheckLevel, so the conflict is looked
    // for in configured starts.
    if (d.SetupSpawnPlayer._typeSpawn == LevelConfig::TypeSpawn::CONFIG) {
      for (const auto& iron : d.ListIronDoor) {
        if (iron.idRoom == d.SetupSpawnPlayer.numberRoom)
          Fail(kLevelFile, L, "SetupSpawnPlayer.numberRoom",
               "the player starts behind iron door " + std::to_string(iron.idRoom));
      }
    }
  }

  void CheckLevelItems(const LevelConfig::Data& d) {
    const int L = d.LevelIndex;
    std::set<PICKUP_ITEM_TYPE> kinds;
    std::set<int> configRooms;
    bool config = false, random = false;
    for (size_t k = 0; k < d.ListPickupItem.size(); ++k) {
      const auto& e = d.ListPickupItem[k];
      const std::string field = "ListPickupItem[" + std::to_string(k) + "]";
      if (e.Number < 1)
        Fail(kLevelFile, L, field + ".Number",
             std::to_string(e.Number) + " " + ToString(e.type) + " can never be delivered");
      if (e.Number > kMaxItemsPerKind)
        Fail(kLevelFile, L, field + ".Number",
             std::to_string(e.Number) + " exceed the container's " + std::to_string(kMaxItemsPerKind) +
                 " slots");
      // Kinds must be unique because a LOCK_CONTAINER cage is matched to its container by kind
      // alone.
      if (!kinds.insert(e.type).second)
        Fail(kLevelFile, L, field + ".type", std::string(ToString(e.type)) + " is listed twice");
      const bool isConfig = e.SetupSpawnContainer._typeSpawn == LevelConfig::TypeSpawn::CONFIG;
      (isConfig ? config : random) = true;
      // The room number is read for CONFIG entries only, as the first operand stops the evaluation
      // for the others.
      if (isConfig && !configRooms.insert(e.SetupSpawnContainer.numberRoom).second)
        Fail(kLevelFile, L, field + ".SetupSpawnContainer",
             "two CONFIG containers in room " + std::to_string(e.SetupSpawnContainer.numberRoom) +
                 " stand on one spot");
    }
    if (config && random)
      Fail(kLevelFile, L, "ListPickupItem",
           "CONFIG and RANDOM containers are mixed (a CONFIG one may land on a random one)");
    // The size is tested first, so an empty list is reported without its first element being read.
    if (L == 1 && (d.ListPickupItem.size() != 1 || d.ListPickupItem[0].type != PICKUP_ITEM_TYPE::TESSERACT ||
                   d.ListPickupItem[0].Number != 1))
      Fail(kLevelFile, L, "ListPickupItem", "level 1 spawns exactly one tesseract: one TESSERACT entry of 1");
  }

  void CheckLevelIronDoors(const LevelConfig::Data& d, const std::set<int>& ironRooms) {
    const int L = d.LevelIndex;
    std::set<int> disabled;  // doors the level's blockers disable
    // Translates the level's blocker ids into the doors they shut, because iron doors and map
    // doors are compared by DoorIndex below.
    for (int id : d.ListIdBlockDoor) {
      for (const MapDoorBlocker& b : c_.map.doorBlockers) {
        if (b.DoorIndex == id) disabled.insert(b.door);
      }
    }
    int blues = 0;
    for (MONSTER_TYPE t : d.ListMonster) blues += IsBlueBody(t) ? 1 : 0;
    std::set<int> listed;
    for (size_t k = 0; k < d.ListIronDoor.size(); ++k) {
      const auto& iron = d.ListIronDoor[k];
      const std::string field = "ListIronDoor[" + std::to_string(k) + "]";
      if (!listed.insert(iron.idRoom).second)
        Fail(kLevelFile, L, field, "iron door " + std::to_string(iron.idRoom) + " is listed twice");
      const MapIronDoor* t = c_.map.FindIronDoor(iron.idRoom);
      if (!t) continue;  // reported with the rooms
      // A door shut by a blocker stays shut whatever happens at its terminal, so the two lists
      // must not meet on one door.
      if (disabled.count(t->DoorIndex))
        Fail(kLevelFile, L, field,
             "iron door " + std::to_string(iron.idRoom) + " is also blocked, so it can never open");
      if (iron.numberBlue > 0) {
        if (L == 2 || L == 4) {
          Fail(kLevelFile, L, field + ".numberBlue",
               "this level's Blues are placed by hand, never behind iron doors");
        } else if (blues < static_cast<int>(k) + 1) {
          // The demand grows with the entry's place in the list: a third entry (k = 2) that asks
          // for a Blue requires three Blue-bodied monsters, whether or not the entries before it
          // ask for one.
          Fail(
              kLevelFile, L, field + ".numberBlue",
              "asks for a Blue but the level places only " + std::to_string(blues) + " Blue-bodied monsters");
        }
      }
      const std::string room = "R" + std::to_string(iron.idRoom);
      for (const MapDoor& door : c_.map.doors) {
        // The iron door itself and the blocked doors offer no other way in. Any further door
        // touching the room would let the player walk round the puzzle.
        if (door.DoorIndex == t->DoorIndex || disabled.count(door.DoorIndex)) continue;
        if (door.downside == room || door.upside == room)
          Fail(kLevelFile, L, field,
               "room " + std::to_string(iron.idRoom) + " behind the iron door is still open through door " +
                   std::to_string(door.DoorIndex));
      }
      // On level 8 the board of door 11 is booked as TUTORIAL instead of the difficulty written in
      // the map.
      const DifficultLevel dif = L == 8 && iron.idRoom == 11 ? DifficultLevel::TUTORIAL : t->difficulty;
      // emplace leaves an existing entry alone, so with records in level order the earliest level
      // stays stored for a board.
      firstUse_.emplace(std::make_pair(t->minigame, dif), L);
    }
    if (L == 8 && !ironRooms.count(11))
      Fail(kLevelFile, L, "ListIronDoor",
           "level 8 must close iron door 11 (its terminal deals the pipe tutorial)");
  }

  void CheckLevelCages(const LevelConfig::Data& d) {
    const int L = d.LevelIndex;
    std::map<PICKUP_ITEM_TYPE, int> spawned, locked;
    for (const auto& e : d.ListPickupItem) spawned[e.type] += std::max(0, e.Number);
    // Worked out once for the level, since one iron door that moves items affects each ceiling
    // cage below.
    const bool ironMovesItems = std::any_of(d.ListIronDoor.begin(), d.ListIronDoor.end(),
                                            [](const auto& i) { return i.numberDropItem > 0; });
    bool seenRandom = false;
    std::set<int> configRooms;
    std::set<PICKUP_ITEM_TYPE> landKinds;
    for (size_t k = 0; k < d.ListPuzzler.size(); ++k) {
      const auto& p = d.ListPuzzler[k];
      const std::string field = "ListPuzzler[" + std::to_string(k) + "]";
      // Recorded before the entry is judged, so CheckLevelSet counts the kind as used even when
      // this cage has problems.
      cageKinds_.insert(p.puzzler_type);
      if (p.puzzler_type == PUZZLER_TYPE::NONE)
        Fail(kLevelFile, L, field + ".puzzler_type", "NONE shows nothing");
      if (p.difficultLevel == DifficultLevel::DEFAULT)
        Fail(kLevelFile, L, field + ".difficultLevel", "DEFAULT deals no board");
      firstUse_.emplace(std::make_pair(p.minigame, p.difficultLevel), L);
      // Configured cages have to come before random ones, because a random cage placed first could
      // already occupy the wanted spot. seenRandom stays set, so each CONFIG cage after a RANDOM
      // one is reported.
      if (p.PuzzlerSpawn._typeSpawn == LevelConfig::TypeSpawn::RANDOM) {
        seenRandom = true;
      } else {
        if (seenRandom)
          Fail(kLevelFile, L, field + ".PuzzlerSpawn", "a CONFIG cage after a RANDOM one may land on it");
        if (!configRooms.insert(p.PuzzlerSpawn.numberRoom).second)
          Fail(kLevelFile, L, field + ".PuzzlerSpawn",
               "two CONFIG cages in room " + std::to_string(p.PuzzlerSpawn.numberRoom) + " may share a spot");
      }
      if (p.puzzler_type == PUZZLER_TYPE::LOCK_CONTAINER) {
        if (!spawned.count(p.ContainerType))
          Fail(kLevelFile, L, field + ".ContainerType",
               std::string("locks a ") + ToString(p.ContainerType) + " container the level lacks");
        // Only one cage may name a given container kind; the set remembers the kinds already
        // locked on this level.
        if (!landKinds.insert(p.ContainerType).second)
          Fail(kLevelFile, L, field + ".ContainerType",
               std::string("a second cage locks the ") + ToString(p.ContainerType) + " container");
      }
      if (p.puzzler_type == PUZZLER_TYPE::LOCK_PICKUP_ITEM) {
        int held = 0;
        if (p.ListPickupItem.empty())
          Fail(kLevelFile, L, field + ".ListPickupItem", "a ceiling cage holding nothing");
        for (const auto& e : p.ListPickupItem) {
          if (e.Number < 1) {
            Fail(kLevelFile, L, field + ".ListPickupItem",
                 "an entry of " + std::to_string(e.Number) + " " + ToString(e.type));
            // Skipping the entry keeps a negative count from offsetting real items in `held` and
            // `locked`.
            continue;
          }
          held += e.Number;
          locked[e.type] += e.Number;
        }
        if (held > kCeilingCageSlots)
          Fail(kLevelFile, L, field + ".ListPickupItem",
               "holds " + std::to_string(held) + " items; the cage has " + std::to_string(kCeilingCageSlots) +
                   " slots");
        if (ironMovesItems)
          Fail(kLevelFile, L, field,
               "a ceiling cage and an iron door moving items: the door may pull a caged item out");
      }
    }
    for (const auto& [kind, n] : locked) {
      if (n > spawned[kind])
        Fail(kLevelFile, L, "ListPuzzler",
             "cages lock " + std::to_string(n) + " " + ToString(kind) + " but the level spawns " +
                 std::to_string(spawned[kind]));
    }
  }

  void CheckLevelMonsters(const LevelConfig::Data& d) {
    const int L = d.LevelIndex;
    const auto& mons = d.ListMonster;
    // Takes any predicate, so the body-group functions and the lambdas below go through the same
    // counter.
    auto count = [&](auto pred) { return std::count_if(mons.begin(), mons.end(), pred); };
    auto countOf = [&](MONSTER_TYPE t) { return std::count(mons.begin(), mons.end(), t); };
    if (countOf(MONSTER_TYPE::PURPLE)) Fail(kLevelFile, L, "ListMonster", "PURPLE spawns no monster");
    // ORANGE and GLITCH are counted together because both are skins of the Orange body, as the
    // table in CheckMonsters shows.
    if (count([](MONSTER_TYPE t) { return t == MONSTER_TYPE::ORANGE || t == MONSTER_TYPE::GLITCH; }) > 1)
      Fail(kLevelFile, L, "ListMonster", "two Orange-bodied entries run one timer; keep one");
    const auto blues = count(IsBlueBody);
    // The tutorials and reviews of these levels show particular monsters.
    struct Need {
      int level;
      bool ok;
      const char* message;
    };
    // The conditions are evaluated on any level, and the loop below reports the rows whose level
    // matches. `blues` covers the whole Blue body while countOf looks for one type: a single HALT
    // satisfies level 4 but not level 3.
    const Need needs[] = {
        {2, blues <= 1, "level 2 puts every Blue in the one tutorial cage; keep one"},
        {3, countOf(MONSTER_TYPE::BLUE) > 0, "level 3 introduces the Blue and needs a BLUE"},
        {4, blues == 1, "level 4 needs exactly one Blue-bodied monster (it starts at the fixed spot)"},
        {7, countOf(MONSTER_TYPE::BLUE) >= 2, "level 7's review shows two Blues; the level needs two BLUE"},
        {8, countOf(MONSTER_TYPE::GREEN) > 0, "level 8's review shows the Green; the level needs a GREEN"},
        {12, countOf(MONSTER_TYPE::ORANGE) > 0,
         "level 12's review shows the Orange; the level needs an ORANGE"},
    };
    for (const Need& n : needs) {
      if (n.level == L && !n.ok) Fail(kLevelFile, L, "ListMonster", n.message);
    }
  }

  // Every container spot, and with a land cage every cage spot, must open the victory door in its
  // own room, and that room must be in play.
  void CheckLevelVictory(const LevelConfig::Data& d, const std::vector<const Data_Room*>& inPlay) {
    std::vector<Data_Room> rooms;
    for (const Data_Room* r : inPlay) rooms.push_back(*r);
    std::vector<std::pair<glm::vec3, int>> spots;  // spot, the room it belongs to
    // Level 1's containers stand in room 2, so each of those spots must resolve to room 2.
    if (d.LevelIndex == 1) {
      if (const Data_Room* two = RoomById(2)) {
        for (const glm::vec3& p : two->ListContainerPos) spots.push_back({p, 2});
      }
    } else {
      for (const Data_Room& r : rooms) {
        for (const glm::vec3& p : r.ListContainerPos) spots.push_back({p, r.Id_Room});
      }
    }
    const bool landCage = std::any_of(d.ListPuzzler.begin(), d.ListPuzzler.end(), [](const auto& p) {
      return p.puzzler_type == PUZZLER_TYPE::LOCK_CONTAINER;
    });
    // A land cage encloses the container, so with one on the level the container may end up at a
    // cage spot, and those spots must resolve correctly too.
    if (landCage) {
      for (const Data_Room& r : rooms) {
        for (const glm::vec3& p : r.ListCageControllerPos) spots.push_back({p, r.Id_Room});
      }
    }
    for (const auto& [p, want] : spots) {
      // RoomFor is given the rooms in play alone, so the answer for a spot can change with the
      // level's room list even though the map stays the same.
      const int got = VictoryDoorRule::RoomFor(rooms, p);
      const bool playing =
          std::any_of(rooms.begin(), rooms.end(), [&](const Data_Room& r) { return r.Id_Room == got; });
      if (got != want || !playing)
        Fail(kLevelFile, d.LevelIndex, "ListRoomAvailable",
             "a container at " + Vec(p) + " would open the victory door in room " + std::to_string(got) +
                 ", not its room " + std::to_string(want));
    }
  }

  // ---- levels: the whole set ---------------------------------------------------------------
  // Some levels are timed and some not; both cage kinds appear; every minigame is played, its
  // tutorial board first (the sorter has none) and its difficulties introduced in order.
  void CheckLevelSet() {
    if (c_.levels.ListData.size() < static_cast<size_t>(kPlannedLevels))
      Fail(kLevelFile, 0, "ListData",
           "has " + std::to_string(c_.levels.ListData.size()) + " records; the game ships 30");
    // A time of 120 counts as timed and 6000 as untimed. With no records both flags are false, and
    // the problem is reported.
    const bool timed =
        std::any_of(times_.begin(), times_.end(), [](int t) { return t <= kNoTimeLimitAbove; });
    const bool untimed =
        std::any_of(times_.begin(), times_.end(), [](int t) { return t > kNoTimeLimitAbove; });
    if (!timed || !untimed)
      Fail(kLevelFile, 0, "Time", "some levels need a time limit and some none (above 5000)");
    for (PUZZLER_TYPE kind : {PUZZLER_TYPE::LOCK_CONTAINER, PUZZLER_TYPE::LOCK_PICKUP_ITEM}) {
      if (!cageKinds_.count(kind))
        Fail(kLevelFile, 0, "ListPuzzler", std::string("no level uses a ") + ToString(kind) + " cage");
    }
    // The order in which difficulties should be introduced, written out so that it does not depend
    // on the enum's own order.
    constexpr DifficultLevel kOrder[] = {DifficultLevel::TUTORIAL, DifficultLevel::EASY,
                                         DifficultLevel::MEDIUM, DifficultLevel::HARD};
    for (MINIGAME_TYPE game :
         {MINIGAME_TYPE::SORTER, MINIGAME_TYPE::SIMON, MINIGAME_TYPE::WIRE, MINIGAME_TYPE::PIPE}) {
      const std::string name = ToString(game);
      std::vector<std::pair<int, DifficultLevel>> firsts;  // in difficulty order
      for (DifficultLevel dif : kOrder) {
        // A board that is never dealt has no entry, so `firsts` can hold fewer than four items;
        // those present keep the order of kOrder.
        auto it = firstUse_.find({game, dif});
        if (it != firstUse_.end()) firsts.push_back({it->second, dif});
      }
      if (firsts.empty()) {
        Fail(kLevelFile, 0, "ListPuzzler", "no level plays " + name);
        continue;
      }
      // TUTORIAL leads kOrder, so if it was dealt at all it is at the front.
      const bool tutorial = firsts.front().second == DifficultLevel::TUTORIAL;
      // Pairs compare by level first, which finds the difficulty met earliest. Two difficulties
      // that start on the same level are ordered by the enum.
      const auto earliest = *std::min_element(firsts.begin(), firsts.end());
      if (game == MINIGAME_TYPE::SORTER) {
        if (tutorial)
          Fail(kLevelFile, 0, "ListPuzzler", "the sorter has no tutorial board; do not ask for TUTORIAL");
      } else if (!tutorial) {
        Fail(kLevelFile, 0, "ListPuzzler", name + " is never dealt at TUTORIAL difficulty");
      } else if (earliest.second != DifficultLevel::TUTORIAL) {
        Fail(kLevelFile, 0, "ListPuzzler",
             name + " first appears at " + ToString(earliest.second) + " on level " +
                 std::to_string(earliest.first) + ", before its TUTORIAL board");
      }
      // Compares the levels alone and lets equal ones pass. EASY first dealt on level 9 and MEDIUM
      // on level 6 fails and reads "EASY at 9, MEDIUM at 6".
      if (!std::is_sorted(firsts.begin(), firsts.end(), [](auto& a, auto& b) { return a.first < b.first; })) {
        std::string message = name + " difficulties are introduced out of order: ";
        for (size_t i = 0; i < firsts.size(); ++i) {
          if (i > 0) message += ", ";
          message += ToString(firsts[i].second);
          message += " at " + std::to_string(firsts[i].first);
        }
        Fail(kLevelFile, 0, "ListPuzzler", std::move(message));
      }
    }
  }

  // Every room in play must be walkable from every start room through the doors the level leaves
  // open; corridors meet openly. An iron door of the level counts as open: its terminal stands on
  // the approach side, and the puzzle opens it. One line per room that cannot be reached.
  void CheckReach(const LevelConfig::Data& d, const std::vector<const Data_Room*>& inPlay,
                  const std::vector<const Data_Room*>& starts, const std::set<int>& ironRooms) {
    // Builds a graph whose nodes are floors and whose edges are open doors and corridor joints,
    // then floods it from each possible start room.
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
    // Gives -1 for an unknown key. CheckDoors reports a door that names such a floor, and the
    // loops below skip it.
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
      // Added in both directions, as an open door can be walked through either way.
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
        // The shared length on each axis: negative means apart, 0 means touching. Corridors at x
        // 0..10, z 0..3 and x 10..13, z 0..20 give ox 0 and oz 3, so they join; touching at a
        // corner gives 0 and 0, which does not.
        const float ox = std::min(fa.x1, fb.x1) - std::max(fa.x0, fb.x0);
        const float oz = std::min(fa.z1, fb.z1) - std::max(fa.z0, fb.z0);
        if (ox < 0.0f || oz < 0.0f || (ox <= kJointMin && oz <= kJointMin)) continue;
        next[a].push_back(static_cast<int>(b));
        next[b].push_back(static_cast<int>(a));
      }
    }
    std::map<int, std::vector<int>> unreached;  // room id -> start rooms it cannot be reached from
    std::set<std::pair<int, int>> leaks;        // (open door, room not in play beyond it)
    std::set<int> playingIds;
    for (const Data_Room* r : inPlay) playingIds.insert(r->Id_Room);
    std::vector<char> seen(floors.size());
    std::vector<int> todo;
    for (const Data_Room* s : starts) {
      // The marks are cleared for each start, because a room must be reachable from every one of
      // them and not just from some.
      std::fill(seen.begin(), seen.end(), 0);
      todo.clear();
      const int from = indexOf("R" + std::to_string(s->Id_Room));
      if (from < 0) continue;
      seen[static_cast<size_t>(from)] = 1;
      todo.push_back(from);
      // A depth-first walk with its own stack. Floors are marked when pushed, not when popped, so
      // none is pushed twice.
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
        // Grouped by the room that is cut off, so a room unreachable from three starts gives one
        // line naming the three.
        if (at >= 0 && !seen[static_cast<size_t>(at)]) unreached[r->Id_Room].push_back(s->Id_Room);
      }
      // An open door out of the walkable space must not lead into a room that is not in play.
      for (const MapDoor& door : m.doors) {
        if (disabled.count(door.DoorIndex)) continue;
        const int a = indexOf(door.downside), b = indexOf(door.upside);
        if (a < 0 || b < 0 || !seen[static_cast<size_t>(a)]) continue;  // both sides or neither are seen
        for (int side : {a, b}) {
          const MapFloor& f = *floors[static_cast<size_t>(side)];
          // The set drops repeats when several starts reach the same open door.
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

  // Compares each pair once by true distance, height included. Fewer than two points give false,
  // and so does a pair exactly `apart` from each other.
  static bool HasFarPair(const std::vector<glm::vec3>& ps, float apart) {
    for (size_t i = 0; i < ps.size(); ++i) {
      for (size_t j = i + 1; j < ps.size(); ++j) {
        if (glm::distance(ps[i], ps[j]) > apart) return true;
      }
    }
    return false;
  }

  // ---- monster tables --------------------------------------------------------------------
  // One speed table per skin, its kind the skin's, with one record per level and no negative speed.
  void CheckMonsters() {
    struct Skin {
      const char* body;
      int skin;
      const char* kind;
    };
    // Ties a body and skin number to the kind its table must name. The Blue and Green rows cover
    // the same types as IsBlueBody and IsGreenBody, so a new skin of either body has to be added
    // in both places.
    constexpr Skin kSkins[] = {{"Blue", 0, "HALT"},    {"Blue", 1, "SEEK"},    {"Blue", 2, "BLUE"},
                               {"Blue", 3, "RIVOZ"},   {"Green", 0, "GREEN"},  {"Green", 1, "SCREECH"},
                               {"Green", 2, "EYES"},   {"Green", 3, "FIGURE"}, {"Orange", 0, "ORANGE"},
                               {"Orange", 1, "GLITCH"}};
    for (const Skin& k : kSkins) {
      const MonsterConfigTable::Entry* e = c_.monsters.Find(k.body, k.skin);
      const std::string field = std::string(k.body) + " skin " + std::to_string(k.skin);
      if (!e) {
        Fail(kMonsterFile, 0, field, "has no speed table");
      } else if (e->config.dataList.empty()) {
        Fail(kMonsterFile, 0, field, "dataList is empty");
      } else if (e->kind != k.kind) {
        Fail(kMonsterFile, 0, field, "kind \"" + e->kind + "\" is not " + k.kind);
      }
    }
    std::set<std::string> names;
    // Tables are measured against the number of level records, so adding a level calls for a new
    // record in each table.
    const int levels = static_cast<int>(c_.levels.ListData.size());
    for (const MonsterConfigTable::Entry& e : c_.monsters.configs) {
      if (!names.insert(e.name).second) Fail(kMonsterFile, 0, e.name, "is listed twice");
      std::vector<int> indices;
      for (const MonsterConfig::Data& r : e.config.dataList) {
        indices.push_back(r.LevelIndex);
        if (r.Speed_Normal < 0.0f || r.Speed_Boost < 0.0f)
          Fail(kMonsterFile, 0, e.name, "level " + std::to_string(r.LevelIndex) + " has a negative speed");
      }
      // Sorting makes the order in the file irrelevant. The list must then read 1, 2, 3 and so on,
      // which catches repeats and gaps alike: with three levels, 1, 2, 2 fails at its third entry.
      std::sort(indices.begin(), indices.end());
      bool oneEach = static_cast<int>(indices.size()) == levels;
      for (size_t i = 0; oneEach && i < indices.size(); ++i) oneEach = indices[i] == static_cast<int>(i) + 1;
      // An empty list is passed over here, as the loop over the skins reports it.
      if (!e.config.dataList.empty() && !oneEach)
        Fail(kMonsterFile, 0, e.name, "needs one record per level 1 to " + std::to_string(levels));
    }
  }

  const ContentSet& c_;
  const ContentValidationOptions& o_;
  std::vector<ContentProblem> problems_;
  // Filled once by CheckRoomFile. The level checks keep pointers to its elements, so it must not
  // grow or be replaced while they run.
  std::vector<Data_Room> rooms_;
  bool roomsOk_ = false;
  // Gathered over the level records for the rules of the whole set.
  std::vector<int> times_;
  // Puzzler types seen on any level, NONE included; CheckLevelSet looks up the two lock kinds in
  // it.
  std::set<PUZZLER_TYPE> cageKinds_;
  std::map<std::pair<MINIGAME_TYPE, DifficultLevel>, int> firstUse_;  ///< first level dealing each board
};

// Folds a missing and a refused file into one false and drops the reader's explanation; the caller
// words its own message.
bool ReadText(const std::string& path, std::string& out) {
  std::string error;
  return engine::ReadRegularFile(path, engine::FileLimits::kContent, "content file", out, error) ==
         engine::ReadStatus::Ok;
}

}  // namespace

// Loads the files independently, so one bad file does not hide problems in the next, and the parts
// that did load are filled in. Returns true when this call added no problem; entries already in
// the list do not count against it.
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

// Runs the rules on the loaded data first and then, if a directory is known, the checks that open
// files on disk. Content put together in memory with an empty directory therefore skips the
// services and sound checks.
std::vector<ContentProblem> ValidateContent(const ContentSet& content,
                                            const ContentValidationOptions& options) {
  std::vector<ContentProblem> problems = Checker(content, options).Run();
  CheckMonsterSpeeds(content.monsters, problems);
  if (!content.directory.empty()) CheckServiceAndSoundFiles(content.directory, problems);
  return problems;
}
