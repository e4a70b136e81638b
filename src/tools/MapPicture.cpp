// Rasterises the map seen from above into a PNG with a legend: a picture to check the content by eye.
#include "src/tools/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "src/ui/MapPainter.h"

namespace game {

namespace {

using Color = MapColor;

// Turns a MapDefinition into a PNG plan with a colour key at its right. WriteMapPicture checks the
// scale and the world bounds, sizes a canvas for the map plus the legend strip, and hands it to
// DrawMap and then DrawLegend before saving it. Both take their colours from the constants here,
// so a changed colour changes on the map and in the key together. Later strokes cover earlier
// ones, which makes the order of the drawing calls part of the result.
const Color kTransparent{0, 0, 0, 0};

const Color kBackground{18, 20, 26, 255};
const Color kRoomFloor{92, 100, 116, 255};
const Color kCorridorFloor{62, 68, 80, 255};
const Color kWall{10, 10, 12, 255};
const Color kDoor{176, 122, 62, 255};
// Alpha 70 of 255 is about 27 percent, against the full 255 of the floors it is laid over.
const Color kZone{210, 190, 90, 70};
const Color kBlocker{220, 50, 50, 255};
const Color kIron{120, 170, 220, 255};
const Color kTablet{90, 230, 230, 255};
const Color kBlueMarker{70, 120, 255, 255};
const Color kContainer{60, 200, 90, 255};
const Color kItem{250, 220, 60, 255};
const Color kBooster{230, 80, 230, 255};
const Color kPlayer{255, 255, 255, 255};
const Color kCage{255, 150, 40, 255};
const Color kCircuit{255, 110, 20, 255};
const Color kWaiting{0, 255, 200, 255};
const Color kFixed{170, 255, 170, 255};
const Color kText{240, 240, 240, 255};
const Color kRoomId{255, 255, 255, 230};

// The legend sits in a strip to the right of the map.
constexpr int kLegendWidth = 260;

// Paints from the ground up: floors, zones, walls and doors, markers, circuit, fixed points, and
// the room ids last so that no marker hides them.
void DrawMap(MapCanvas& c, const MapDefinition& map) {
  // Pixels per metre, measured between two projected points one metre apart in x, so it follows
  // the canvas's own mapping.
  const float s = static_cast<float>(c.ToPixel({1, 0, 0}).x - c.ToPixel({0, 0, 0}).x);
  // Labels stay readable on small pictures.
  const float small = std::max(12.0f, 1.1f * s);
  // Door zones lie on the floors and under the walls and doorways.
  for (const MapFloor& f : map.corridors) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, kCorridorFloor);
  // Rooms are painted after corridors, so the room colour wins where the two overlap.
  for (const MapFloor& f : map.rooms) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, kRoomFloor);
  for (const MapDoor& d : map.doors) {
    c.FillBox(d.zoneDownside.min, d.zoneDownside.max, kZone);
    c.FillBox(d.zoneUpside.min, d.zoneUpside.max, kZone);
  }
  // The floors and the zones on them are already painted, so the plan gets alpha 0 for both floor
  // colours and adds just the walls and doors.
  MapPlanColors plan;
  plan.roomFloor = plan.corridorFloor = kTransparent;
  plan.wall = kWall;
  plan.door = kDoor;
  DrawMapPlan(c, map, plan);
  for (const MapDoorBlocker& b : map.doorBlockers) {
    const MapDoor* d = map.FindDoor(b.door);
    // A blocker whose door is not in the map is still marked, at the centre of its own box.
    const glm::vec3 at = d ? d->position : b.box.center();
    c.Cross(c.ToPixel(at), 0.45f * s, kBlocker, 1.5f);
  }
  for (const MapIronDoor& iron : map.ironDoors) {
    // Without a matching door the outline and the id are skipped, but the tablet below is still
    // drawn.
    if (const MapDoor* d = map.FindDoor(iron.DoorIndex)) {
      // Grown by 0.25 m on each side in x and z so the frame stands clear of the door; y does not
      // matter from above.
      c.OutlineBox(d->opening.min - glm::vec3(0.25f, 0, 0.25f), d->opening.max + glm::vec3(0.25f, 0, 0.25f),
                   kIron, 2);
      // Picture y grows downwards, so a negative offset puts the id above the door: at 20 pixels
      // per metre it is -24 - 11 = -35 pixels.
      c.Text(std::to_string(iron.id), c.ToPixel(d->position) + glm::vec2(0.0f, -1.2f * s - small * 0.5f),
             small, kIron, true);
    }
    c.Square(c.ToPixel(iron.tablet.position), std::max(2, static_cast<int>(0.3f * s)), kTablet);
  }

  // Marker radius of 0.35 m, but at least 2 pixels: 7 at 20 pixels per metre, and 2 instead of 1.4
  // at 4.
  const float r = std::max(2.0f, 0.35f * s);
  for (const MapFloor& room : map.rooms) {
    const MapMarkers& m = room.markers;
    for (const glm::vec3& p : m.ListContainerPos) c.Square(c.ToPixel(p), static_cast<int>(r), kContainer);
    for (const glm::vec3& p : m.ListCageControllerPos) c.Ring(c.ToPixel(p), r * 1.4f, kCage);
    for (const glm::vec3& p : m.ListBluePos) c.Disc(c.ToPixel(p), r, kBlueMarker);
    for (const glm::vec3& p : m.ListDropItemPos) c.Disc(c.ToPixel(p), r * 0.6f, kItem);
    for (const glm::vec3& p : m.ListBoosterInGamePos) c.Diamond(c.ToPixel(p), static_cast<int>(r), kBooster);
    for (const MapPose& p : m.ListPlayerPos) {
      const glm::vec2 at = c.ToPixel(p.position);
      // The angle is stored in degrees. Yaw 90 gives the direction (1, 0), which is +x.
      const float yaw = glm::radians(p.euler.y);
      // Facing: yaw 0 looks along +z, which is up in the picture.
      const glm::vec2 dir(std::sin(yaw), -std::cos(yaw));
      c.Disc(at, r, kPlayer);
      // Three radii long, so two of them stick out beyond the disc and show the facing.
      c.Line(at, at + dir * (r * 3.0f), kPlayer, 1.5f);
    }
  }

  // Written as i + 1 < size because size - 1 would wrap round for an empty circuit. The lines come
  // first so that the discs cover their joints.
  for (size_t i = 0; i + 1 < map.orangeCircuit.size(); ++i) {
    c.Line(c.ToPixel(map.orangeCircuit[i]), c.ToPixel(map.orangeCircuit[i + 1]), kCircuit, 2.0f);
  }
  for (size_t i = 0; i < map.orangeCircuit.size(); ++i) {
    const glm::vec2 at = c.ToPixel(map.orangeCircuit[i]);
    c.Disc(at, r * 1.1f, kCircuit);
    // The last point gets a disc but no number: a circuit of five points is labelled 0 to 3.
    if (i + 1 < map.orangeCircuit.size())
      c.Text(std::to_string(i), at + glm::vec2(r * 1.5f, -r - small * 0.5f), small, kCircuit);
  }

  // The frame has a fixed size of 2.6 by 2.4 m around the cage's position; it is not read from the
  // map.
  c.OutlineBox(map.blueCage.position - glm::vec3(1.3f, 0, 1.2f),
               map.blueCage.position + glm::vec3(1.3f, 0, 1.2f), kBlueMarker, 2);
  c.Text("cage", c.ToPixel(map.blueCage.position) + glm::vec2(0, 1.6f * s + small * 0.5f), small, kBlueMarker,
         true);
  c.FillBox(map.foodOrangeTrigger.min, map.foodOrangeTrigger.max, kCircuit);
  c.Text("food", c.ToPixel(map.foodOrangeMachine.position) + glm::vec2(0, 1.3f * s + small * 0.5f), small,
         kCircuit, true);

  for (const MapFixedPoint& f : map.fixedPoints) {
    // Skipped here because it gets its own larger mark below; both places must use the same name.
    if (f.name == "Vec3_WaitingPos") continue;
    c.Cross(c.ToPixel(f.position), r, kFixed, 1.0f);
  }
  if (const MapFixedPoint* w = map.FindFixedPoint("Vec3_WaitingPos")) {
    const glm::vec2 at = c.ToPixel(w->position);
    c.Cross(at, r * 1.6f, kWaiting, 2.0f);
    c.Ring(at, r * 2.0f, kWaiting);
    c.Text("waiting", at + glm::vec2(0, r * 2.0f + small * 0.7f), small, kWaiting, true);
  }

  for (const MapFloor& room : map.rooms) {
    // The id sits at the middle of the floor rectangle and scales with the map, without the 12
    // pixel minimum of the other labels.
    c.Text(std::to_string(room.roomId),
           c.ToPixel({(room.x0 + room.x1) * 0.5f, 0, (room.z0 + room.z1) * 0.5f}), 2.4f * s, kRoomId, true);
  }
}

// Starts 16 pixels right of the map. Rows are 26 pixels apart from y 60, so the last of the 17
// begins at 60 + 16 * 26 = 476. A new entry needs another 26 pixels of height, and the height
// comes from the map alone.
void DrawLegend(MapCanvas& c, int mapWidth) {
  const float x = static_cast<float>(mapWidth + 16);
  float y = 20.0f;
  c.Text("Hushbox map", {x, y}, 22.0f, kText);
  y += 40.0f;
  struct Entry {
    const char* label;
    Color color;
    int shape;  // 0 disc, 1 square, 2 ring, 3 diamond, 4 cross, 5 bar, 6 outline
  };
  // The shape numbers are set by hand: when DrawMap marks something with another shape, its entry
  // here has to change too.
  const Entry entries[] = {{"room (id)", kRoomFloor, 1},
                           {"corridor", kCorridorFloor, 1},
                           {"wall", kWall, 5},
                           {"door", kDoor, 5},
                           {"door zone", kZone, 1},
                           {"blocker", kBlocker, 4},
                           {"iron door (room id)", kIron, 6},
                           {"terminal", kTablet, 1},
                           {"ListBluePos", kBlueMarker, 0},
                           {"ListContainerPos", kContainer, 1},
                           {"ListDropItemPos", kItem, 0},
                           {"ListBoosterInGamePos", kBooster, 3},
                           {"ListPlayerPos (facing)", kPlayer, 0},
                           {"ListCageControllerPos", kCage, 2},
                           {"Orange circuit", kCircuit, 5},
                           {"waiting position", kWaiting, 4},
                           {"fixed point", kFixed, 4}};
  for (const Entry& e : entries) {
    const glm::vec2 at(x + 8.0f, y + 8.0f);
    switch (e.shape) {
      case 0:
        c.Disc(at, 5.0f, e.color);
        break;
      case 1:
        c.Square(at, 6, e.color);
        break;
      case 2:
        c.Ring(at, 6.0f, e.color);
        break;
      case 3:
        c.Diamond(at, 6, e.color);
        break;
      case 4:
        c.Cross(at, 6.0f, e.color, 2.0f);
        break;
      case 5:
        c.FillRect(static_cast<int>(at.x) - 8, static_cast<int>(at.y) - 2, static_cast<int>(at.x) + 8,
                   static_cast<int>(at.y) + 3, e.color);
        break;
      // An outline is hinted at by a top and a bottom strip without sides. A shape number above 5
      // would land here as well.
      default:
        c.FillRect(static_cast<int>(at.x) - 7, static_cast<int>(at.y) - 7, static_cast<int>(at.x) + 7,
                   static_cast<int>(at.y) - 5, e.color);
        c.FillRect(static_cast<int>(at.x) - 7, static_cast<int>(at.y) + 5, static_cast<int>(at.x) + 7,
                   static_cast<int>(at.y) + 7, e.color);
        break;
    }
    c.Text(e.label, {x + 26.0f, y}, 15.0f, kText);
    y += 26.0f;
  }
}

}  // namespace

bool WriteMapPicture(const MapDefinition& map, const std::string& path, int pixelsPerMetre,
                     std::string& error) {
  // Both checks come before the canvas is made, since a scale below 1 or an empty or reversed area
  // gives it no usable size.
  if (pixelsPerMetre < 1) {
    error = "the scale must be at least 1 pixel per metre";
    return false;
  }
  if (map.worldMaxX <= map.worldMinX || map.worldMaxZ <= map.worldMinZ) {
    error = "the map's world area is empty";
    return false;
  }
  const float scale = static_cast<float>(pixelsPerMetre);
  // Rounded up so that a part of a pixel at the edge is kept: 40.25 m at 10 pixels per metre gives
  // 403, not 402.
  const int mapWidth = static_cast<int>(std::ceil((map.worldMaxX - map.worldMinX) * scale));
  const int height = static_cast<int>(std::ceil((map.worldMaxZ - map.worldMinZ) * scale));
  // The origin is the smallest x and the largest z, the top left corner, because z grows upwards
  // in the picture.
  MapCanvas canvas(mapWidth + kLegendWidth, height, {map.worldMinX, map.worldMaxZ}, scale, kBackground);
  DrawMap(canvas, map);
  DrawLegend(canvas, mapWidth);
  std::string writeError;
  if (!engine::WritePng(path, canvas.ToImage(), &writeError)) {
    // The caller gets a message even when the PNG writer gives no reason.
    error = writeError.empty() ? "cannot write " + path : writeError;
    return false;
  }
  return true;
}

}  // namespace game
