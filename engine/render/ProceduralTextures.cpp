// The engine's own sprites, painted in code: plain white, a disc, a rounded button face for
// 9-slice drawing, an arrow and a soft glow. CPU images (bottom row first), checkable without a GPU.
#include "engine/render/ProceduralTextures.h"

#include "engine/render/Paint.h"

namespace engine {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace paint;

Image MakeWhiteTexture() { return Image(4, 4, {255, 255, 255, 255}); }

Image MakeCircleSprite() {
  Image img(128, 128);
  Painter pt(img);
  pt.Fill(
      {0, 0}, {128, 128},
      [](vec2 p) {
        return SdCircle(p, {64, 64}, 62);
      },
      vec4(1));
  return img;
}

Image MakeRoundButtonSprite() {
  Image img(128, 128);
  Painter pt(img);
  // Slightly lighter top and a thin darker rim, so a tinted button keeps some depth.
  pt.Shade({0, 0}, {128, 128}, [](vec2 p) {
    float outer = Saturate(0.5f - SdBox(p, {64, 64}, {63, 63}, 36));
    float inner = Saturate(0.5f - SdBox(p, {64, 64}, {60.5f, 60.5f}, 33.5f));
    float shade = 1.0f - 0.14f * (p.y / 128.0f);
    vec3 col = glm::mix(vec3(0.78f, 0.78f, 0.8f), vec3(shade), inner);
    return vec4(col, outer);
  });
  return img;
}

Image MakeArrowSprite() {
  Image img(128, 128);
  Painter pt(img);
  const vec2 head[3] = {{64, 8}, {112, 62}, {16, 62}};
  pt.Fill(
      {0, 0}, {128, 128},
      [&](vec2 p) {
        return std::min(SdPolygon(p, head), SdBox(p, {64, 88}, {17, 34}, 4));
      },
      vec4(1));
  return img;
}

Image MakeGlowSprite() {
  Image img(64, 64);
  Painter pt(img);
  pt.Shade({0, 0}, {64, 64}, [](vec2 p) {
    float r = glm::length(p - vec2(32)) / 32.0f;
    float a = r >= 1.0f ? 0.0f : std::exp(-r * r * 5.0f) * (1.0f - r);
    return vec4(1, 1, 1, a);
  });
  return img;
}

}  // namespace engine
