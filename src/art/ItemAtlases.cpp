// The atlas descriptions and the offset-to-look mapping (see the header for the layouts).
#include "src/art/ItemAtlases.h"

#include <cmath>

#include "src/art/GameTextures.h"
#include "src/core/Constant.h"

namespace art {
namespace {

constexpr int kTesseractGrid = 6;

AtlasLayout TesseractLayout() {
  AtlasLayout layout;
  layout.frame = 0.01f;  // 6% of a cell; the largest overrun of the offsets is 0.0017
  constexpr float step = 1.0f / static_cast<float>(kTesseractGrid);
  for (int i = 0; i < kTesseractGrid; ++i) {
    for (int j = 0; j < kTesseractGrid; ++j) {
      const float u0 = static_cast<float>(i) * step;
      const float v0 = static_cast<float>(kTesseractGrid - 1 - j) * step;
      layout.cells.push_back({{u0, v0}, {u0 + step, v0 + step}});
    }
  }
  return layout;
}

// Shared by the food box and the fuse.
AtlasLayout ThreeLookLayout() {
  AtlasLayout layout;
  layout.frame = 0.005f;
  layout.cells = {
      {{0.0f, 0.0f}, {0.23f, 1.0f}},
      {{0.77f, 0.0f}, {1.0f, 1.0f}},
      {{0.54f, 0.0f}, {0.77f, 1.0f}},
  };
  return layout;
}

constexpr glm::vec2 kThreeLookTiling{0.23f, 1.0f};

}  // namespace

const ItemAtlas& TesseractAtlas() {
  static const ItemAtlas atlas{tex::kTesseract, glm::vec2(1.0f / kTesseractGrid),
                               Constant::UVOffset_Tesseract, TesseractLayout()};
  return atlas;
}

const ItemAtlas& FoodboxAtlas() {
  static const ItemAtlas atlas{tex::kFoodbox, kThreeLookTiling, Constant::UVOffset_Food_box,
                               ThreeLookLayout()};
  return atlas;
}

const ItemAtlas& FuseAtlas() {
  static const ItemAtlas atlas{tex::kFuse, kThreeLookTiling, Constant::UVOffset_Fuse, ThreeLookLayout()};
  return atlas;
}

int AtlasCellForOffset(const AtlasLayout& layout, glm::vec2 offset, glm::vec2 tiling) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(tiling.x) ||
      !std::isfinite(tiling.y)) {
    return -1;
  }
  // REPEAT: only the fractional start matters. A negative tiling samples the same span backwards.
  glm::vec2 lo = glm::min(offset, offset + tiling);
  glm::vec2 hi = glm::max(offset, offset + tiling);
  glm::vec2 shift = glm::floor(lo);
  lo -= shift;
  hi -= shift;
  const float slack = layout.frame;
  for (size_t k = 0; k < layout.cells.size(); ++k) {
    const AtlasRect& c = layout.cells[k];
    if (lo.x >= c.min.x - slack && hi.x <= c.max.x + slack && lo.y >= c.min.y - slack &&
        hi.y <= c.max.y + slack) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

}  // namespace art
