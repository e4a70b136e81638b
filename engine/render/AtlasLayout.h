// Where the looks sit inside the item texture atlases, and which look a uv offset selects.
//
// Tesseract atlas: a 6x6 grid. Look k = 6*i + j sits in column i (u from i/6) and in the row whose
// bottom edge is v = (5 - j)/6, so offset (u_i, v_j) = (0.167*i, 0.835 - 0.167*j) with tiling 1/6
// shows look k. The offsets run up to 0.002 past a cell edge; each cell carries a dark frame wider
// than that, so the overrun only ever shows frame.
//
// Food box and fuse atlases: three looks for the offsets (0,0), (-0.23,0), (-0.46,0), with the
// mesh's uv tiling (0.23, 1). A mesh u range [0,1] then samples [offset, offset + 0.23], which with
// REPEAT wrapping is [0, 0.23] for the first look, [0.77, 1.0] for the second and [0.54, 0.77] for
// the third. The band [0.23, 0.54] is never sampled (it holds plain filler).
#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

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

/// Texture scale the tesseract mesh uses with its offsets.
inline constexpr glm::vec2 kTesseractAtlasTiling{1.0f / 6.0f, 1.0f / 6.0f};
/// Texture scale the food box and fuse meshes use with their offsets.
inline constexpr glm::vec2 kItemAtlasTiling{0.23f, 1.0f};

AtlasLayout TesseractAtlasLayout();
/// Shared by the food box and the fuse atlases.
AtlasLayout ItemAtlasLayout();

/// The look a mesh with uv in [0,1]^2 shows when drawn with `tiling` and `offset` under REPEAT
/// wrapping: the index of the one cell that holds the whole sampled rectangle (allowing the
/// layout's frame as slack), or -1 when the rectangle spans several cells or none.
int AtlasCellForOffset(const AtlasLayout& layout, glm::vec2 offset, glm::vec2 tiling);

}  // namespace engine
