// Paints the map seen from above: the plan the minimap shows, and the dev tool's annotated picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

struct MapDefinition;

namespace engine {
class FontAtlas;
}

namespace game {

using MapColor = glm::u8vec4;

/// The plan's colours: floors, walls and doorways.
struct MapPlanColors {
  MapColor background{18, 20, 26, 255};
  MapColor roomFloor{92, 100, 116, 255};
  MapColor corridorFloor{62, 68, 80, 255};
  MapColor wall{10, 10, 12, 255};
  MapColor door{176, 122, 62, 255};
};

/// A top-down RGBA picture of a world rectangle, north (+z) up and east (+x) right. Rows are
/// kept top row first while drawing; ToImage hands them over bottom row first, as textures want.
class MapCanvas {
 public:
  /// `width` x `height` pixels; world (left, top) = (x, z) lands on the top-left pixel corner.
  MapCanvas(int width, int height, glm::vec2 worldLeftTop, float pixelsPerMetre, MapColor background);
  ~MapCanvas();
  MapCanvas(const MapCanvas&) = delete;
  MapCanvas& operator=(const MapCanvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  float pixelsPerMetre() const { return scale_; }
  /// Top row first.
  const uint8_t* data() const { return pixels_.data(); }
  /// The picture as a texture image (bottom row first).
  engine::Image ToImage() const;

  glm::vec2 ToPixel(const glm::vec3& p) const;
  void Blend(int x, int y, MapColor c);
  void FillRect(int x0, int y0, int x1, int y1, MapColor c);
  /// A world box seen from above, at least one pixel thick.
  void FillBox(const glm::vec3& min, const glm::vec3& max, MapColor c);
  void OutlineBox(const glm::vec3& min, const glm::vec3& max, MapColor c, int thickness = 1);
  void Disc(glm::vec2 centre, float radius, MapColor c);
  void Ring(glm::vec2 centre, float radius, MapColor c);
  void Square(glm::vec2 centre, int half, MapColor c);
  void Diamond(glm::vec2 centre, int half, MapColor c);
  void Line(glm::vec2 a, glm::vec2 b, MapColor c, float width = 1.0f);
  void Cross(glm::vec2 centre, float half, MapColor c, float width);
  /// Text with its top-left corner at `at`; `centred` centres it on `at` instead. The font is
  /// loaded at the first text (pictures without labels never read it); without one nothing shows.
  void Text(const std::string& text, glm::vec2 at, float size, MapColor c, bool centred = false);

 private:
  int width_, height_;
  glm::vec2 leftTop_;
  float scale_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<engine::FontAtlas> font_;
  bool fontTried_ = false;
};

/// The plan of the map, the very geometry the world is built from: corridor and room floors,
/// walls (not the lintels and headers above openings, which from above would close them) and
/// the doorways.
void DrawMapPlan(MapCanvas& canvas, const MapDefinition& map, const MapPlanColors& colors = {});

/// The minimap's picture: the plan of `map` over the square of world x from worldMin.x and z
/// from worldMin.y, `worldSize` metres a side, painted `pixels` x `pixels`. Reads nothing but
/// its arguments, so it may run on a worker thread.
engine::Image PaintMinimapPlan(const MapDefinition& map, glm::vec2 worldMin, float worldSize, int pixels);

}  // namespace game
