// The map's top-down painter: a small rasteriser over the map definition's floors, walls and doors.
#include "src/ui/MapPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "src/world/MapDefinition.h"

namespace game {

// A software painter that blends shapes into an RGBA byte buffer and hands it out as an image.
// World positions pass through ToPixel, shapes break down into FillRect or single pixels, and all
// of them end in Blend, which does the clipping, so callers may draw partly outside the picture.
// Drawing order matters, since later shapes cover earlier ones. PaintMinimapPlan runs the whole
// path: set up a canvas, draw the plan, convert it.
MapCanvas::MapCanvas(int width, int height, glm::vec2 worldLeftTop, float pixelsPerMetre, MapColor background)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      leftTop_(worldLeftTop),
      scale_(pixelsPerMetre),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
  // Written directly, not through Blend, so the background's own alpha is kept.
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    for (int k = 0; k < 4; ++k) pixels_[i + static_cast<size_t>(k)] = background[k];
  }
}

// Defined here because the header only forward-declares FontAtlas, and unique_ptr needs the
// complete type to delete it.
MapCanvas::~MapCanvas() = default;

engine::Image MapCanvas::ToImage() const {
  engine::Image img(width_, height_);
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // Image row 0 takes the canvas's last row, which flips the picture vertically.
    const uint8_t* src = &pixels_[static_cast<size_t>(height_ - 1 - y) * row];
    std::copy(src, src + row, img.At(0, y));
  }
  return img;
}

// Height is ignored and z is flipped, since pixel rows grow downwards. With left-top (-20, 20) and
// 12.8 pixels per metre, world (0, 0, 10) becomes pixel (256, 128). The result is not clamped.
glm::vec2 MapCanvas::ToPixel(const glm::vec3& p) const {
  return {(p.x - leftTop_.x) * scale_, (leftTop_.y - p.z) * scale_};
}

void MapCanvas::Blend(int x, int y, MapColor c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  const int a = c.a;
  // Integer mix by source alpha: 200 over 100 at alpha 128 gives (25600 + 12700) / 255 = 150. The
  // pixel's own alpha only ever rises, to the larger of the two.
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((c[i] * a + p[i] * (255 - a)) / 255);
  p[3] = static_cast<uint8_t>(std::max<int>(p[3], a));
}

// x1 and y1 are exclusive, and an empty or reversed range paints nothing. Clamping here spares the
// loops from walking pixels that Blend would drop.
void MapCanvas::FillRect(int x0, int y0, int x1, int y1, MapColor c) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, c);
  }
}

void MapCanvas::FillBox(const glm::vec3& min, const glm::vec3& max, MapColor c) {
  // The top-left pixel corner comes from min.x but max.z, because larger z lies higher in the
  // picture.
  const glm::vec2 a = ToPixel({min.x, 0, max.z});
  const glm::vec2 b = ToPixel({max.x, 0, min.z});
  const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
  // Rounding outwards keeps partly covered pixels. A box with both edges at exactly 10.0 would
  // still be empty, so the end is pushed to 11.
  const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil(b.x)));
  const int y1 = std::max(y0 + 1, static_cast<int>(std::ceil(b.y)));
  FillRect(x0, y0, x1, y1, c);
}

void MapCanvas::OutlineBox(const glm::vec3& min, const glm::vec3& max, MapColor c, int thickness) {
  const glm::vec2 a = ToPixel({min.x, 0, max.z});
  const glm::vec2 b = ToPixel({max.x, 0, min.z});
  const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y), x1 = static_cast<int>(b.x),
            y1 = static_cast<int>(b.y);
  // The four bands lie inside the box edges, so a thicker outline grows inwards.
  FillRect(x0, y0, x1, y0 + thickness, c);
  FillRect(x0, y1 - thickness, x1, y1, c);
  FillRect(x0, y0, x0 + thickness, y1, c);
  FillRect(x1 - thickness, y0, x1, y1, c);
}

// The centre is cut to a whole pixel and offsets are tested against the radius: 1.5 covers a 3 x 3
// block, as 1 + 1 is within 2.25 but 2 * 2 is not.
void MapCanvas::Disc(glm::vec2 centre, float radius, MapColor c) {
  const int r = static_cast<int>(std::ceil(radius));
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      if (static_cast<float>(dx * dx + dy * dy) <= radius * radius) {
        Blend(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy, c);
      }
    }
  }
}

void MapCanvas::Ring(glm::vec2 centre, float radius, MapColor c) {
  // One pixel more than the radius, because the band tested below reaches 0.75 beyond it.
  const int r = static_cast<int>(std::ceil(radius)) + 1;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (std::fabs(d - radius) <= 0.75f)
        Blend(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy, c);
    }
  }
}

void MapCanvas::Square(glm::vec2 centre, int half, MapColor c) {
  const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
  // The extra 1 offsets the exclusive end: half 2 paints 5 x 5 pixels around the centre.
  FillRect(x - half, y - half, x + half + 1, y + half + 1, c);
}

void MapCanvas::Diamond(glm::vec2 centre, int half, MapColor c) {
  const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
  for (int dy = -half; dy <= half; ++dy) {
    // Rows narrow with distance from the middle: half 2 gives widths 1, 3, 5, 3, 1.
    const int w = half - std::abs(dy);
    for (int dx = -w; dx <= w; ++dx) Blend(x + dx, y + dy, c);
  }
}

void MapCanvas::Line(glm::vec2 a, glm::vec2 b, MapColor c, float width) {
  const float len = glm::length(b - a);
  // Two steps per pixel of length leave no gaps, so a 10 pixel line takes 21 samples. At least one
  // step avoids dividing by zero when both ends coincide. Neighbouring samples can hit the same
  // pixel, so a translucent colour builds up along the line.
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

void MapCanvas::Cross(glm::vec2 centre, float half, MapColor c, float width) {
  Line(centre + glm::vec2(-half, -half), centre + glm::vec2(half, half), c, width);
  Line(centre + glm::vec2(-half, half), centre + glm::vec2(half, -half), c, width);
}

void MapCanvas::Text(const std::string& text, glm::vec2 at, float size, MapColor c, bool centred) {
  if (!fontTried_) {
    // Set before loading, so a failed load is warned about once per canvas and not retried for
    // each label.
    fontTried_ = true;
    font_ = std::make_unique<engine::FontAtlas>();
    std::string error;
    if (!font_->LoadDefault(&error)) engine::Log::Warning("map picture: no labels (" + error + ")");
  }
  if (!font_ || !font_->loaded()) return;
  engine::TextLayout layout;
  layout.pixelSize = size;
  layout.boxMin = at;
  layout.boxMax = at + glm::vec2(1000.0f, size * 2.0f);
  if (centred) {
    const glm::vec2 m = font_->MeasureText(text, size);
    layout.boxMin = at - m * 0.5f;
    layout.boxMax = layout.boxMin + glm::vec2(1000.0f, size * 2.0f);
  }
  std::vector<engine::TextLine> lines;
  std::vector<engine::GlyphQuad> quads;
  font_->Layout(text, layout, lines, quads);
  const engine::Image& atlas = font_->image();
  for (const engine::GlyphQuad& q : quads) {
    const int x0 = static_cast<int>(std::floor(q.min.x)), x1 = static_cast<int>(std::ceil(q.max.x));
    const int y0 = static_cast<int>(std::floor(q.min.y)), y1 = static_cast<int>(std::ceil(q.max.y));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Samples at the pixel's centre, hence the 0.5: in a quad starting at 10 and 8 wide, pixel
        // 10 reads 1/16 of the way across the glyph.
        const float u = q.uvMin.x + (q.uvMax.x - q.uvMin.x) *
                                        ((static_cast<float>(x) + 0.5f - q.min.x) / (q.max.x - q.min.x));
        // Picture rows grow down while the atlas v grows up: the quad's top is uvMax.y.
        const float v = q.uvMax.y + (q.uvMin.y - q.uvMax.y) *
                                        ((static_cast<float>(y) + 0.5f - q.min.y) / (q.max.y - q.min.y));
        // Bounds were rounded outwards, so edge samples can fall outside the glyph's uv range; the
        // clamp keeps the lookup inside the atlas.
        const int tx = std::clamp(static_cast<int>(u * static_cast<float>(atlas.width)), 0, atlas.width - 1);
        const int ty =
            std::clamp(static_cast<int>(v * static_cast<float>(atlas.height)), 0, atlas.height - 1);
        // The atlas alpha is the glyph's coverage. It scales the text colour's alpha, which gives
        // soft edges.
        const uint8_t coverage = atlas.At(tx, ty)[3];
        if (coverage) Blend(x, y, MapColor(c.r, c.g, c.b, static_cast<uint8_t>(c.a * coverage / 255)));
      }
    }
  }
}

void DrawMapPlan(MapCanvas& c, const MapDefinition& map, const MapPlanColors& colors) {
  // Painted from the bottom up: rooms over corridors, walls over both, and doors last so that they
  // stay visible where they overlap a wall.
  for (const MapFloor& f : map.corridors) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, colors.corridorFloor);
  for (const MapFloor& f : map.rooms) c.FillBox({f.x0, 0, f.z0}, {f.x1, 0, f.z1}, colors.roomFloor);
  for (const MapWall& w : map.walls) {
    if (w.kind == "wall") c.FillBox(w.box.min, w.box.max, colors.wall);
  }
  for (const MapDoor& d : map.doors) c.FillBox(d.opening.min, d.opening.max, colors.door);
}

engine::Image PaintMinimapPlan(const MapDefinition& map, glm::vec2 worldMin, float worldSize, int pixels) {
  pixels = std::max(1, pixels);
  // A world size of zero or less falls back to one pixel per metre instead of dividing by it.
  const float scale = worldSize > 0.0f ? static_cast<float>(pixels) / worldSize : 1.0f;
  // Lighter floors than the tool's, on a dark ground: the rooms read at a glance on a phone.
  MapPlanColors colors;
  colors.background = {16, 19, 26, 255};
  colors.corridorFloor = {70, 78, 92, 255};
  colors.roomFloor = {112, 122, 140, 255};
  colors.wall = {226, 230, 238, 255};
  colors.door = {236, 168, 72, 255};
  // The canvas wants the top-left corner, which is the largest z: worldMin (-20, -20) with size 40
  // gives (-20, 20). No text is drawn on it, so no font is loaded.
  MapCanvas canvas(pixels, pixels, {worldMin.x, worldMin.y + worldSize}, scale, colors.background);
  DrawMapPlan(canvas, map, colors);
  return canvas.ToImage();
}

}  // namespace game
