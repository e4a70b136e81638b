// The item texture atlases, described once: which texture, the texture scale the item's mesh
// uses, the offsets that pick its looks, and where each look is painted. The item templates, the
// painters and the checks all read these.
//
// Tesseract: a 6x6 grid. Look k = 6*i + j sits in column i (u from i/6) and in the row whose
// bottom edge is v = (5 - j)/6, so offset (0.167*i, 0.835 - 0.167*j) with tiling 1/6 shows look
// k. The offsets run up to 0.002 past a cell edge; each cell carries a dark frame wider than
// that, so the overrun only ever shows frame.
//
// Food box and fuse: three looks for the offsets (0,0), (-0.23,0), (-0.46,0) with tiling
// (0.23, 1). A mesh u range [0,1] then samples [offset, offset + 0.23], which with REPEAT wrapping
// is [0, 0.23] for the first look, [0.77, 1.0] for the second and [0.54, 0.77] for the third. The
// band [0.23, 0.54] is never sampled (it holds plain filler).
#pragma once
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace art {

struct AtlasRect {
  glm::vec2 min;
  glm::vec2 max;
};

struct AtlasLayout {
  /// Look index -> the uv rectangle it occupies.
  std::vector<AtlasRect> cells;
  /// Width (in uv) of the neutral frame inside every cell edge: sampling that far outside a cell
  /// still shows only its neighbour's frame.
  float frame = 0.0f;
};

/// One textured item kind's atlas.
struct ItemAtlas {
  const char* texture;               ///< name in the texture library
  glm::vec2 tiling;                  ///< texture scale of the item's mesh
  std::span<const glm::vec2> looks;  ///< the offsets the item picks from (look k = looks[k])
  AtlasLayout layout;                ///< where look k is painted: layout.cells[k]
};

const ItemAtlas& TesseractAtlas();
const ItemAtlas& FoodboxAtlas();
const ItemAtlas& FuseAtlas();

/// The look a mesh with uv in [0,1]^2 shows when drawn with `tiling` and `offset` under REPEAT
/// wrapping: the index of the one cell that holds the whole sampled rectangle (allowing the
/// layout's frame as slack), or -1 when the rectangle spans several cells or none.
int AtlasCellForOffset(const AtlasLayout& layout, glm::vec2 offset, glm::vec2 tiling);

}  // namespace art
