// The painter's non-template parts: colour, noise, distances and digits.
#include "engine/render/Paint.h"

namespace engine::paint {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Colours, repeatable noise and signed distances are computed here from the arguments alone, while
// Painter::Blend composites one pixel into the image. Fbm sums octaves of ValueNoise, which
// interpolates Hash values at the lattice corners. DrawDigit describes its strokes with SdSegment
// and passes them to Fill, which calls Blend with a coverage for each pixel.
vec3 Hsv(float hDegrees, float s, float v) {
  float h = std::fmod(hDegrees, 360.0f) / 60.0f;
  // fmod keeps the sign of its input, so a hue of -60 arrives as -1 and becomes 5.
  if (h < 0) h += 6.0f;
  float c = v * s;
  float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
  vec3 rgb;
  if (h < 1)
    rgb = {c, x, 0};
  else if (h < 2)
    rgb = {x, c, 0};
  else if (h < 3)
    rgb = {0, c, x};
  else if (h < 4)
    rgb = {0, x, c};
  else if (h < 5)
    rgb = {x, 0, c};
  else
    rgb = {c, 0, x};
  return rgb + vec3(v - c);
}

float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the largest result stays below 1.
  return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

namespace {
// Periods are powers of two, so wrapping is a mask (also right for negative lattice points).
int Wrap(int v, int period) { return v & (period - 1); }
}  // namespace

float ValueNoise(vec2 p, int period, int seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const vec2 f(p.x - fx, p.y - fy);
  const vec2 u = f * f * (3.0f - 2.0f * f);
  int x0 = Wrap(static_cast<int>(fx), period), y0 = Wrap(static_cast<int>(fy), period);
  // The far corner wraps too: with period 4, cell 3 blends towards column 0, which makes the edges
  // meet.
  int x1 = Wrap(x0 + 1, period), y1 = Wrap(y0 + 1, period);
  float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed), c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
  return glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
}

float Fbm(vec2 uv, int basePeriod, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(uv * static_cast<float>(period), period, seed + o * 17);
    norm += amp;
    amp *= 0.5f;
    // Doubling keeps the period a power of two, as the mask in Wrap needs, provided basePeriod is
    // one.
    period *= 2;
  }
  // Dividing by the summed amplitudes keeps the result in [0, 1]; octaves must be at least 1 for
  // norm to be nonzero.
  return sum / norm;
}

float SdCircle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

float SdBox(vec2 p, vec2 c, vec2 half, float radius) {
  // The box is shrunk by the radius and the distance reduced by it again, which rounds the corners
  // without growing the outline.
  vec2 q = glm::abs(p - c) - half + vec2(radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = Saturate(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}

float SdEllipseApprox(vec2 p, vec2 c, vec2 radii) {
  vec2 q = (p - c) / radii;
  float k = glm::length(q);
  // Exact for a circle but an underestimate along the longer axis: with radii (10, 5), a point 20
  // to the right gives 5, not 10.
  return (k - 1.0f) * std::min(radii.x, radii.y);
}

void Painter::Blend(int x, int y, vec4 c, float cov) {
  float a = c.a * cov;
  if (a <= 0.0f || x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
  uint8_t* p = img_.At(x, img_.height - 1 - y);
  vec4 dst = vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  float outA = a + dst.a * (1.0f - a);
  // The colours are weighted by alpha and then divided by the result alpha, because the image
  // stores straight alpha: half-covered white over a transparent pixel stays white.
  vec3 rgb = outA > 0 ? (vec3(c) * a + vec3(dst) * dst.a * (1.0f - a)) / outA : vec3(0);
  p[0] = static_cast<uint8_t>(Saturate(rgb.r) * 255.0f + 0.5f);
  p[1] = static_cast<uint8_t>(Saturate(rgb.g) * 255.0f + 0.5f);
  p[2] = static_cast<uint8_t>(Saturate(rgb.b) * 255.0f + 0.5f);
  p[3] = static_cast<uint8_t>(Saturate(outA) * 255.0f + 0.5f);
}

void DrawDigit(Painter& pt, int digit, vec2 o, vec2 size, vec4 color) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float t = size.x * 0.16f;
  const vec2 a(o.x + t, o.y), b(o.x + size.x - t, o.y);
  const vec2 m0(o.x + t, o.y + size.y * 0.5f), m1(o.x + size.x - t, o.y + size.y * 0.5f);
  const vec2 c0(o.x + t, o.y + size.y), c1(o.x + size.x - t, o.y + size.y);
  const vec2 segs[7][2] = {{a + vec2(0, t), b + vec2(0, t)},
                           {b + vec2(0, t), m1},
                           {m1, c1 - vec2(0, t)},
                           {c0 - vec2(0, t), c1 - vec2(0, t)},
                           {m0, c0 - vec2(0, t)},
                           {a + vec2(0, t), m0},
                           {m0, m1}};
  // Bit s of the mask turns on segs[s], so both tables must keep the same order.
  uint8_t mask = kSegments[std::clamp(digit, 0, 9)];
  for (int s = 0; s < 7; ++s) {
    if (!(mask & (1 << s))) continue;
    vec2 p0 = segs[s][0], p1 = segs[s][1];
    pt.Fill(
        glm::min(p0, p1) - vec2(t), glm::max(p0, p1) + vec2(t),
        [&](vec2 p) { return SdSegment(p, p0, p1, t * 0.5f); }, color);
  }
}

}  // namespace engine::paint
