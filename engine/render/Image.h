// RGBA8 images in memory: procedural textures, font atlases and screenshots; PNG writing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Tightly packed RGBA8 pixels. Row 0 is the BOTTOM row (texture v = 0), the order OpenGL uploads
/// and reads back; WritePng flips so files look upright.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel (x, y) with y counted from the bottom. No bounds check.
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  glm::u8vec4 Get(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 c);
  /// Nearest texel at uv with REPEAT wrapping, as a sampler would read it.
  glm::u8vec4 SampleRepeat(glm::vec2 uv) const;
};

/// The next mip level down: half the size in each direction (at least 1), every texel the rounded
/// average of the 2x2 texels above it (the last row or column of an odd size is left out), the box
/// filter GPUs use to generate mipmaps. Channels are averaged as stored (straight alpha). Empty
/// when `image` is empty or its pixels do not match its size.
Image HalfSize(const Image& image);
/// Mip levels 1..n of `image`, each HalfSize of the one before, down to 1x1. Empty for a 1x1
/// image, and for an empty one or one whose pixels do not match its size.
std::vector<Image> MakeMipChain(const Image& image);

/// True when every pixel is within `tolerance` (per channel) of the first one: nothing was drawn.
bool IsBlank(const Image& image, int tolerance = 2);

/// Writes `image` as PNG (upright). Returns false and fills `error` when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace engine
