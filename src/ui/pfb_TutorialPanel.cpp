// The tutorial overlay: highlights placed from the control they point at, the dimming panel with
// its hole, the tapping and dragging hands and the label.
#include "src/ui/pfb_TutorialPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/art/TutorialSprites.h"
#include "src/core/UiKit.h"

namespace {

using uikit::At;
using uikit::Fill;

// The highlight's gold, the grey circle, the dimming shade.
constexpr glm::vec4 kFocusColor{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kGrayColor{0.82f, 0.84f, 0.88f, 0.9f};
constexpr glm::vec4 kShadeColor{0.0f, 0.0f, 0.0f, 0.72f};
constexpr glm::vec4 kLabelBox{0.07f, 0.08f, 0.11f, 0.94f};
constexpr float kLabelSize = 52.0f;
// The ring breathes a little so the eye finds it.
constexpr float kPulseSeconds = 1.2f;
// The share by which the ring grows and shrinks: its scale runs between 0.95 and 1.05.
constexpr float kPulse = 0.05f;
// The hands, in canvas units: large enough to see on a phone, never larger than what they point at needs.
constexpr float kHandMin = 150.0f;
constexpr float kHandMax = 250.0f;
constexpr float kDragHand = 190.0f;
// How far the hand moves between lifted and pressed, in canvas units; AnimateHands converts it to
// pixels.
constexpr float kTapLift = 22.0f;

/// A control's rectangle on screen, in pixels: its centre and the size of its bounding box.
struct ScreenBox {
  glm::vec2 centre{0.0f};
  glm::vec2 size{0.0f};
};

// Takes all four corners through the control's matrix and keeps the smallest and largest
// coordinates, so a rotated control gets the upright box around it. A 100 by 40 rectangle drawn at
// scale 2 around (300, 500) gives that centre and the size (200, 80). Null gives a zero box, and
// an object without a RectTransform gives its position with size zero.
ScreenBox BoxOf(const engine::Transform* t) {
  ScreenBox box;
  if (!t) return box;
  const auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) {
    box.centre = glm::vec2(t->position());
    return box;
  }
  const engine::Rect r = rt->rect();
  const glm::mat4& m = t->localToWorldMatrix();
  // Starts with the limits reversed, so the first corner replaces both.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 c : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
    const glm::vec2 p(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  box.centre = (lo + hi) * 0.5f;
  box.size = hi - lo;
  return box;
}

/// A highlight's rectangle on screen without its pulse: the hole and the hand keep still.
ScreenBox RestingBox(const engine::UIImage* img, float pixelsPerUnit) {
  const auto* rt = img->gameObject()->GetComponent<engine::RectTransform>();
  // Reads sizeDelta instead of transformed corners, because those would include the pulse's local
  // scale. The highlights are anchored to a point, so sizeDelta is their full size: 200 units at
  // 1.5 pixels per unit give 300 pixels.
  return {glm::vec2(img->transform()->position()), rt ? rt->sizeDelta() * pixelsPerUnit : glm::vec2(0.0f)};
}

engine::RectTransform* RectOf(engine::Component* c) { return engine::RectTransform::Ensure(c->gameObject()); }

// Both overloads accept null and do nothing, so callers can list parts that may be missing.
void SetShown(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void SetShown(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// Creates the whole overlay under root and returns it with its parts hidden. The order of creation
// is the drawing order: shades first, then highlights, then the hands, and the label box last.
// Sizes given here for the highlights are starting values that PlaceOver replaces.
pfb_TutorialPanel* pfb_TutorialPanel::Build(engine::GameObject* root) {
  auto* p = root->AddComponent<pfb_TutorialPanel>();
  engine::Transform* r = root->transform();
  // The dimming panel: four shades around the highlight and, over a round highlight, a hole.
  p->panel = uikit::MakeNode(r, "panel", Fill());
  // LayoutPanel addresses the shades by these indices, so the order top, bottom, left, right must
  // match there.
  const char* sides[4] = {"ShadeTop", "ShadeBottom", "ShadeLeft", "ShadeRight"};
  for (size_t i = 0; i < 4; ++i)
    p->shades[i] = uikit::MakeImage(p->panel->transform(), sides[i], At({0.5f, 0.5f}, {0, 0}, {0, 0}), "",
                                    kShadeColor, true);
  p->hole = uikit::MakeImage(p->panel->transform(), "Hole", At({0.5f, 0.5f}, {0, 0}, {0, 0}),
                             art::tex::kTutorialHole, kShadeColor, true);
  p->layout = uikit::MakeNode(r, "layout", Fill());
  engine::Transform* l = p->layout->transform();
  p->circleFocus2 = uikit::MakeImage(l, "circleFocus2", At({0.5f, 0.5f}, {0, 0}, {200, 200}),
                                     art::tex::kTutorialRingThin, kGrayColor);
  p->rectangleFocus = uikit::MakeSliced(l, "rectangleFocus", At({0.5f, 0.5f}, {0, 0}, {200, 200}),
                                        art::tex::kTutorialFrame, kFocusColor, 48.0f);
  if (auto* sliced = p->rectangleFocus->gameObject()->GetComponent<uikit::SlicedImage>())
    sliced->textureBorder = art::kFrameBorder;
  p->circleFocus = uikit::MakeImage(l, "circleFocus", At({0.5f, 0.5f}, {0, 0}, {200, 200}),
                                    art::tex::kTutorialRing, kFocusColor);
  // The ring itself can act as the button for the highlighted control. It has no transition, so a
  // press does not recolour it, and it takes presses just while SetCircleReceivesPresses is on.
  p->btnCircle = p->circleFocus->gameObject()->AddComponent<engine::Button>();
  p->btnCircle->SetTransition(engine::Button::Transition::None);
  p->btnCircle->SetTargetGraphic(p->circleFocus);
  // The pivot lies on the fingertip, so setting the hand's position puts the finger, not the
  // middle of the picture, on the spot.
  p->handClick =
      uikit::MakeImage(r, "handClick", At({0.5f, 0.5f}, {0, 0}, {kHandMin, kHandMin}, art::kHandFingertip),
                       art::tex::kTutorialHand, uikit::color::kWhite);
  // The dragging hand's path, a faint line under the hand, so a still frame shows where it goes.
  p->handTrail = uikit::MakeImage(r, "HandTrail", At({0.5f, 0.5f}, {0, 0}, {0, 14}, {0.0f, 0.5f}), "",
                                  glm::vec4(1.0f, 0.8f, 0.2f, 0.45f));
  p->Hand_tut2 =
      uikit::MakeImage(r, "Hand_tut2", At({0.5f, 0.5f}, {0, 0}, {kDragHand, kDragHand}, art::kHandFingertip),
                       art::tex::kTutorialHand, uikit::color::kWhite);
  engine::UIImage* box = uikit::MakeSliced(r, "Panel_Text", At({0.5f, 0.5f}, {0, 0}, {600, 120}),
                                           engine::tex::kButtonRound, kLabelBox, 36.0f);
  p->Panel_Text = box->gameObject();
  p->TMP_Tut = uikit::MakeText(box->transform(), "TMP_Tut", Fill(16.0f), "", kLabelSize,
                               engine::TextAnchor::MiddleCenter, uikit::color::kText, true);
  p->SetCircleReceivesPresses(false);
  for (engine::Component* part : std::initializer_list<engine::Component*>{
           p->circleFocus, p->circleFocus2, p->rectangleFocus, p->handClick, p->Hand_tut2, p->handTrail})
    SetShown(part, false);
  SetShown(p->panel, false);
  SetShown(p->Panel_Text, false);
  return p;
}

void pfb_TutorialPanel::Show() { gameObject()->SetActive(true); }

// Hiding also forgets the targets and the shape. Otherwise LateUpdate would go on following the
// previous step's controls when the overlay is shown again. Showing resets nothing.
void pfb_TutorialPanel::ActiveNormalPopup(bool active) {
  if (!active) {
    for (engine::Component* part : std::initializer_list<engine::Component*>{
             circleFocus, circleFocus2, rectangleFocus, handClick, Hand_tut2, handTrail})
      SetShown(part, false);
    SetShown(panel, false);
    SetShown(Panel_Text, false);
    SetCircleReceivesPresses(false);
    focusTarget_.Reset();
    grayTarget_.Reset();
    textTarget_.Reset();
    handStart_.Reset();
    handEnd_.Reset();
    focusShape_ = Shape::None;
  }
  UIBehavior::ActiveNormalPopup(active);
}

void pfb_TutorialPanel::SetCircleReceivesPresses(bool on) {
  if (circleFocus) circleFocus->SetRaycastTarget(on);
}

void pfb_TutorialPanel::SetFocusPosition(engine::Transform* t, float scale, bool withPanel,
                                         glm::vec3 offset) {
  Focus(Shape::Circle, t, scale, withPanel, offset);
}

// The isCircle argument has no effect. This variant uses the round ring too, but Square makes its
// height equal to its width.
void pfb_TutorialPanel::SetFocusPosition_02(engine::Transform* t, bool /*isCircle*/, float scale,
                                            bool withPanel, glm::vec3 offset) {
  Focus(Shape::Square, t, scale, withPanel, offset);
}

void pfb_TutorialPanel::SetRectangleFocus(engine::Transform* t, float scale, bool withPanel,
                                          glm::vec3 offset) {
  Focus(Shape::Rectangle, t, scale, withPanel, offset);
}

// Common path of the three focus calls: switches the parts for the shape, remembers the target and
// its settings for later frames, and places everything once.
void pfb_TutorialPanel::Focus(Shape shape, engine::Transform* t, float scale, bool withPanel,
                              glm::vec3 offset) {
  Show();
  // Square counts as round here; just Rectangle uses the frame.
  const bool circle = shape != Shape::Rectangle;
  SetShown(layout, true);
  SetShown(circleFocus, circle);
  SetShown(rectangleFocus, !circle);
  SetShown(circleFocus2, false);
  // The label is hidden at every new focus, so SetTextPosition has to be called after the focus
  // call, not before it.
  SetShown(Panel_Text, false);
  if (circle) SetShown(handClick, true);
  SetShown(panel, withPanel);
  focusTarget_.Reset(t ? t->gameObject() : nullptr);
  focusShape_ = shape;
  focusScale_ = scale;
  focusOffset_ = offset;
  withPanel_ = withPanel;
  tapTime_ = 0.0f;
  // Runs the frame step now, so the highlight does not appear for a frame at its old place.
  LateUpdate();
}

// Shows the grey ring in place of the gold highlights, which are both hidden. With the dimming
// panel on, LayoutPanel then finds no active highlight and shades the whole screen.
void pfb_TutorialPanel::SetFocusPositionGrayScaleSize(engine::Transform* t, float scale) {
  Show();
  SetShown(layout, true);
  SetShown(circleFocus2, true);
  SetShown(circleFocus, false);
  SetShown(rectangleFocus, false);
  grayTarget_.Reset(t ? t->gameObject() : nullptr);
  grayScale_ = scale;
  // Laid out at once, not at the end of the frame.
  PlaceOver(RectOf(circleFocus2), t, scale, Shape::Circle, glm::vec3(0.0f));
}

void pfb_TutorialPanel::SetTextPosition(const std::string& message, engine::Transform* t) {
  Show();
  SetShown(Panel_Text, true);
  if (TMP_Tut) TMP_Tut->SetText(message);
  // The box fits the line: about 0.55 of the font size per letter, with room on both sides.
  const float width = std::min(980.0f, 90.0f + 0.58f * kLabelSize * static_cast<float>(message.size()));
  // At size 52 the width is 90 plus about 30.2 per character: 10 characters give about 392 units,
  // and from 30 on the limit of 980 holds. The length is counted in bytes, so a letter that takes
  // two bytes in UTF-8 counts twice.
  engine::RectTransform::Ensure(Panel_Text)->SetSizeDelta({width, kLabelSize * 2.2f});
  textTarget_.Reset(t ? t->gameObject() : nullptr);
  PlaceAt(engine::RectTransform::Ensure(Panel_Text), t);
}

// Does not call Show, so the overlay has to be visible already for the hand to be seen. Restarting
// the clock and animating with a step of 0 puts the hand on the start point at once.
void pfb_TutorialPanel::SetHandTut2(engine::Transform* start, engine::Transform* end) {
  SetShown(Hand_tut2, true);
  SetShown(handTrail, true);
  handStart_.Reset(start ? start->gameObject() : nullptr);
  handEnd_.Reset(end ? end->gameObject() : nullptr);
  handTime_ = 0.0f;
  AnimateHands(0.0f);
}

// Gives the ends of the drag in screen pixels. When the hand is not visible or an end is gone it
// returns false and leaves both arguments untouched.
bool pfb_TutorialPanel::HandPath(glm::vec2& from, glm::vec2& to) const {
  const engine::GameObject* a = handStart_.get();
  const engine::GameObject* b = handEnd_.get();
  if (!Hand_tut2 || !Hand_tut2->gameObject()->activeInHierarchy() || !a || !b) return false;
  from = BoxOf(a->transform()).centre;
  to = BoxOf(b->transform()).centre;
  return true;
}

// Moves the centre and keeps the size, unlike PlaceOver; a missing target leaves everything where
// it was.
void pfb_TutorialPanel::PlaceAt(engine::RectTransform* target, engine::Transform* t) const {
  if (!target || !t) return;
  const ScreenBox box = BoxOf(t);
  target->transform()->SetPosition(glm::vec3(box.centre, 0.0f));
}

void pfb_TutorialPanel::PlaceOver(engine::RectTransform* target, engine::Transform* t, float scale,
                                  Shape shape, glm::vec3 offset) const {
  if (!target || !t) return;
  const engine::Canvas* c = canvas();
  // The lower bound keeps the division below defined when the canvas reports a scale of 0.
  const float pixelsPerUnit = c ? std::max(c->scaleFactor(), 1e-4f) : 1.0f;
  const ScreenBox box = BoxOf(t);
  // Turns pixels into canvas units, then applies the margin: a control 300 pixels wide at 1.5
  // pixels per unit with scale 1.2 gives 240 units.
  glm::vec2 size = box.size / pixelsPerUnit * scale;
  // A control that comes out at 240 by 100 gets a ring of 240 by 240. With Circle the ring keeps
  // the control's proportions and may be an ellipse.
  if (shape == Shape::Square) size.y = size.x;
  target->SetSizeDelta(size);
  target->transform()->SetPosition(glm::vec3(box.centre, 0.0f));
  // The offset is in canvas units, so it is added to the anchored position after the centre was
  // set in pixels. As the centre is set anew in each call, the offset does not add up from frame
  // to frame.
  const glm::vec3 at = target->anchoredPosition3D();
  target->SetAnchoredPosition3D({at.x + offset.x, at.y + offset.y, offset.z});
}

// Surrounds the highlight with four shades. On a 1920 by 1080 screen with a hole from (800, 400)
// to (1000, 600), the top covers y 600 to 1080 and the bottom 0 to 400 at full width, and the
// sides fill the band between. With no highlight the hole shrinks to the screen's centre, so top
// and bottom meet and cover everything.
void pfb_TutorialPanel::LayoutPanel() {
  if (!panel || !panel->activeSelf()) return;
  const engine::Canvas* c = canvas();
  if (!c) return;
  const float ppu = std::max(c->scaleFactor(), 1e-4f);
  const glm::vec2 screen = c->screenSize();
  // The hole is the highlight's rectangle on screen; with no highlight the shade covers all.
  glm::vec2 lo = screen * 0.5f, hi = screen * 0.5f;
  const bool round = focusShape_ == Shape::Circle || focusShape_ == Shape::Square;
  engine::UIImage* focus = round ? circleFocus : rectangleFocus;
  if (focusShape_ != Shape::None && focus && focus->gameObject()->activeSelf()) {
    const ScreenBox box = RestingBox(focus, ppu);
    lo = box.centre - box.size * 0.5f;
    hi = box.centre + box.size * 0.5f;
  }
  auto put = [ppu](engine::UIImage* img, glm::vec2 a, glm::vec2 b) {
    // A negative extent becomes zero, so a shade with no room left vanishes instead of turning
    // inside out.
    const glm::vec2 size = glm::max(b - a, glm::vec2(0.0f));
    engine::RectTransform* rt = RectOf(img);
    rt->SetSizeDelta(size / ppu);
    rt->transform()->SetPosition(glm::vec3((a + b) * 0.5f, 0.0f));
  };
  // The min and max in these calls handle a highlight that reaches past the screen's edge: with
  // its top at 1100 on a screen 1080 high, the top shade runs from 1100 to 1100 and has no height.
  put(shades[0], {0.0f, hi.y}, {screen.x, std::max(screen.y, hi.y)});
  put(shades[1], {0.0f, std::min(0.0f, lo.y)}, {screen.x, lo.y});
  put(shades[2], {std::min(0.0f, lo.x), lo.y}, {lo.x, hi.y});
  put(shades[3], {hi.x, lo.y}, {std::max(screen.x, hi.x), hi.y});
  // A round highlight needs the hole picture to shade the corners of its rectangle. A rectangular
  // one leaves the gap between the shades open.
  SetShown(hole, round && focusShape_ != Shape::None);
  if (round) put(hole, lo, hi);
}

// Moves the tapping hand and the dragging hand by dt seconds. Each works just while its picture is
// active, so hiding a hand also stops its clock.
void pfb_TutorialPanel::AnimateHands(float dt) {
  const engine::Canvas* c = canvas();
  const float ppu = c ? std::max(c->scaleFactor(), 1e-4f) : 1.0f;
  if (handClick && handClick->gameObject()->activeSelf() && circleFocus) {
    tapTime_ = std::fmod(tapTime_ + dt, kTapSeconds);
    // The fingertip rests in the lower right of the control itself (a circle drawn larger than it
    // keeps it in view), so what is highlighted stays readable, and lifts and presses once per tap.
    const ScreenBox circle = RestingBox(circleFocus, ppu);
    const engine::GameObject* target = focusTarget_.get();
    // Without a live target the ring's own resting box stands in for the control.
    const ScreenBox on = target ? BoxOf(target->transform()) : circle;
    const float diameter = std::min(circle.size.x, circle.size.y) / ppu;
    // A ring of 200 units gives a hand of 170; 100 would give 85 and is raised to 150, and 400
    // would give 340 and is cut to 250.
    const float side = std::clamp(diameter * 0.85f, kHandMin, kHandMax);
    const float phase = tapTime_ / kTapSeconds;
    // Runs from 1 (lifted) through 0 (pressed, halfway through the tap) back to 1, so the loop
    // closes without a jump.
    const float up = 0.5f + 0.5f * std::cos(glm::two_pi<float>() * phase);
    engine::RectTransform* rt = RectOf(handClick);
    rt->SetSizeDelta({side, side});
    // For a control 200 pixels square around (500, 500) at one pixel per unit, the pressed
    // fingertip is at (530, 470) and the lifted one at (530, 448), where the hand is also drawn 8%
    // larger.
    const glm::vec2 tip =
        on.centre + glm::vec2(0.15f, -0.15f) * on.size + glm::vec2(0.0f, -kTapLift * up * ppu);
    rt->transform()->SetPosition(glm::vec3(tip, 0.0f));
    const float s = 1.0f + 0.08f * up;
    rt->transform()->SetLocalScale(glm::vec3(s, s, 1.0f));
  }
  // The trail goes with the hand (the wire board hides the hand alone).
  if (handTrail && Hand_tut2) SetShown(handTrail, Hand_tut2->gameObject()->activeSelf());
  if (Hand_tut2 && Hand_tut2->gameObject()->activeSelf()) {
    const engine::GameObject* a = handStart_.get();
    const engine::GameObject* b = handEnd_.get();
    // If either end has gone, the hand stays at its last place and its clock waits.
    if (a && b) {
      handTime_ = std::fmod(handTime_ + dt, kHandPathSeconds);
      // Goes evenly from 0 towards 1, then starts over, so the hand jumps back to the start and
      // does not drag in reverse.
      const float k = handTime_ / kHandPathSeconds;
      const glm::vec2 from = BoxOf(a->transform()).centre, to = BoxOf(b->transform()).centre;
      Hand_tut2->transform()->SetPosition(glm::vec3(glm::mix(from, to, k), 0.0f));
      if (handTrail) {
        const glm::vec2 d = to - from;
        engine::RectTransform* rt = RectOf(handTrail);
        // The trail's pivot is the middle of its left edge, so it is placed on the start,
        // stretched to the distance and turned towards the end; its height stays as built. From
        // (100, 100) to (100, 400) it is 300 pixels long and turned by 90 degrees.
        rt->SetSizeDelta({glm::length(d) / ppu, rt->sizeDelta().y});
        rt->transform()->SetPosition(glm::vec3(from, 0.0f));
        rt->transform()->SetLocalEulerAngles({0.0f, 0.0f, glm::degrees(std::atan2(d.y, d.x))});
      }
    }
  }
}

void pfb_TutorialPanel::LateUpdate() {
  // Unscaled time keeps the overlay moving while the game's time scale is 0.
  const float dt = engine().time().unscaledDeltaTime;
  // Follows the targets every frame, so highlights and label stay on controls that move or change
  // size. The placing has to come before LayoutPanel and AnimateHands, which read the highlight's
  // new rectangle.
  if (engine::GameObject* t = focusTarget_.get()) {
    const bool round = focusShape_ != Shape::Rectangle;
    PlaceOver(RectOf(round ? circleFocus : rectangleFocus), t->transform(), focusScale_, focusShape_,
              focusOffset_);
  }
  if (engine::GameObject* t = grayTarget_.get())
    PlaceOver(RectOf(circleFocus2), t->transform(), grayScale_, Shape::Circle, {});
  if (engine::GameObject* t = textTarget_.get())
    PlaceAt(engine::RectTransform::Ensure(Panel_Text), t->transform());
  // The ring breathes around its place; its rectangle (and so the hole) stays put.
  pulseTime_ = std::fmod(pulseTime_ + dt, kPulseSeconds);
  // One breath takes 1.2 s: the scale is 1.05 after 0.3 s, 1.0 after 0.6 s and 0.95 after 0.9 s.
  const float pulse = 1.0f + kPulse * std::sin(glm::two_pi<float>() * pulseTime_ / kPulseSeconds);
  if (circleFocus) circleFocus->transform()->SetLocalScale(glm::vec3(pulse, pulse, 1.0f));
  LayoutPanel();
  AnimateHands(dt);
}
