// Image helpers and PNG output through stb_image_write (implementation lives in libstb).
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <stb_image_write.h>

namespace engine {

// Fills, samples, shrinks, compares and saves RGBA8 pixel buffers. The constructor turns negative
// sizes into 0 and allocates width * height * 4 bytes, a match that HalfSize and WritePng test
// again, since the public fields can change afterwards. MakeMipChain feeds each HalfSize result
// into the next call. Get and Set go through At, so their coordinates must lie inside the image.
Image::Image(int w, int h, glm::u8vec4 fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
  pixels.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
    pixels[i + 3] = fill.a;
  }
}

glm::u8vec4 Image::Get(int x, int y) const {
  const uint8_t* p = At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 c) {
  uint8_t* p = At(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

glm::u8vec4 Image::SampleRepeat(glm::vec2 uv) const {
  if (empty()) return {0, 0, 0, 0};
  float fu = uv.x - std::floor(uv.x);
  float fv = uv.y - std::floor(uv.y);
  int x = static_cast<int>(fu * static_cast<float>(width));
  int y = static_cast<int>(fv * static_cast<float>(height));
  // A tiny negative coordinate such as -1e-9 has a fraction that rounds to 1.0f, so x would equal
  // width without this clamp.
  if (x >= width) x = width - 1;
  if (y >= height) y = height - 1;
  return Get(x, y);
}

Image HalfSize(const Image& image) {
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    return Image();
  Image out(std::max(image.width / 2, 1), std::max(image.height / 2, 1));
  // A side of length 1 stays 1: its single row or column is averaged with itself.
  const int dx = image.width > 1 ? 1 : 0, dy = image.height > 1 ? 1 : 0;
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row0 = image.At(0, y * 2);
    const uint8_t* row1 = image.At(0, y * 2 + dy);
    uint8_t* dst = out.At(0, y);
    for (int x = 0; x < out.width; ++x) {
      // Two source texels span 8 bytes: x = 3 reads from bytes 24 and 28. With dx = 0, b equals a.
      const int a = x * 8, b = a + dx * 4;
      for (int c = 0; c < 4; ++c) {
        const int sum = row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c];
        // Adding 2 rounds to nearest: a sum of 6 gives 2, not 1.
        dst[x * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

std::vector<Image> MakeMipChain(const Image& image) {
  std::vector<Image> levels;
  if (image.empty()) return levels;
  // w and h follow the level about to be halved: 5x3 gives 2x1, then 1x1, and the loop stops.
  for (int w = image.width, h = image.height; w > 1 || h > 1;
       w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
    Image next = HalfSize(levels.empty() ? image : levels.back());
    if (next.empty()) return {};  // pixels do not match the stated size
    levels.push_back(std::move(next));
  }
  return levels;
}

bool IsBlank(const Image& image, int tolerance) {
  if (image.empty()) return true;
  const uint8_t* first = image.pixels.data();
  for (size_t i = 4; i < image.pixels.size(); i += 4) {
    for (int c = 0; c < 4; ++c) {
      // The reference is the first pixel, not a neighbour, so a slow gradient fails once it drifts
      // past the tolerance.
      if (std::abs(static_cast<int>(image.pixels[i + c]) - static_cast<int>(first[c])) > tolerance)
        return false;
    }
  }
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    if (error) *error = "cannot write an empty image to " + path;
    return false;
  }
  // Rows are stored bottom-up; hand stb the last row with a negative stride to write upright.
  const int stride = image.width * 4;
  // For height 3 and stride 8 this is byte 16, and stb then steps to 8 and 0.
  const uint8_t* lastRow = image.pixels.data() + static_cast<size_t>(image.height - 1) * stride;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, lastRow, -stride)) {
    if (error) *error = "could not write PNG " + path;
    return false;
  }
  return true;
}

}  // namespace engine
