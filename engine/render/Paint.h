// The procedural painter: anti-aliased signed-distance shapes, tileable value noise and colour
// helpers, for textures painted in code. Painting uses top-down pixel coordinates (y = 0 at the
// top), converted to the bottom-up Image rows on write. Everything here is a pure function of
// its arguments, so painters may run on worker threads.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace engine::paint {

inline float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }
/// Hue in degrees, saturation and value in [0, 1].
glm::vec3 Hsv(float hDegrees, float s, float v);
inline glm::vec4 Rgba(glm::vec3 c, float a = 1.0f) { return {c, a}; }

/// A hash of a lattice point in [0, 1).
float Hash(int x, int y, int seed);
/// Value noise on a lattice that repeats every `period` cells (a power of two).
float ValueNoise(glm::vec2 p, int period, int seed);
/// Fractal noise in [0, 1]; uv in [0, 1) maps to one full period, so it tiles.
float Fbm(glm::vec2 uv, int basePeriod, int octaves, int seed);

// Signed distances in pixels: negative inside.
float SdCircle(glm::vec2 p, glm::vec2 c, float r);
float SdBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius = 0.0f);
float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r);
float SdEllipseApprox(glm::vec2 p, glm::vec2 c, glm::vec2 radii);

/// Exact distance to a simple polygon (convex or not).
template <size_t N>
float SdPolygon(glm::vec2 p, const glm::vec2 (&v)[N]) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    glm::vec2 e = v[j] - v[i];
    glm::vec2 w = p - v[i];
    glm::vec2 b = w - e * Saturate(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

/// Paints into one image.
class Painter {
 public:
  explicit Painter(Image& img) : img_(img) {}

  /// Source-over blend of a straight-alpha colour with coverage `cov`.
  void Blend(int x, int y, glm::vec4 c, float cov);

  /// Fills the shape sdf(p) <= 0 inside the pixel box [lo, hi), anti-aliased over `aa` pixels.
  template <typename F>
  void Fill(glm::vec2 lo, glm::vec2 hi, F&& sdf, glm::vec4 color, float aa = 1.0f) {
    ForEach(lo, hi, [&](int x, int y, glm::vec2 p) { Blend(x, y, color, Saturate(0.5f - sdf(p) / aa)); });
  }

  /// Soft glow outside the shape: coverage falls off exponentially with distance.
  template <typename F>
  void Glow(glm::vec2 lo, glm::vec2 hi, F&& sdf, glm::vec4 color, float falloff) {
    ForEach(lo, hi, [&](int x, int y, glm::vec2 p) {
      float d = std::max(sdf(p), 0.0f);
      Blend(x, y, color, std::exp(-d / falloff));
    });
  }

  /// A soft glow around the shape and the shape itself on top, from one distance per pixel.
  template <typename F>
  void GlowAndFill(glm::vec2 lo, glm::vec2 hi, F&& sdf, glm::vec4 glow, float falloff, glm::vec4 fill) {
    // Past this distance the glow adds less than one step of 8-bit colour.
    const float reach = falloff * std::log(std::max(glow.a * 255.0f, 1.0f));
    ForEach(lo, hi, [&](int x, int y, glm::vec2 p) {
      const float d = sdf(p);
      if (d > reach) return;
      Blend(x, y, glow, std::exp(-std::max(d, 0.0f) / falloff));
      Blend(x, y, fill, Saturate(0.5f - d));
    });
  }

  /// Writes shade(p) as an opaque-or-not colour over every pixel of the box.
  template <typename F>
  void Shade(glm::vec2 lo, glm::vec2 hi, F&& shade) {
    ForEach(lo, hi, [&](int x, int y, glm::vec2 p) {
      glm::vec4 c = shade(p);
      if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
      img_.Set(x, img_.height - 1 - y,
               glm::u8vec4(glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + glm::vec4(0.5f)));
    });
  }

  int width() const { return img_.width; }
  int height() const { return img_.height; }

 private:
  template <typename F>
  void ForEach(glm::vec2 lo, glm::vec2 hi, F&& fn) {
    int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    int x1 = std::min(img_.width, static_cast<int>(std::ceil(hi.x)));
    int y1 = std::min(img_.height, static_cast<int>(std::ceil(hi.y)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        fn(x, y, glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
  }
  Image& img_;
};

/// One seven-segment digit (0..9) in a box with top-left `o` and size `size`.
void DrawDigit(Painter& pt, int digit, glm::vec2 o, glm::vec2 size, glm::vec4 color);

}  // namespace engine::paint
