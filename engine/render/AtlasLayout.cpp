// Atlas cell rectangles and the offset-to-look mapping (see the header for the layouts).
#include "engine/render/AtlasLayout.h"

#include <cmath>

namespace engine {

AtlasLayout TesseractAtlasLayout() {
  AtlasLayout layout;
  layout.frame = 0.01f;  // 6% of a cell; the largest overrun of the offsets is 0.0017
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      float u0 = static_cast<float>(i) / 6.0f;
      float v0 = static_cast<float>(5 - j) / 6.0f;
      layout.cells.push_back({{u0, v0}, {u0 + 1.0f / 6.0f, v0 + 1.0f / 6.0f}});
    }
  }
  return layout;
}

AtlasLayout ItemAtlasLayout() {
  AtlasLayout layout;
  layout.frame = 0.005f;
  layout.cells = {
      {{0.0f, 0.0f}, {0.23f, 1.0f}},
      {{0.77f, 0.0f}, {1.0f, 1.0f}},
      {{0.54f, 0.0f}, {0.77f, 1.0f}},
  };
  return layout;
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

}  // namespace engine
