// Rasterises the map seen from above into a PNG with a legend: a picture to check the content by eye.
#include "src/tools/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace game {

namespace {

using Color = glm::u8vec4;

const Color kBackground{18, 20, 26, 255};
const Color kRoomFloor{92, 100, 116, 255};
const Color kCorridorFloor{62, 68, 80, 255};
const Color kWall{10, 10, 12, 255};
const Color kDoor{176, 122, 62, 255};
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

class Canvas {
 public:
  Canvas(const MapDefinition& map, int scale)
      : map_(map),
        scale_(scale),
        mapWidth_(static_cast<int>(std::ceil((map.worldMaxX - map.worldMinX) * static_cast<float>(scale)))),
        height_(static_cast<int>(std::ceil((map.worldMaxZ - map.worldMinZ) * static_cast<float>(scale)))),
        width_(mapWidth_ + kLegendWidth),
        pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    FillRect(0, 0, width_, height_, kBackground);
    std::string error;
    if (!font_.LoadDefault(&error)) engine::Log::Warning("map-picture: no labels (" + error + ")");
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int mapWidth() const { return mapWidth_; }
  const uint8_t* data() const { return pixels_.data(); }

  // North (+z) is up, east (+x) to the right.
  glm::vec2 ToPixel(const glm::vec3& p) const {
    return {(p.x - map_.worldMinX) * static_cast<float>(scale_),
            (map_.worldMaxZ - p.z) * static_cast<float>(scale_)};
  }

  void Blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    const int a = c.a;
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((c[i] * a + p[i] * (255 - a)) / 255);
    p[3] = 255;
  }

  void FillRect(int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, c);
    }
  }

  // A world box seen from above, at least one pixel thick.
  void FillBox(const glm::vec3& min, const glm::vec3& max, Color c) {
    const glm::vec2 a = ToPixel({min.x, 0, max.z});
    const glm::vec2 b = ToPixel({max.x, 0, min.z});
    int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    int x1 = std::max(x0 + 1, static_cast<int>(std::ceil(b.x)));
    int y1 = std::max(y0 + 1, static_cast<int>(std::ceil(b.y)));
    FillRect(x0, y0, x1, y1, c);
  }

  void OutlineBox(const glm::vec3& min, const glm::vec3& max, Color c, int thickness = 1) {
    const glm::vec2 a = ToPixel({min.x, 0, max.z});
    const glm::vec2 b = ToPixel({max.x, 0, min.z});
    const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y), x1 = static_cast<int>(b.x),
              y1 = static_cast<int>(b.y);
    FillRect(x0, y0, x1, y0 + thickness, c);
    FillRect(x0, y1 - thickness, x1, y1, c);
    FillRect(x0, y0, x0 + thickness, y1, c);
    FillRect(x1 - thickness, y0, x1, y1, c);
  }

  void Disc(glm::vec2 centre, float radius, Color c) {
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (static_cast<float>(dx * dx + dy * dy) <= radius * radius) {
          Blend(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy, c);
        }
      }
    }
  }

  void Ring(glm::vec2 centre, float radius, Color c) {
    const int r = static_cast<int>(std::ceil(radius)) + 1;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        if (std::fabs(d - radius) <= 0.75f)
          Blend(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy, c);
      }
    }
  }

  void Square(glm::vec2 centre, int half, Color c) {
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    FillRect(x - half, y - half, x + half + 1, y + half + 1, c);
  }

  void Diamond(glm::vec2 centre, int half, Color c) {
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    for (int dy = -half; dy <= half; ++dy) {
      const int w = half - std::abs(dy);
      for (int dx = -w; dx <= w; ++dx) Blend(x + dx, y + dy, c);
    }
  }

  void Line(glm::vec2 a, glm::vec2 b, Color c, float width = 1.0f) {
    const float len = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(len * 2.0f));
    for (int i = 0; i <= steps; ++i) {
      const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
      if (width <= 1.0f) {
        Blend(static_cast<int>(p.x), static_cast<int>(p.y), c);
      } else {
        Disc(p, width * 0.5f, c);
      }
    }
  }

  void Cross(glm::vec2 centre, float half, Color c, float width) {
    Line(centre + glm::vec2(-half, -half), centre + glm::vec2(half, half), c, width);
    Line(centre + glm::vec2(-half, half), centre + glm::vec2(half, -half), c, width);
  }

  // Text with its top-left corner at `at`; `centred` centres it on `at` instead.
  void Text(const std::string& text, glm::vec2 at, float size, Color c, bool centred = false) {
    if (!font_.loaded()) return;
    engine::TextLayout layout;
    layout.pixelSize = size;
    layout.boxMin = at;
    layout.boxMax = at + glm::vec2(1000.0f, size * 2.0f);
    if (centred) {
      const glm::vec2 m = font_.MeasureText(text, size);
      layout.boxMin = at - m * 0.5f;
      layout.boxMax = layout.boxMin + glm::vec2(1000.0f, size * 2.0f);
    }
    font_.Layout(text, layout, lines_, quads_);
    const engine::Image& atlas = font_.image();
    for (const engine::GlyphQuad& q : quads_) {
      const int x0 = static_cast<int>(std::floor(q.min.x)), x1 = static_cast<int>(std::ceil(q.max.x));
      const int y0 = static_cast<int>(std::floor(q.min.y)), y1 = static_cast<int>(std::ceil(q.max.y));
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const float u = q.uvMin.x + (q.uvMax.x - q.uvMin.x) *
                                          ((static_cast<float>(x) + 0.5f - q.min.x) / (q.max.x - q.min.x));
          // Screen y grows down while the atlas v grows up: the quad's top is uvMax.y.
          const float v = q.uvMax.y + (q.uvMin.y - q.uvMax.y) *
                                          ((static_cast<float>(y) + 0.5f - q.min.y) / (q.max.y - q.min.y));
          const int tx =
              std::clamp(static_cast<int>(u * static_cast<float>(atlas.width)), 0, atlas.width - 1);
          const int ty =
              std::clamp(static_cast<int>(v * static_cast<float>(atlas.height)), 0, atlas.height - 1);
          const uint8_t coverage = atlas.At(tx, ty)[3];
          if (coverage) Blend(x, y, Color(c.r, c.g, c.b, static_cast<uint8_t>(c.a * coverage / 255)));
        }
      }
    }
  }

 private:
  const MapDefinition& map_;
  int scale_;
  int mapWidth_, height_, width_;
  std::vector<uint8_t> pixels_;
  engine::FontAtlas font_;
  std::vector<engine::TextLine> lines_;
  std::vector<engine::GlyphQuad> quads_;
};

void DrawMap(Canvas& c, const MapDefinition& map) {
  const float s = static_cast<float>(c.ToPixel({1, 0, 0}).x - c.ToPixel({0, 0, 0}).x);
  // Labels stay readable on small pictures.
  const float small = std::max(12.0f, 1.1f * s);
  for (const MapFloor& f : map.corridors) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, kCorridorFloor);
  for (const MapFloor& f : map.rooms) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, kRoomFloor);
  for (const MapDoor& d : map.doors) {
    c.FillBox(d.zoneDownside.min, d.zoneDownside.max, kZone);
    c.FillBox(d.zoneUpside.min, d.zoneUpside.max, kZone);
  }
  // Lintels sit above doorways and headers above open joints: seen from above they would close them.
  for (const MapWall& w : map.walls) {
    if (w.kind == "wall") c.FillBox(w.box.min, w.box.max, kWall);
  }
  for (const MapDoor& d : map.doors) c.FillBox(d.opening.min, d.opening.max, kDoor);
  for (const MapDoorBlocker& b : map.doorBlockers) {
    const MapDoor* d = map.FindDoor(b.door);
    const glm::vec3 at = d ? d->position : b.box.center();
    c.Cross(c.ToPixel(at), 0.45f * s, kBlocker, 1.5f);
  }
  for (const MapIronDoor& iron : map.ironDoors) {
    if (const MapDoor* d = map.FindDoor(iron.DoorIndex)) {
      c.OutlineBox(d->opening.min - glm::vec3(0.25f, 0, 0.25f), d->opening.max + glm::vec3(0.25f, 0, 0.25f),
                   kIron, 2);
      c.Text(std::to_string(iron.id), c.ToPixel(d->position) + glm::vec2(0.0f, -1.2f * s - small * 0.5f),
             small, kIron, true);
    }
    c.Square(c.ToPixel(iron.tablet.position), std::max(2, static_cast<int>(0.3f * s)), kTablet);
  }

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
      const float yaw = glm::radians(p.euler.y);
      // Facing: yaw 0 looks along +z, which is up in the picture.
      const glm::vec2 dir(std::sin(yaw), -std::cos(yaw));
      c.Disc(at, r, kPlayer);
      c.Line(at, at + dir * (r * 3.0f), kPlayer, 1.5f);
    }
  }

  for (size_t i = 0; i + 1 < map.orangeCircuit.size(); ++i) {
    c.Line(c.ToPixel(map.orangeCircuit[i]), c.ToPixel(map.orangeCircuit[i + 1]), kCircuit, 2.0f);
  }
  for (size_t i = 0; i < map.orangeCircuit.size(); ++i) {
    const glm::vec2 at = c.ToPixel(map.orangeCircuit[i]);
    c.Disc(at, r * 1.1f, kCircuit);
    if (i + 1 < map.orangeCircuit.size())
      c.Text(std::to_string(i), at + glm::vec2(r * 1.5f, -r - small * 0.5f), small, kCircuit);
  }

  c.OutlineBox(map.blueCage.position - glm::vec3(1.3f, 0, 1.2f),
               map.blueCage.position + glm::vec3(1.3f, 0, 1.2f), kBlueMarker, 2);
  c.Text("cage", c.ToPixel(map.blueCage.position) + glm::vec2(0, 1.6f * s + small * 0.5f), small, kBlueMarker,
         true);
  c.FillBox(map.foodOrangeTrigger.min, map.foodOrangeTrigger.max, kCircuit);
  c.Text("food", c.ToPixel(map.foodOrangeMachine.position) + glm::vec2(0, 1.3f * s + small * 0.5f), small,
         kCircuit, true);

  for (const MapFixedPoint& f : map.fixedPoints) {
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
    c.Text(std::to_string(room.roomId),
           c.ToPixel({(room.x0 + room.x1) * 0.5f, 0, (room.z0 + room.z1) * 0.5f}), 2.4f * s, kRoomId, true);
  }
}

void DrawLegend(Canvas& c) {
  const float x = static_cast<float>(c.mapWidth() + 16);
  float y = 20.0f;
  c.Text("Hushbox map", {x, y}, 22.0f, kText);
  y += 40.0f;
  struct Entry {
    const char* label;
    Color color;
    int shape;  // 0 disc, 1 square, 2 ring, 3 diamond, 4 cross, 5 bar, 6 outline
  };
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
  if (pixelsPerMetre < 1) {
    error = "the scale must be at least 1 pixel per metre";
    return false;
  }
  if (map.worldMaxX <= map.worldMinX || map.worldMaxZ <= map.worldMinZ) {
    error = "the map's world area is empty";
    return false;
  }
  Canvas canvas(map, pixelsPerMetre);
  DrawMap(canvas, map);
  DrawLegend(canvas);
  if (!stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, canvas.data(), canvas.width() * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace game
