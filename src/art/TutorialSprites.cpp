// The tutorial overlay's sprites on the engine's painter.
#include "src/art/TutorialSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Paint.h"
#include "engine/render/TextureLibrary.h"

namespace art {

using engine::Image;
using glm::vec2;
using glm::vec4;
using namespace engine::paint;

namespace {

// The hand in top-down texels: the index finger up, the other three curled over the palm, the
// thumb along the left side, a sleeve cuff at the wrist.
float HandShape(vec2 p) {
  float d = SdSegment(p, {100, 30}, {100, 128}, 19.0f);          // index finger
  d = std::min(d, SdBox(p, {134, 172}, {50, 46}, 28.0f));        // palm
  d = std::min(d, SdSegment(p, {140, 128}, {140, 138}, 18.0f));  // middle finger, curled
  d = std::min(d, SdSegment(p, {168, 134}, {168, 144}, 17.0f));  // ring finger
  d = std::min(d, SdSegment(p, {192, 144}, {192, 154}, 15.0f));  // little finger
  d = std::min(d, SdSegment(p, {82, 186}, {62, 150}, 16.0f));    // thumb
  return d;
}

float CuffShape(vec2 p) { return SdBox(p, {136, 232}, {46, 18}, 8.0f); }

}  // namespace

Image MakeTutorialHand() {
  Image img(kHandSize, kHandSize);
  Painter pt(img);
  const vec2 lo(0, 0), hi(kHandSize, kHandSize);
  const vec4 ink(0.08f, 0.09f, 0.12f, 1.0f);
  // A soft shadow down and to the right lifts the hand off whatever it points at.
  pt.Fill(
      lo, hi, [](vec2 p) { return std::min(HandShape(p - vec2(7, 9)), CuffShape(p - vec2(7, 9))); },
      vec4(0, 0, 0, 0.35f), 6.0f);
  pt.Fill(
      lo, hi, [](vec2 p) { return std::min(HandShape(p), CuffShape(p)) - 6.0f; }, ink);
  pt.Fill(
      lo, hi, [](vec2 p) { return HandShape(p); }, vec4(1.0f, 0.97f, 0.93f, 1.0f));
  pt.Fill(
      lo, hi, [](vec2 p) { return CuffShape(p); }, vec4(0.25f, 0.55f, 0.95f, 1.0f));
  // Knuckle creases and the nail, thin ink lines that make the shape read as a hand.
  pt.Fill(
      lo, hi,
      [](vec2 p) {
        return SdSegment(p, {126, 150}, {205, 164}, 1.6f);
      },
      vec4(ink.r, ink.g, ink.b, 0.6f));
  pt.Fill(
      lo, hi,
      [](vec2 p) {
        return SdSegment(p, {92, 88}, {108, 88}, 1.6f);
      },
      vec4(ink.r, ink.g, ink.b, 0.5f));
  pt.Fill(
      lo, hi,
      [](vec2 p) {
        return std::abs(SdBox(p, {100, 33}, {9, 9}, 6.0f)) - 1.2f;
      },
      vec4(ink.r, ink.g, ink.b, 0.45f));
  return img;
}

Image MakeTutorialRing() {
  Image img(256, 256);
  Painter pt(img);
  const vec2 c(128, 128);
  auto ring = [c](vec2 p) { return std::abs(SdCircle(p, c, 108)) - 7.0f; };
  pt.GlowAndFill({0, 0}, {256, 256}, ring, vec4(1, 1, 1, 0.55f), 7.0f, vec4(1, 1, 1, 1));
  return img;
}

Image MakeTutorialRingThin() {
  Image img(512, 512);
  Painter pt(img);
  const vec2 c(256, 256);
  auto ring = [c](vec2 p) { return std::abs(SdCircle(p, c, 236)) - 3.0f; };
  pt.GlowAndFill({0, 0}, {512, 512}, ring, vec4(1, 1, 1, 0.45f), 6.0f, vec4(1, 1, 1, 1));
  return img;
}

Image MakeTutorialFrame() {
  Image img(128, 128);
  Painter pt(img);
  auto frame = [](vec2 p) { return std::abs(SdBox(p, {64, 64}, {50, 50}, 30.0f)) - 4.0f; };
  pt.GlowAndFill({0, 0}, {128, 128}, frame, vec4(1, 1, 1, 0.5f), 5.0f, vec4(1, 1, 1, 1));
  return img;
}

Image MakeTutorialHole() {
  Image img(256, 256);
  Painter pt(img);
  // Fully covered outside the circle, with a soft inner edge so the hole reads as a lit spot.
  pt.Shade({0, 0}, {256, 256}, [](vec2 p) {
    const float d = SdCircle(p, {128, 128}, 127.0f);
    return vec4(1, 1, 1, Saturate(0.5f + d / 10.0f));
  });
  return img;
}

void RegisterTutorialSprites(engine::TextureLibrary& library) {
  const engine::TextureSampling sprite{false, true, false};
  const engine::PaintThread any = engine::PaintThread::AnyThread;
  library.Register(tex::kTutorialHand, MakeTutorialHand, sprite, any);
  library.Register(tex::kTutorialRing, MakeTutorialRing, sprite, any);
  library.Register(tex::kTutorialRingThin, MakeTutorialRingThin, sprite, any);
  library.Register(tex::kTutorialFrame, MakeTutorialFrame, sprite, any);
  library.Register(tex::kTutorialHole, MakeTutorialHole, sprite, any);
}

}  // namespace art
