// The game's textures: the painting recipes (on the engine's painter) and their registration.
#include "src/art/GameTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/render/Paint.h"
#include "engine/render/TextureLibrary.h"
#include "src/art/ItemAtlases.h"
#include "src/art/TutorialSprites.h"

namespace art {

using engine::Image;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace engine::paint;

namespace {

// --- glyph shapes used by the tesseract cells and its icon ---------------------------------------

// Shape number `kind` (0..5) centred at c with size s (about its radius). Polygon corners are
// worked out once here, not per pixel.
class GlyphShape {
 public:
  // All three corner sets are filled whatever the kind, so a shape of any number is ready to
  // evaluate. Pixel rows run top-down, so the corner at minus s on y is the top one.
  GlyphShape(int kind, vec2 c, float s) : kind_(kind), c_(c), s_(s) {
    tri_[0] = c + vec2(0, -s), tri_[1] = c + vec2(s * 0.95f, s * 0.72f),
    tri_[2] = c + vec2(-s * 0.95f, s * 0.72f);
    diamond_[0] = c + vec2(0, -s), diamond_[1] = c + vec2(s * 0.8f, 0), diamond_[2] = c + vec2(0, s);
    diamond_[3] = c + vec2(-s * 0.8f, 0);
    // Ten corners 36 degrees apart, starting at minus 90 degrees, which is straight up. Even
    // corners lie at radius s and odd ones at 0.42 s, so k = 0 is the top tip and k = 1 the first
    // notch to its right.
    for (int k = 0; k < 10; ++k) {
      float a = glm::pi<float>() * static_cast<float>(k) / 5.0f - glm::half_pi<float>();
      star_[k] = c + vec2(std::cos(a), std::sin(a)) * ((k % 2 == 0) ? s : s * 0.42f);
    }
  }
  // Returns a signed distance in pixels: negative inside the shape, zero on its edge, positive
  // outside. The painter calls this object like the lambdas used elsewhere, so shapes combine with
  // min for a union and max for an intersection.
  float operator()(vec2 p) const {
    switch (kind_) {
      case 0:
        // Taking abs turns the disc into a distance from its rim, and the subtraction thickens
        // that rim. The ring therefore covers radii from 0.62 s to 0.98 s.
        return std::abs(SdCircle(p, c_, s_ * 0.8f)) - s_ * 0.18f;  // ring
      case 1:
        // The same rim trick on a box: the line is centred 0.72 s from the middle and reaches 0.17
        // s to either side, so the outer edge lies at 0.89 s.
        return std::abs(SdBox(p, c_, vec2(s_ * 0.72f), s_ * 0.1f)) - s_ * 0.17f;  // square outline
      case 2:
        return SdPolygon(p, tri_);  // triangle
      case 3:                       // plus
        // The union of a wide bar and a tall bar with swapped half sizes.
        return std::min(SdBox(p, c_, vec2(s_ * 0.9f, s_ * 0.24f), s_ * 0.06f),
                        SdBox(p, c_, vec2(s_ * 0.24f, s_ * 0.9f), s_ * 0.06f));
      case 4:
        // Negating the circle's distance swaps its inside and outside, so max keeps only diamond
        // points that lie outside the hole of radius 0.25 s.
        return std::max(SdPolygon(p, diamond_), -SdCircle(p, c_, s_ * 0.25f));  // diamond with a hole
      // Takes kind 5 and also any number outside the documented range, so an unexpected kind still
      // draws a star.
      default:
        return SdPolygon(p, star_);  // five-pointed star
    }
  }

 private:
  int kind_;
  vec2 c_;
  float s_;
  // Corners in absolute pixels, already offset by the centre. They belong to one position and
  // size, so a moved or resized glyph needs a new object.
  vec2 tri_[3];
  vec2 diamond_[4];
  vec2 star_[10];
};

// --- item atlases --------------------------------------------------------------------------------

constexpr float kTesseractHues[6] = {190.0f, 130.0f, 52.0f, 12.0f, 300.0f, 232.0f};

// Cell `o` (top-left, pixels) of size `cell` shows hue `i` and glyph `j`.
void PaintTesseractCell(Painter& pt, int i, int j, vec2 o, float cell) {
  // The proportions below scale with the cell. The atlas passes 128, which gives a frame of 8
  // texels, a grid step of 16 and a glyph radius of about 34.6.
  const vec2 c = o + vec2(cell * 0.5f);
  const float hue = kTesseractHues[i];
  const float frame = cell * 0.0625f;  // 8 of 128 texels: wider than the offsets' overrun
  const vec3 base = Hsv(hue, 0.65f, 0.22f);
  const vec3 mid = Hsv(hue, 0.6f, 0.42f);
  const vec3 circuit = Hsv(hue, 0.5f, 0.07f);
  const float gridStep = cell / 8.0f;
  // Dark gunmetal frame with a bevel: light on the top-left inner edge, dark on the bottom-right.
  pt.Shade(o, o + vec2(cell), [&](vec2 p) {
    // Position inside the cell. The frame, bevel and grid use it, while the grain hashes the
    // absolute pixel, so neighbouring cells do not get copies of one grain pattern.
    vec2 q = p - o;
    float grain = Hash(static_cast<int>(p.x), static_cast<int>(p.y), 11);
    vec3 col = vec3(0.085f, 0.095f, 0.11f) * (0.9f + 0.2f * grain);
    // Distance to the nearest of the four cell edges. Values below the frame width are frame, the
    // rest is the coloured face.
    float inner = std::min(std::min(q.x, q.y), std::min(cell - q.x, cell - q.y));
    // The last two texels of the frame form the bevel. The diagonal where q.x + q.y equals the
    // cell size separates the lit top-left half from the shaded bottom-right half.
    if (inner > frame - 2.0f && inner < frame) col *= (q.x + q.y < cell) ? 1.9f : 0.6f;
    if (inner >= frame) {
      // Replaces the frame colour with a radial gradient: the brighter mid tone at the centre,
      // fading to base at half a cell. The corners lie farther out, so they stay at base.
      col = glm::mix(mid, base, Saturate(glm::length(p - c) / (cell * 0.5f)));
      // Faint circuit grid.
      if (std::fmod(q.x, gridStep) < 1.0f || std::fmod(q.y, gridStep) < 1.0f) col += circuit;
    }
    return vec4(col, 1.0f);
  });
  const float s = cell * 0.27f;
  // The box given to the painter stops at the frame's inner edge, which keeps the glow off the
  // frame and out of the neighbouring cell.
  const vec2 lo = o + vec2(frame), hi = o + vec2(cell - frame);
  // The glyph sits 3 percent of a cell below the centre, about 3.8 texels at 128.
  const GlyphShape glyph(j, c + vec2(0, cell * 0.03f), s);
  pt.GlowAndFill(lo, hi, glyph, Rgba(Hsv(hue, 0.7f, 1.0f), 0.55f), cell * 0.06f, Rgba(Hsv(hue, 0.3f, 1.0f)));
  // Column pips (1..6), a second cue besides the hue.
  for (int k = 0; k <= i; ++k) {
    // Pips run right from the lower left corner of the face. In a cell of 128 they are 9.6 texels
    // apart, the first about 17 from the left and the sixth about 65, at a height of about 111.
    vec2 pc =
        o + vec2(frame + cell * 0.07f + static_cast<float>(k) * cell * 0.075f, cell - frame - cell * 0.07f);
    // The box around a pip is a fixed 4 pixels each way, while the radius scales with the cell:
    // about 2.8 at 128. A much larger cell needs a larger box too, or the pips lose their edges.
    pt.Fill(
        pc - vec2(4), pc + vec2(4), [&](vec2 p) { return SdCircle(p, pc, cell * 0.022f); },
        vec4(0.9f, 0.95f, 1.0f, 0.85f));
  }
}

// The brown tone is modulated by two noises with different seeds. The fibre noise moves quickly
// along x and slowly along y (one step in 20 pixels), so the fibres look like vertical streaks.
vec3 Cardboard(vec2 p, int seed) {
  float n = Fbm(p / 128.0f, 8, 4, seed);
  float fibre = ValueNoise(vec2(p.x * 0.9f, p.y * 0.05f), 1 << 20, seed + 5);
  return vec3(0.56f, 0.41f, 0.26f) * (0.82f + 0.28f * n + 0.08f * fibre);
}

// Pixel span [x0, x1) of look `k` of a three-look atlas `w` wide.
void LookSpan(const ItemAtlas& atlas, int k, float w, float& x0, float& x1) {
  // The atlas stores the rectangle as fractions of the width, so this scales them to pixels. Only
  // the horizontal extent is used because a look fills the full height. The index k must be a
  // valid cell.
  const AtlasRect& r = atlas.layout.cells[static_cast<size_t>(k)];
  x0 = r.min.x * w;
  x1 = r.max.x * w;
}

// Paints one look from back to front: cardboard, slot, label border, label, symbol. Later layers
// cover earlier ones, so the order matters. The index k also selects the label colour and must be
// 0 to 2.
void PaintFoodboxLook(Painter& pt, int k, float x0, float x1) {
  const float h = static_cast<float>(pt.height());
  const float w = x1 - x0;
  const float cx = (x0 + x1) * 0.5f;
  pt.Shade({x0, 0}, {x1, h}, [&](vec2 p) {
    // The same seed as the atlas background, and p is the absolute pixel, so the grain runs on
    // between looks and background.
    vec3 col = Cardboard(p, 3);
    float edge = std::min(std::min(p.x - x0, x1 - p.x), std::min(p.y, h - p.y));
    // Brightness rises from 0.62 at the side to full at 6 pixels in; 3 pixels in, it is 0.81.
    col *= 0.62f + 0.38f * Saturate(edge / 6.0f);  // darker folded edges
    return vec4(col, 1);
  });
  // Hand-hold slot near the top.
  pt.Fill(
      {x0, 0}, {x1, 30},
      [&](vec2 p) {
        // The corner radius equals the half height of 4.5, which rounds the slot's ends
        // completely.
        return SdBox(p, {cx, 17}, {w * 0.2f, 4.5f}, 4.5f);
      },
      vec4(0.08f, 0.05f, 0.03f, 0.95f));
  // Label: colour and symbol per look.
  const vec3 labels[3] = {{0.78f, 0.16f, 0.12f}, {0.14f, 0.36f, 0.78f}, {0.2f, 0.6f, 0.26f}};
  // Centre and half size of the label. On a texture 128 high it spans rows 44.8 to 108.8, well
  // below the slot, which ends at 21.5.
  const vec2 lc(cx, h * 0.6f);
  const vec2 lh(w * 0.36f, h * 0.25f);
  // The cream box is 2.5 pixels larger on each side. The coloured box painted next leaves just
  // that rim visible.
  pt.Fill(
      {x0, 0}, {x1, h}, [&](vec2 p) { return SdBox(p, lc, lh + vec2(2.5f), 7.0f); },
      vec4(0.95f, 0.92f, 0.85f, 1));
  pt.Fill(
      {x0, 0}, {x1, h}, [&](vec2 p) { return SdBox(p, lc, lh, 5.0f); }, Rgba(labels[k]));
  const vec4 white(1.0f, 0.97f, 0.92f, 1.0f);
  // Symbols are painted within the label's rectangle only, so they can't run onto the cardboard of
  // a narrow look.
  const vec2 lo = lc - lh, hi = lc + lh;
  if (k == 0) {  // apple
    // Two discs of radius 11 with centres 12 apart overlap, and min joins them into one body with
    // a dip at the top and bottom.
    pt.Fill(
        lo, hi,
        [&](vec2 p) { return std::min(SdCircle(p, lc + vec2(-6, 4), 11), SdCircle(p, lc + vec2(6, 4), 11)); },
        white);
    // The leaf: it ends 3 pixels above the top of the discs and sits to the right of the middle.
    pt.Fill(
        lo, hi,
        [&](vec2 p) {
          return SdEllipseApprox(p, lc + vec2(5, -13), {6, 3});
        },
        white);
  } else if (k == 1) {  // fish
    pt.Fill(
        lo, hi,
        [&](vec2 p) {
          return SdEllipseApprox(p, lc + vec2(-4, 2), {15, 9});
        },
        white);
    // The tail's point at x + 8 lies inside the body, which reaches x + 11, so the two white
    // shapes join without a gap.
    const vec2 tail[3] = {lc + vec2(8, 2), lc + vec2(22, -8), lc + vec2(22, 12)};
    pt.Fill(
        lo, hi, [&](vec2 p) { return SdPolygon(p, tail); }, white);
    // The eye is painted in the label colour on top of the white body, so it reads as a hole.
    pt.Fill(
        lo, hi, [&](vec2 p) { return SdCircle(p, lc + vec2(-11, 0), 2.2f); }, Rgba(labels[k]));
  } else {  // wheat
    pt.Fill(
        lo, hi, [&](vec2 p) { return SdSegment(p, lc + vec2(0, 20), lc + vec2(0, -16), 1.8f); }, white);
    for (int g = 0; g < 3; ++g) {
      // Rows at -10, -1 and 8 from the label's centre. The grains are 6.4 high and the rows 9
      // apart, which leaves a gap of 2.6 between them.
      float y = -10.0f + 9.0f * static_cast<float>(g);
      pt.Fill(
          lo, hi,
          [&](vec2 p) {
            return SdEllipseApprox(p, lc + vec2(-6, y), {5, 3.2f});
          },
          white);
      pt.Fill(
          lo, hi,
          [&](vec2 p) {
            return SdEllipseApprox(p, lc + vec2(6, y), {5, 3.2f});
          },
          white);
    }
    // A single upright grain closes the ear over the top end of the stalk, which reaches up to
    // -16.
    pt.Fill(
        lo, hi,
        [&](vec2 p) {
          return SdEllipseApprox(p, lc + vec2(0, -19), {3.2f, 5});
        },
        white);
  }
}

// Paints one fuse look: caps and body in one pass, then the band, then the digits on top. The
// index k picks both the body colour and the rating, so it must be 0 to 2.
void PaintFuseLook(Painter& pt, int k, float x0, float x1) {
  const float h = static_cast<float>(pt.height());
  const float cx = (x0 + x1) * 0.5f;
  const vec3 bodies[3] = {{0.78f, 0.12f, 0.1f}, {0.95f, 0.68f, 0.08f}, {0.12f, 0.38f, 0.88f}};
  // On a texture 128 high each cap takes about 23 rows, at the top and at the bottom.
  const float cap = h * 0.18f;
  pt.Shade({x0, 0}, {x1, h}, [&](vec2 p) {
    vec3 col;
    if (p.y < cap || p.y > h - cap) {
      // Brushed metal caps with rings.
      float ring = std::fmod(p.y, 6.0f) < 1.2f ? 0.7f : 1.0f;
      // One thin dark ring comes every 6 rows. The noise changes slowly along x and quickly along
      // y, which gives brush marks that run around the cap.
      col =
          vec3(0.72f, 0.74f, 0.78f) * ring * (0.9f + 0.1f * ValueNoise({p.x * 0.1f, p.y * 3.0f}, 1 << 20, 9));
    } else {
      col = bodies[k] * (0.9f + 0.12f * Fbm(p / 128.0f, 8, 3, 21));
    }
    return vec4(col, 1);
  });
  // Rating band with the digits 10, 20 or 30.
  const float bandTop = h * 0.36f, bandBottom = h * 0.64f;
  // A flat, opaque band over the body, so the lambda ignores the position. On 128 rows it spans
  // about 46 to 82, which leaves room above and below the 24 pixel digits.
  pt.Shade({x0, bandTop}, {x1, bandBottom}, [&](vec2) { return vec4(0.93f, 0.92f, 0.88f, 1); });
  const vec2 digit(13, 24);
  const float dy = (bandTop + bandBottom) * 0.5f - digit.y * 0.5f;
  const vec4 ink(0.08f, 0.08f, 0.1f, 1);
  // The tens digit is k + 1 and the units digit is always 0, so look 2 reads 30. Each digit stands
  // 2.5 pixels off the centre line, which centres the pair with a gap of 5.
  DrawDigit(pt, k + 1, {cx - digit.x - 2.5f, dy}, digit, ink);
  DrawDigit(pt, 0, {cx + 2.5f, dy}, digit, ink);
}

// Side of the square surface textures. It is a whole multiple of the 64 pixel tiles and 128 pixel
// panels, so the pattern ends on a complete cell. The concrete's holes and pour line are placed in
// pixels for this size.
constexpr int kSurface = 256;

}  // namespace

Image MakeFloorTilesTexture() {
  Image img(kSurface, kSurface);
  Painter pt(img);
  constexpr float kTile = 64.0f, kGrout = 2.5f;
  pt.Shade({0, 0}, {kSurface, kSurface}, [&](vec2 p) {
    vec2 uv = p / static_cast<float>(kSurface);
    // Index of the tile, 0 to 3 on each axis; q is then the position inside that tile.
    vec2 cell = glm::floor(p / kTile);
    vec2 q = p - cell * kTile;
    float edge = std::min(std::min(q.x, q.y), std::min(kTile - q.x, kTile - q.y));
    float grime = Fbm(uv, 4, 4, 7);
    // Grout returns early, so tile shade and bevel do not touch it. Each tile gives up 2.5 pixels
    // per side, which makes a joint of 5 between neighbours.
    if (edge < kGrout) return vec4(vec3(0.1f, 0.11f, 0.11f) * (0.8f + 0.4f * grime), 1);
    // Hashes the tile index, not the pixel, so one brightness holds across a whole tile and
    // differs from tile to tile.
    float tileShade = 0.82f + 0.22f * Hash(static_cast<int>(cell.x), static_cast<int>(cell.y), 3);
    vec3 col = vec3(0.34f, 0.37f, 0.36f) * tileShade;
    col *= 0.78f + 0.3f * Fbm(uv, 16, 3, 5);
    // Stretches the grime noise before use: below about 0.07 the tile is darkest at 0.7, above
    // about 0.79 it is brightest at 1.15.
    col *= 0.7f + 0.45f * Saturate(grime * 1.4f - 0.1f);
    if (edge < kGrout + 2.0f) col *= (q.x + q.y < kTile) ? 1.15f : 0.8f;  // bevel
    return vec4(col, 1);
  });
  return img;
}

Image MakeConcreteTexture() {
  Image img(kSurface, kSurface);
  Painter pt(img);
  pt.Shade({0, 0}, {kSurface, kSurface}, [&](vec2 p) {
    vec2 uv = p / static_cast<float>(kSurface);
    float n = Fbm(uv, 8, 5, 31);
    vec3 col = vec3(0.4f, 0.4f, 0.39f) * (0.72f + 0.45f * n);
    // Vertical water streaks, stronger near the top of each repeat.
    float streak = ValueNoise({uv.x * 32.0f, 0.5f}, 32, 41);
    // Only streak noise above 0.375 darkens. The noise is sampled at a fixed y, so a streak keeps
    // its column. A full streak removes 18 percent at the top and about 7 percent at the bottom.
    col *= 1.0f - 0.18f * Saturate(streak * 1.6f - 0.6f) * (1.0f - uv.y * 0.6f);
    // Every pixel hashes on its own, so pores are single dark specks in the few pixels above the
    // threshold.
    if (Hash(static_cast<int>(p.x), static_cast<int>(p.y), 77) > 0.985f) col *= 0.55f;  // pores
    if (std::abs(p.y - 128.0f) < 1.0f) col *= 0.75f;                                    // pour line
    return vec4(col, 1);
  });
  // The holes are 128 apart inside the image and also across its border, from 192 to 64 in the
  // next repeat, so the spacing stays even on a tiled wall.
  for (vec2 c : {vec2(64, 64), vec2(192, 64), vec2(64, 192), vec2(192, 192)}) {
    pt.Fill(
        c - vec2(10), c + vec2(10), [&](vec2 p) { return SdCircle(p, c, 6.5f); },
        vec4(0.55f, 0.55f, 0.53f, 0.6f));
    // Painted after the lighter disc, so a rim 2 pixels wide remains around the dark hole.
    pt.Fill(
        c - vec2(10), c + vec2(10), [&](vec2 p) { return SdCircle(p, c, 4.5f); }, vec4(0.1f, 0.1f, 0.1f, 1));
  }
  return img;
}

Image MakeWallPanelsTexture() {
  Image img(kSurface, kSurface);
  Painter pt(img);
  constexpr float kPanel = 128.0f;
  pt.Shade({0, 0}, {kSurface, kSurface}, [&](vec2 p) {
    vec2 uv = p / static_cast<float>(kSurface);
    vec2 cell = glm::floor(p / kPanel);
    vec2 q = p - cell * kPanel;
    // Noise that varies slowly along x and quickly along y makes horizontal brush marks. The door
    // swaps the two scales and gets vertical ones.
    float brushed = ValueNoise({p.x * 0.02f, p.y * 0.9f}, 1 << 20, 13);
    vec3 col = vec3(0.27f, 0.3f, 0.33f) * (0.9f + 0.12f * brushed) * (0.85f + 0.25f * Fbm(uv, 4, 3, 17));
    col *= 0.92f + 0.1f * (q.y / kPanel);
    float edge = std::min(std::min(q.x, q.y), std::min(kPanel - q.x, kPanel - q.y));
    // The seam replaces the panel colour for 2 pixels on each side, 4 across a joint. The next 2
    // pixels carry the bevel, lit at the top left.
    if (edge < 2.0f)
      col = vec3(0.06f, 0.065f, 0.07f);
    else if (edge < 4.0f)
      col *= (q.x + q.y < kPanel) ? 1.35f : 0.7f;
    // Comes after the seam and bevel, so this 12 pixel band darkens them too where it crosses
    // them.
    if (std::abs(q.y - kPanel * 0.5f) < 6.0f) col *= 0.82f;  // stiffening rib
    return vec4(col, 1);
  });
  for (int py = 0; py < 2; ++py) {
    for (int px = 0; px < 2; ++px) {
      // Offsets inside one panel, 12 pixels from its edges (116 is 128 - 12). With two panels each
      // way this makes 16 screws.
      for (vec2 corner : {vec2(12, 12), vec2(116, 12), vec2(12, 116), vec2(116, 116)}) {
        vec2 c = vec2(static_cast<float>(px), static_cast<float>(py)) * kPanel + corner;
        pt.Fill(
            c - vec2(6), c + vec2(6), [&](vec2 p) { return SdCircle(p, c, 3.5f); },
            vec4(0.1f, 0.1f, 0.11f, 1));
        // The bright head is smaller and shifted 0.7 up and left, so more of the dark disc shows
        // at the bottom right as a shadow, matching the bevel's light.
        pt.Fill(
            c - vec2(6), c + vec2(6), [&](vec2 p) { return SdCircle(p, c - vec2(0.7f), 2.5f); },
            vec4(0.55f, 0.58f, 0.62f, 1));
      }
    }
  }
  return img;
}

Image MakeDoorTexture() {
  Image img(kSurface, kSurface);
  Painter pt(img);
  const float s = static_cast<float>(kSurface);
  pt.Shade({0, 0}, {s, s}, [&](vec2 p) {
    vec2 uv = p / s;
    float brushed = ValueNoise({p.x * 0.9f, p.y * 0.02f}, 1 << 20, 19);
    vec3 col = vec3(0.24f, 0.27f, 0.3f) * (0.9f + 0.12f * brushed) * (0.85f + 0.25f * Fbm(uv, 4, 3, 23));
    // Measured from the edges of the whole image: unlike the wall panels, the door is one piece
    // with a single border.
    float edge = std::min(std::min(p.x, p.y), std::min(s - p.x, s - p.y));
    // A dark border 10 pixels wide, its outermost 2 pixels at half brightness.
    if (edge < 10.0f) col = vec3(0.12f, 0.13f, 0.14f) * (edge < 2.0f ? 0.5f : 1.0f);
    // Hazard stripes along the bottom.
    if (p.y > s - 40.0f && edge >= 10.0f) {
      // The sum x + y is constant along a diagonal, so the bands slant. Each period of 32 is half
      // yellow and half black.
      bool yellow = std::fmod(p.x + p.y, 32.0f) < 16.0f;
      col = yellow ? vec3(0.85f, 0.66f, 0.1f) : vec3(0.07f, 0.07f, 0.07f);
      col *= 0.85f + 0.2f * Fbm(uv, 8, 3, 29);
    }
    return vec4(col, 1);
  });
  // Recessed panel and window slot.
  pt.Fill(
      {0, 0}, {s, s},
      [&](vec2 p) {
        return std::abs(SdBox(p, {s * 0.5f, s * 0.56f}, {s * 0.32f, s * 0.16f}, 6)) - 2;
      },
      vec4(0.08f, 0.09f, 0.1f, 0.8f));
  pt.Shade({s * 0.22f, s * 0.14f}, {s * 0.78f, s * 0.28f}, [&](vec2 p) {
    // Runs from 0 to 1 across the window and gains 0.25 from top to bottom, which slants the
    // glint. Its centre at 0.45 lies 45 percent across at the top and 20 percent at the bottom.
    float t = (p.x - s * 0.22f) / (s * 0.56f) + (p.y - s * 0.14f) / (s * 0.14f) * 0.25f;
    float glint = std::abs(t - 0.45f) < 0.06f ? 0.12f : 0.0f;
    return vec4(vec3(0.05f, 0.08f, 0.1f) + vec3(glint), 1);
  });
  // The frame has the same rectangle as the glass, written as centre and half size. Painted
  // afterwards, its 4 pixel line covers the glass edge. Move both together.
  pt.Fill(
      {0, 0}, {s, s},
      [&](vec2 p) {
        return std::abs(SdBox(p, {s * 0.5f, s * 0.21f}, {s * 0.28f, s * 0.07f}, 2)) - 2;
      },
      vec4(0.4f, 0.43f, 0.46f, 1));
  // Handle bar.
  pt.Fill(
      {0, 0}, {s, s},
      [&](vec2 p) {
        return SdSegment(p, {s * 0.76f, s * 0.46f}, {s * 0.76f, s * 0.62f}, 5);
      },
      vec4(0.05f, 0.05f, 0.06f, 0.8f));
  pt.Fill(
      {0, 0}, {s, s},
      [&](vec2 p) {
        return SdSegment(p, {s * 0.755f, s * 0.455f}, {s * 0.755f, s * 0.615f}, 3.5f);
      },
      vec4(0.62f, 0.64f, 0.66f, 1));
  return img;
}

Image MakeJoystickBaseSprite() {
  Image img(256, 256);
  Painter pt(img);
  const vec2 c(128, 128);
  pt.Fill(
      {0, 0}, {256, 256}, [&](vec2 p) { return SdCircle(p, c, 122); }, vec4(1, 1, 1, 0.12f));
  // The ring covers radii 116.5 to 123.5, so it overlaps the faint disc's edge at 122 and still
  // fits in the image's half width of 128.
  pt.Fill(
      {0, 0}, {256, 256}, [&](vec2 p) { return std::abs(SdCircle(p, c, 120)) - 3.5f; }, vec4(1, 1, 1, 0.55f));
  // Four arrowheads a quarter turn apart: right, down, left, up, since y grows downwards. Each tip
  // lies at radius 104 and its base at 88, inside the ring.
  for (int k = 0; k < 4; ++k) {
    float a = glm::half_pi<float>() * static_cast<float>(k);
    vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    vec2 tip = c + dir * 104.0f;
    vec2 tri[3] = {tip, tip - dir * 16.0f + side * 14.0f, tip - dir * 16.0f - side * 14.0f};
    pt.Fill(
        {0, 0}, {256, 256}, [&](vec2 p) { return SdPolygon(p, tri); }, vec4(1, 1, 1, 0.5f));
  }
  return img;
}

Image MakeJoystickKnobSprite() {
  Image img(128, 128);
  Painter pt(img);
  pt.Shade({0, 0}, {128, 128}, [](vec2 p) {
    float d = SdCircle(p, {64, 64}, 60);
    // Light falls off from a point up and left of the centre, down to 0.75 at 80 pixels away.
    float light = 1.0f - 0.25f * Saturate(glm::length(p - vec2(52, 46)) / 80.0f);
    float rim = (d > -5.0f) ? 0.82f : 1.0f;
    // Alpha doubles as the disc's mask: full strength half a pixel inside the edge, zero half a
    // pixel outside, which smooths the rim over one pixel.
    return vec4(vec3(light * rim), 0.9f * Saturate(0.5f - d));
  });
  return img;
}

Image MakeTesseractIcon() {
  Image img(128, 128);
  Painter pt(img);
  // The three faces share the corner (64, 62) and meet along common edges, so they form a cube
  // without gaps. The six points of the hull are the cube's outer corners; a moved corner has to
  // change there too.
  const vec2 top[4] = {{64, 14}, {110, 38}, {64, 62}, {18, 38}};
  const vec2 left[4] = {{18, 38}, {64, 62}, {64, 116}, {18, 90}};
  const vec2 right[4] = {{64, 62}, {110, 38}, {110, 90}, {64, 116}};
  const vec2 all[6] = {{64, 14}, {110, 38}, {110, 90}, {64, 116}, {18, 90}, {18, 38}};
  // The glow and the dark silhouette come before the faces. The faces then cover the silhouette
  // except for the 2.5 pixels by which it was grown.
  pt.Glow(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, all); }, Rgba(Hsv(190, 0.7f, 1.0f), 0.45f), 5);
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, all) - 2.5f; }, vec4(0.04f, 0.06f, 0.08f, 1));
  // One hue at falling brightness, 1.0, 0.75 and 0.5, makes the top, left and right faces read as
  // lit from above.
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, top); }, Rgba(Hsv(190, 0.45f, 1.0f)));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, left); }, Rgba(Hsv(190, 0.7f, 0.75f)));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, right); }, Rgba(Hsv(190, 0.8f, 0.5f)));
  // The ring is centred on the top face, and its outer radius of about 12.7 keeps it inside that
  // face.
  pt.Fill({0, 0}, {128, 128}, GlyphShape(0, {64, 38}, 13), vec4(1, 1, 1, 0.9f));
  return img;
}

Image MakeFoodboxIcon() {
  Image img(128, 128);
  Painter pt(img);
  const vec2 lid[4] = {{18, 40}, {40, 18}, {110, 18}, {110, 40}};
  // Both dark outlines are laid down before either fill. The box's front is filled after the lid
  // and covers their overlap from row 36 to 40, so no dark line cuts across the front.
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdBox(p, {64, 76}, {48, 40}, 5) - 2.5f;
      },
      vec4(0.12f, 0.08f, 0.04f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, lid) - 2.5f; }, vec4(0.12f, 0.08f, 0.04f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, lid); }, vec4(0.76f, 0.58f, 0.38f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdBox(p, {64, 76}, {48, 40}, 5);
      },
      vec4(0.62f, 0.45f, 0.28f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdBox(p, {64, 80}, {28, 18}, 4);
      },
      vec4(0.8f, 0.18f, 0.13f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdCircle(p, {64, 81}, 9);
      },
      vec4(1, 0.96f, 0.9f, 1));
  return img;
}

Image MakeFuseIcon() {
  Image img(128, 128);
  Painter pt(img);
  auto body = [](vec2 p) { return SdBox(p, {64, 64}, {34, 22}, 6); };
  // One outline around the union of body and end caps, grown by 2.5, so no dark line appears where
  // the two shapes meet.
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return std::min(body(p), SdBox(p, {64, 64}, {54, 17}, 5)) - 2.5f;
      },
      vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdBox(p, {64, 64}, {54, 17}, 5);
      },
      vec4(0.75f, 0.77f, 0.8f, 1));
  // The body covers the middle of the metal bar, which leaves 20 pixels of cap visible at each
  // end.
  pt.Fill({0, 0}, {128, 128}, body, vec4(0.82f, 0.14f, 0.1f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdBox(p, {64, 64}, {12, 22}, 1);
      },
      vec4(0.95f, 0.93f, 0.88f, 1));
  // The two digits span 55 to 72, inside the pale band from 52 to 76, and are centred on row 64.
  DrawDigit(pt, 1, {55, 56}, {8, 16}, vec4(0.1f, 0.1f, 0.1f, 1));
  DrawDigit(pt, 0, {64, 56}, {8, 16}, vec4(0.1f, 0.1f, 0.1f, 1));
  return img;
}

Image MakePinIcon() {
  Image img(128, 128);
  Painter pt(img);
  // The needle is painted first, dark outline then metal, so that the collar and head cover its
  // upper end.
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdSegment(p, {64, 60}, {64, 118}, 4.5f);
      },
      vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdSegment(p, {64, 60}, {64, 116}, 2.5f);
      },
      vec4(0.75f, 0.77f, 0.8f, 1));
  // The dark shapes of collar and head both go down before their fills, so neither outline draws
  // over the other part's colour.
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdBox(p, {64, 58}, {26, 7}, 4) - 2.5f;
      },
      vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {64, 34}, 26) - 2.5f;
      },
      vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdBox(p, {64, 58}, {26, 7}, 4);
      },
      vec4(0.7f, 0.12f, 0.5f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {64, 34}, 26);
      },
      vec4(0.86f, 0.2f, 0.62f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {55, 26}, 8);
      },
      vec4(1, 1, 1, 0.45f));
  return img;
}

Image MakeShieldIcon() {
  Image img(128, 128);
  Painter pt(img);
  const vec2 outer[6] = {{64, 8}, {112, 24}, {108, 70}, {64, 120}, {20, 70}, {16, 24}};
  const vec2 inner[6] = {{64, 22}, {98, 33}, {95, 67}, {64, 103}, {33, 67}, {30, 33}};
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, outer) - 2.5f; }, vec4(0.03f, 0.06f, 0.12f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, outer); }, vec4(0.85f, 0.92f, 1.0f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, inner); }, vec4(0.16f, 0.45f, 0.9f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        // Two strokes share the point (60, 76), and min joins them into a single tick.
        return std::min(SdSegment(p, {46, 62}, {60, 76}, 5), SdSegment(p, {60, 76}, {84, 48}, 5));
      },
      vec4(1));
  return img;
}

Image MakeSpeedIcon() {
  Image img(128, 128);
  Painter pt(img);
  const vec2 bolt[6] = {{76, 6}, {28, 72}, {60, 72}, {48, 122}, {100, 50}, {68, 50}};
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, bolt) - 3.0f; }, vec4(0.35f, 0.12f, 0.02f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, bolt); }, vec4(1.0f, 0.82f, 0.15f, 1));
  // A translucent highlight that follows the bolt's upper left edge from the inside.
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdSegment(p, {70, 18}, {44, 56}, 3);
      },
      vec4(1, 1, 0.8f, 0.7f));
  return img;
}

Image MakeMinimapIcon() {
  Image img(128, 128);
  Painter pt(img);
  // Neighbouring panels share both corners of a fold, at x 46 and x 82, so no gap opens between
  // them. The darker middle panel makes the folds visible.
  const vec2 a[4] = {{12, 28}, {46, 16}, {46, 104}, {12, 116}};
  const vec2 b[4] = {{46, 16}, {82, 28}, {82, 116}, {46, 104}};
  const vec2 c[4] = {{82, 28}, {116, 16}, {116, 104}, {82, 116}};
  const vec2 all[6] = {{12, 28}, {46, 16}, {82, 28}, {116, 16}, {116, 104}, {12, 116}};
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, all) - 3.0f; }, vec4(0.03f, 0.08f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, a); }, vec4(0.3f, 0.75f, 0.55f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, b); }, vec4(0.22f, 0.6f, 0.45f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, c); }, vec4(0.3f, 0.75f, 0.55f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdSegment(p, {24, 90}, {62, 50}, 2.5f);
      },
      vec4(1, 1, 1, 0.7f));
  // The marker goes over the route line: a red disc, then a white dot at the same centre.
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdCircle(p, {90, 52}, 11);
      },
      vec4(0.95f, 0.2f, 0.15f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return SdCircle(p, {90, 52}, 4);
      },
      vec4(1));
  return img;
}

Image MakeTesseractAtlas() {
  constexpr int kSize = 768;  // 128 texels a cell
  Image img(kSize, kSize);
  Painter pt(img);
  const ItemAtlas& atlas = TesseractAtlas();
  // Rounds instead of truncating: the inverse of a stored fraction such as 1/6 may land just below
  // 6, and a plain cast would then give 5 columns.
  const int columns = static_cast<int>(std::lround(1.0f / atlas.tiling.x));
  const float s = static_cast<float>(kSize);
  for (size_t k = 0; k < atlas.layout.cells.size(); ++k) {
    const AtlasRect& r = atlas.layout.cells[k];
    // Top-down pixels: the cell's top edge is at v = max.y. Whole texels keep the frame exact.
    const vec2 o(std::round(r.min.x * s), std::round((1.0f - r.max.y) * s));
    // Splits the cell number by the column count: with 6 columns, cell 7 gives i = 1 and j = 1.
    // Since i indexes the six hues, the layout may not have more than six rows.
    const int i = static_cast<int>(k) / columns, j = static_cast<int>(k) % columns;
    // The size comes from the width alone, so cells are taken to be square.
    PaintTesseractCell(pt, i, j, o, std::round((r.max.x - r.min.x) * s));
  }
  return img;
}

Image MakeFoodboxAtlas() {
  Image img(512, 128);
  Painter pt(img);
  const float w = static_cast<float>(img.width);
  // The background fills the whole image first, so texels outside the three looks still hold
  // plausible cardboard, slightly darker than the boxes.
  pt.Shade({0, 0}, {w, 128}, [](vec2 p) { return vec4(Cardboard(p, 3) * 0.9f, 1); });
  for (int k = 0; k < 3; ++k) {
    float x0, x1;
    LookSpan(FoodboxAtlas(), k, w, x0, x1);
    PaintFoodboxLook(pt, k, x0, x1);
  }
  return img;
}

Image MakeFuseAtlas() {
  Image img(512, 128);
  Painter pt(img);
  const float w = static_cast<float>(img.width);
  // Plain grey for the texels that no look covers.
  pt.Shade({0, 0}, {w, 128}, [](vec2) { return vec4(0.3f, 0.3f, 0.32f, 1); });
  for (int k = 0; k < 3; ++k) {
    float x0, x1;
    // Sets both ends of the span, which are uninitialised until this call.
    LookSpan(FuseAtlas(), k, w, x0, x1);
    PaintFuseLook(pt, k, x0, x1);
  }
  return img;
}

Image MakeAdSign() {
  Image img(256, 128);
  Painter pt(img);
  const vec4 ink(0.1f, 0.08f, 0.04f, 1);
  pt.Fill(
      {0, 0}, {256, 128},
      [&](vec2 p) {
        return SdBox(p, {128, 64}, {122, 58}, 26);
      },
      vec4(1.0f, 0.8f, 0.1f, 1));
  const vec2 play[3] = {{34, 94}, {34, 34}, {86, 64}};
  pt.Fill(
      {0, 0}, {256, 128}, [&](vec2 p) { return SdPolygon(p, play); }, ink);
  // "AD" in strokes (painter rows run top-down).
  pt.Fill(
      {0, 0}, {256, 128},
      [&](vec2 p) {
        // The first three strokes are the A: two legs that meet at (136, 28) and a crossbar
        // between them at row 74.
        float d = SdSegment(p, {112, 100}, {136, 28}, 7);
        d = std::min(d, SdSegment(p, {136, 28}, {160, 100}, 7));
        d = std::min(d, SdSegment(p, {121, 74}, {151, 74}, 6));
        // The D is an upright and five straight strokes that approximate its bowl. One distance
        // for both letters lets a single fill draw them, so the joints show no soft seams.
        d = std::min(d, SdSegment(p, {180, 100}, {180, 28}, 7));
        d = std::min(d, SdSegment(p, {180, 28}, {204, 34}, 7));
        d = std::min(d, SdSegment(p, {204, 34}, {220, 54}, 7));
        d = std::min(d, SdSegment(p, {220, 54}, {220, 74}, 7));
        d = std::min(d, SdSegment(p, {220, 74}, {204, 94}, 7));
        d = std::min(d, SdSegment(p, {204, 94}, {180, 100}, 7));
        return d;
      },
      ink);
  return img;
}

namespace {
/// Draws `icon` scaled into the pixel box [lo, lo + size), bilinear, over what is there.
void Stamp(Image& dst, const Image& icon, vec2 lo, float size) {
  // An empty icon has no texels to sample, so the target stays as it is.
  if (icon.empty()) return;
  const int x0 = static_cast<int>(lo.x), y0 = static_cast<int>(lo.y);
  const int n = static_cast<int>(size);
  for (int y = y0; y < y0 + n; ++y) {
    for (int x = x0; x < x0 + n; ++x) {
      // Clips pixel by pixel, so a box that hangs over the border draws only its visible part.
      if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
      // Maps pixel centres to pixel centres, hence the two halves. With an icon of 128 in a box of
      // 84, the first pixel samples at 0.5 / 84 * 128 - 0.5, about 0.26.
      const float u = (static_cast<float>(x - x0) + 0.5f) / size * static_cast<float>(icon.width) - 0.5f;
      const float v = (static_cast<float>(y - y0) + 0.5f) / size * static_cast<float>(icon.height) - 0.5f;
      // Can fall below zero when an icon is enlarged, so it is clamped. At the far border the
      // second tap repeats the last texel instead of reading past the row.
      const int iu = std::clamp(static_cast<int>(std::floor(u)), 0, icon.width - 1);
      const int iv = std::clamp(static_cast<int>(std::floor(v)), 0, icon.height - 1);
      const int ju = std::min(iu + 1, icon.width - 1), jv = std::min(iv + 1, icon.height - 1);
      const float fu = std::clamp(u - static_cast<float>(iu), 0.0f, 1.0f);
      const float fv = std::clamp(v - static_cast<float>(iv), 0.0f, 1.0f);
      vec4 c(0.0f);
      // The four neighbouring texels with their bilinear weights, which sum to 1.
      const std::pair<glm::ivec2, float> taps[4] = {{{iu, iv}, (1 - fu) * (1 - fv)},
                                                    {{ju, iv}, fu * (1 - fv)},
                                                    {{iu, jv}, (1 - fu) * fv},
                                                    {{ju, jv}, fu * fv}};
      for (const auto& [at, w] : taps) {
        const uint8_t* t = icon.At(at.x, at.y);
        const float a = static_cast<float>(t[3]) / 255.0f;
        // Premultiplied while filtering, so transparent texels bring no colour along.
        c += w * vec4(vec3(t[0], t[1], t[2]) / 255.0f * a, a);
      }
      // Nothing visible here: the target pixel keeps its exact bytes.
      if (c.a <= 0.0f) continue;
      uint8_t* d = dst.At(x, y);
      const vec3 under = vec3(d[0], d[1], d[2]) / 255.0f;
      const float da = static_cast<float>(d[3]) / 255.0f;
      // The sampled colour already carries its alpha, so it is added as it is, and only the colour
      // below is scaled. Multiplying by alpha again would darken the icon's soft edges.
      const vec3 out = vec3(c) + under * (1.0f - c.a);
      // Clamping comes before the conversion so that a small excess can't wrap around in the byte;
      // rounding makes 127.5 become 128.
      d[0] = static_cast<uint8_t>(std::lround(std::clamp(out.r, 0.0f, 1.0f) * 255.0f));
      d[1] = static_cast<uint8_t>(std::lround(std::clamp(out.g, 0.0f, 1.0f) * 255.0f));
      d[2] = static_cast<uint8_t>(std::lround(std::clamp(out.b, 0.0f, 1.0f) * 255.0f));
      d[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a + da * (1.0f - c.a), 0.0f, 1.0f) * 255.0f));
    }
  }
}
}  // namespace

// The smaller dark disc leaves a pale rim 9 pixels wide. The icon's box, 22 to 106, is centred,
// and its corners lie about 59 from the middle, still inside the outer disc.
Image MakeItemMarker(const Image& icon) {
  Image img(128, 128);
  Painter pt(img);
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {64, 64}, 62);
      },
      vec4(0.96f, 0.96f, 0.9f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {64, 64}, 53);
      },
      vec4(0.1f, 0.11f, 0.14f, 1));
  Stamp(img, icon, {22, 22}, 84);
  return img;
}

// The square counterpart of the round item marker: a dark border 8 pixels wide around the given
// body colour, with the icon centred in 20 to 108.
Image MakeContainerMarker(const Image& icon, vec4 body) {
  Image img(128, 128);
  Painter pt(img);
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdBox(p, {64, 64}, {62, 62}, 18);
      },
      vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdBox(p, {64, 64}, {54, 54}, 12);
      },
      body);
  Stamp(img, icon, {20, 20}, 88);
  return img;
}

Image MakePlayerMarker() {
  Image img(128, 128);
  Painter pt(img);
  // Painter rows run top-down: the tip at y 6 points to the top of the sprite as drawn.
  const vec2 arrow[4] = {{64, 6}, {112, 118}, {64, 90}, {16, 118}};
  // The dark copy is grown by 5 pixels. The tip at y 6 leaves just enough room for that above it.
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, arrow) - 5.0f; }, vec4(0.05f, 0.05f, 0.06f, 1));
  pt.Fill(
      {0, 0}, {128, 128}, [&](vec2 p) { return SdPolygon(p, arrow); }, vec4(0.35f, 1.0f, 0.55f, 1));
  return img;
}

void RegisterGameTextures(engine::TextureLibrary& library) {
  const engine::TextureSampling surface{true, true, false};
  // Sprites are drawn near their texel size; clamping keeps the edges clean.
  const engine::TextureSampling sprite{false, true, false};
  // Every painter here is a pure function, so all of them may paint on worker threads. The
  // tesseract atlas is the slowest: first in the queue, it sets the end of the background work.
  const engine::PaintThread any = engine::PaintThread::AnyThread;
  library.Register(tex::kTesseract, MakeTesseractAtlas, surface, any);
  library.Register(tex::kFoodbox, MakeFoodboxAtlas, surface, any);
  library.Register(tex::kFuse, MakeFuseAtlas, surface, any);
  library.Register(tex::kFloorTiles, MakeFloorTilesTexture, surface, any);
  library.Register(tex::kConcrete, MakeConcreteTexture, surface, any);
  library.Register(tex::kWallPanels, MakeWallPanelsTexture, surface, any);
  library.Register(tex::kDoor, MakeDoorTexture, surface, any);
  library.Register(tex::kJoystickBase, MakeJoystickBaseSprite, sprite, any);
  library.Register(tex::kJoystickKnob, MakeJoystickKnobSprite, sprite, any);
  library.Register(tex::kIconTesseract, MakeTesseractIcon, sprite, any);
  library.Register(tex::kIconFoodbox, MakeFoodboxIcon, sprite, any);
  library.Register(tex::kIconFuse, MakeFuseIcon, sprite, any);
  library.Register(tex::kIconPin, MakePinIcon, sprite, any);
  library.Register(tex::kIconShield, MakeShieldIcon, sprite, any);
  library.Register(tex::kIconSpeed, MakeSpeedIcon, sprite, any);
  library.Register(tex::kIconMinimap, MakeMinimapIcon, sprite, any);
  library.Register(tex::kAdSign, MakeAdSign, sprite, any);
  // Paints its own copy of the icon instead of fetching the registered one, so this entry does not
  // depend on another being ready and can run on any thread.
  library.Register(
      tex::kMarkerTesseract, [] { return MakeItemMarker(MakeTesseractIcon()); }, sprite, any);
  library.Register(
      tex::kMarkerFoodbox, [] { return MakeItemMarker(MakeFoodboxIcon()); }, sprite, any);
  library.Register(
      tex::kMarkerFuse, [] { return MakeItemMarker(MakeFuseIcon()); }, sprite, any);
  library.Register(
      tex::kMarkerPin, [] { return MakeItemMarker(MakePinIcon()); }, sprite, any);
  // The containers' body colours (the world templates' own).
  library.Register(
      tex::kMarkerShelf,
      [] {
        return MakeContainerMarker(MakeTesseractIcon(), {0.45f, 0.33f, 0.22f, 1});
      },
      sprite, any);
  library.Register(
      tex::kMarkerFoodMachine,
      [] {
        return MakeContainerMarker(MakeFoodboxIcon(), {0.75f, 0.45f, 0.15f, 1});
      },
      sprite, any);
  library.Register(
      tex::kMarkerLightMachine,
      [] {
        return MakeContainerMarker(MakeFuseIcon(), {0.3f, 0.45f, 0.7f, 1});
      },
      sprite, any);
  library.Register(
      tex::kMarkerElectricMachine,
      [] {
        return MakeContainerMarker(MakePinIcon(), {0.6f, 0.6f, 0.62f, 1});
      },
      sprite, any);
  library.Register(tex::kMarkerPlayer, MakePlayerMarker, sprite, any);
  RegisterTutorialSprites(library);
  // Sprite names used by authored data (the level configuration), mapped onto the icons.
  const std::pair<const char*, const char*> aliases[] = {{"Icon_Tesseract", tex::kIconTesseract},
                                                         {"Icon_Foodbox", tex::kIconFoodbox},
                                                         {"Icon_Fuse", tex::kIconFuse},
                                                         {"Icon_Pin", tex::kIconPin}};
  for (auto [alias, name] : aliases) {
    // The icons must be registered before this loop, since each alias is tied to the id found
    // under the icon's name.
    const engine::TextureId id = library.Find(name);
    // A name that is already registered keeps its entry. The painter holds the library by
    // reference and reads the icon's image from it when run, so it must not outlive the library.
    // It is registered without the sprite sampling and thread arguments used above.
    if (!library.Contains(alias)) library.Register(alias, [&library, id] { return library.GetImage(id); });
  }
}

}  // namespace art
