// Builders for the panel templates.
#include "src/core/UiKit.h"

#include <algorithm>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace uikit {

// Builds UI objects in code: a Place value describes a rectangle, and the Make functions turn it
// into scene objects with their components. MakeNode creates, parents and places an object;
// MakeImage and MakeText add a graphic to it, MakeSliced splits an image into nine parts, and
// MakeButton adds a button and label on top of that. SlicedImage keeps the object's own image as
// the source of sprite, colour and tint, which Sync copies to the parts. Sync has no effect until
// Build has found that image.
Place Fill(float inset) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  p.pivot = {0.5f, 0.5f};
  p.position = {0, 0};
  // Size is relative to the anchors, which span the parent here, so each side loses one inset: 8
  // in a 400 by 100 parent leaves 384 by 84.
  p.size = {-2.0f * inset, -2.0f * inset};
  return p;
}

Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return At(anchor, position, size, anchor); }

Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
  Place p;
  // With both anchors on one point, size is the full size and does not follow the parent's.
  p.anchorMin = p.anchorMax = anchor;
  p.pivot = pivot;
  p.position = position;
  p.size = size;
  return p;
}

// On an axis where the anchors differ, sizeDelta adds to the span between them; where they
// coincide, it is the whole size. Anchors {0, 1} and {1, 1} with a delta of {-40, 80} give a band
// 40 narrower than the parent and 80 high.
Place Stretch(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
              glm::vec2 sizeDelta) {
  Place p;
  p.anchorMin = anchorMin;
  p.anchorMax = anchorMax;
  p.pivot = pivot;
  p.position = position;
  p.size = sizeDelta;
  return p;
}

engine::RectTransform* RectOf(engine::GameObject* go) { return engine::RectTransform::Ensure(go); }

void Apply(engine::RectTransform* rt, const Place& place) {
  rt->SetAnchors(place.anchorMin, place.anchorMax);
  rt->SetPivot(place.pivot);
  rt->SetSizeDelta(place.size);
  rt->SetAnchoredPosition(place.position);
}

engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  engine::GameObject* go = scene.CreateGameObject(name);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  // A landscape phone is the reference; matching half-way keeps a portrait phone at the same
  // scale, so every layout is made to fit 1080 units across and about 900 units high.
  canvas->SetReferenceResolution({1920.0f, 1080.0f});
  canvas->SetMatchWidthOrHeight(0.5f);
  canvas->SetSortingOrder(sortingOrder);
  return go;
}

// The scene is taken from the parent's object, so the parent must not be null.
engine::GameObject* MakeNode(engine::Transform* parent, const std::string& name, const Place& place) {
  engine::Scene& scene = parent->gameObject()->scene();
  engine::GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetParent(parent, false);
  Apply(RectOf(go), place);
  return go;
}

engine::UIImage* MakeImage(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& sprite, glm::vec4 color, bool raycast) {
  engine::GameObject* go = MakeNode(parent, name, place);
  auto* img = go->AddComponent<engine::UIImage>();
  img->SetSprite(sprite);
  img->SetColor(color);
  img->SetRaycastTarget(raycast);
  return img;
}

engine::Text* MakeText(engine::Transform* parent, const std::string& name, const Place& place,
                       const std::string& text, float size, engine::TextAnchor align, glm::vec4 color,
                       bool bold) {
  engine::GameObject* go = MakeNode(parent, name, place);
  auto* t = go->AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(color);
  t->SetBold(bold);
  // Text takes no touches, so a press on a button's label is left to the button's face.
  t->SetRaycastTarget(false);
  return t;
}

void SlicedImage::Build() {
  // source_ doubles as the built flag: a second call adds no parts, while a call that found no
  // image leaves it null and can be repeated.
  if (source_) return;
  source_ = gameObject()->GetComponent<engine::UIImage>();
  if (!source_) return;
  source_->SetType(engine::UIImage::Type::Filled);
  source_->SetFillAmount(0.0f);
  static const char* kNames[9] = {"SliceBL", "SliceB",  "SliceBR", "SliceL", "SliceC",
                                  "SliceR",  "SliceTL", "SliceT",  "SliceTR"};
  for (int i = 0; i < 9; ++i) {
    // The parts keep the default of no raycast, leaving touches to the object's own image.
    parts_[i] = MakeImage(transform(), kNames[i], Fill(), source_->sprite(), source_->color());
  }
  // The parts go first, so labels and icons made later draw over them.
  for (int i = 8; i >= 0; --i) parts_[i]->transform()->SetSiblingIndex(0);
  Sync();
}

void SlicedImage::Sync() {
  // OnEnable can call this before Build has set the source.
  if (!source_) return;
  for (engine::UIImage* p : parts_) {
    if (!p) return;
    if (p->sprite() != source_->sprite()) p->SetSprite(source_->sprite());
    p->SetColor(source_->color());
    p->SetTint(source_->tint());
  }
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  const glm::vec2 size = rt ? rt->rect().size() : glm::vec2(0.0f);
  // Colour and tint are copied on each call, but the layout below runs only after a change of size
  // or border. A new textureBorder therefore shows at the next such change.
  if (size == lastSize_ && border == lastBorder_) return;
  lastSize_ = size;
  lastBorder_ = border;
  // Opposite corners may meet but not overlap: a 100 by 40 image with border 34 gets 20, which
  // leaves the middle row no height. An empty or negative size gives 0.
  const float b = std::max(0.0f, std::min(border, 0.5f * std::min(size.x, size.y)));
  const float t = textureBorder;
  // Columns and rows: 0 the low edge, 1 the stretched middle, 2 the high edge.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      engine::UIImage* p = parts_[row * 3 + col];
      auto* prt = RectOf(p->gameObject());
      // Edge columns and rows pin both anchors to their own side and so keep a fixed size; the
      // middle ones span the parent and stretch.
      const glm::vec2 aMin(col == 2 ? 1.0f : 0.0f, row == 2 ? 1.0f : 0.0f);
      const glm::vec2 aMax(col == 0 ? 0.0f : 1.0f, row == 0 ? 0.0f : 1.0f);
      prt->SetAnchors(aMin, aMax);
      prt->SetPivot({0.5f, 0.5f});
      // Offsets count from those anchors. With b = 20 and a width of 100, the columns cover 0 to
      // 20, 20 to 80 and 80 to 100.
      const float x0 = col == 0 ? 0.0f : (col == 1 ? b : -b);
      const float x1 = col == 0 ? b : (col == 1 ? -b : 0.0f);
      const float y0 = row == 0 ? 0.0f : (row == 1 ? b : -b);
      const float y1 = row == 0 ? b : (row == 1 ? -b : 0.0f);
      prt->SetOffsetMin({x0, y0});
      prt->SetOffsetMax({x1, y1});
      // The same split in texture space: t = 0.3125 cuts at 0.3125 and 0.6875. SetUvRect takes a
      // corner and a size, hence the differences.
      const float u0 = col == 0 ? 0.0f : (col == 1 ? t : 1.0f - t);
      const float u1 = col == 0 ? t : (col == 1 ? 1.0f - t : 1.0f);
      const float v0 = row == 0 ? 0.0f : (row == 1 ? t : 1.0f - t);
      const float v1 = row == 0 ? t : (row == 1 ? 1.0f - t : 1.0f);
      p->SetUvRect({u0, v0, u1 - u0, v1 - v0});
    }
  }
}

engine::UIImage* MakeSliced(engine::Transform* parent, const std::string& name, const Place& place,
                            const std::string& sprite, glm::vec4 color, float border, bool raycast) {
  engine::UIImage* img = MakeImage(parent, name, place, sprite, color, raycast);
  auto* sliced = img->gameObject()->AddComponent<SlicedImage>();
  sliced->border = border;
  // The border is set first because Build ends in a Sync that lays out the corners with it.
  sliced->Build();
  return img;
}

engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& label, glm::vec4 face, float fontSize, glm::vec4 labelColor) {
  // Corners a quarter of the shorter side: round on a square button, a pill on a wide one.
  const float corner = 0.3f * std::min(place.size.x, place.size.y);
  // A 400 by 120 button gets corners of 36. A Place that stretches with its parent can have a zero
  // or negative size, which says nothing about the real one, so it falls back to 30.
  engine::UIImage* img =
      MakeSliced(parent, name, place, engine::tex::kButtonRound, face, corner > 0 ? corner : 30.0f, true);
  auto* button = img->gameObject()->AddComponent<engine::Button>();
  if (!label.empty()) {
    MakeText(img->transform(), "Label", Fill(8.0f), label, fontSize, engine::TextAnchor::MiddleCenter,
             labelColor, true);
  }
  return button;
}

engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& label, float fontSize, glm::vec4 face, glm::vec4 labelColor) {
  return MakeButton(parent, name, place, label, face, fontSize, labelColor);
}

engine::Text* LabelOf(engine::Button* button) {
  if (!button) return nullptr;
  // The name must match the one MakeButton gives its label.
  engine::Transform* t = button->transform()->Find("Label");
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// SlicedImage copies this image to the visible parts, so a colour set here shows after the next
// Sync.
engine::UIImage* FaceOf(engine::Button* button) {
  return button ? button->gameObject()->GetComponent<engine::UIImage>() : nullptr;
}

}  // namespace uikit
