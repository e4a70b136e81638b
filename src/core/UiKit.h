// Small builders for the panel templates: canvases, rectangles, images, labels and buttons.
#pragma once
#include <string>

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class Scene;
class Transform;
class UIImage;
class RectTransform;
}  // namespace engine

namespace uikit {

/// Draws its object's image as nine parts, so a rounded sprite keeps round corners of a fixed
/// size however wide the image is stretched. The object's own image stays the one code and
/// buttons talk to (sprite, colour, alpha, tint, touches); it is not drawn itself (an empty
/// fill), and the parts copy it after every frame's updates.
class SlicedImage : public engine::Component {
 public:
  /// Fraction of the sprite's side taken by each corner.
  float textureBorder = 40.0f / 128.0f;
  /// Corner size in canvas units (at most half the image's shorter side).
  float border = 34.0f;

  /// Makes the nine parts under the object (once).
  void Build();
  /// Copies the image onto the parts and sizes the corners.
  void Sync();
  const char* typeName() const override { return "SlicedImage"; }

 protected:
  void OnEnable() override { Sync(); }
  void LateUpdate() override { Sync(); }

 private:
  engine::UIImage* source_ = nullptr;
  engine::UIImage* parts_[9] = {};
  glm::vec2 lastSize_{-1.0f};
  float lastBorder_ = -1.0f;
};

/// Where a rectangle sits in its parent: anchors, pivot, offset of the pivot, size beyond anchors.
struct Place {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};
};
/// Fills the parent, inset by `inset` on every side.
Place Fill(float inset = 0.0f);
/// A fixed-size rectangle anchored at `anchor` (0..1 of the parent); the pivot is the anchor
/// unless given, so At({1, 1}, {-20, -20}, ...) keeps a 20-unit margin from the top-right corner.
Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot);
/// A band across the parent between two anchors with a fixed height (or width).
Place Stretch(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
              glm::vec2 sizeDelta);

/// The game's colours.
namespace color {
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kText{0.95f, 0.95f, 0.93f, 1.0f};
inline constexpr glm::vec4 kMuted{0.72f, 0.74f, 0.78f, 1.0f};
inline constexpr glm::vec4 kPanel{0.07f, 0.08f, 0.11f, 0.92f};
inline constexpr glm::vec4 kPanelLight{0.16f, 0.18f, 0.23f, 0.95f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr glm::vec4 kAccent{1.0f, 0.76f, 0.18f, 1.0f};  // the play button
inline constexpr glm::vec4 kGreen{0.26f, 0.74f, 0.38f, 1.0f};
inline constexpr glm::vec4 kRed{0.86f, 0.24f, 0.22f, 1.0f};
inline constexpr glm::vec4 kBlue{0.24f, 0.52f, 0.92f, 1.0f};
inline constexpr glm::vec4 kDark{0.11f, 0.12f, 0.15f, 1.0f};
/// Full booster colour (255, 235, 4).
inline constexpr glm::vec4 kBoosterFull{1.0f, 0.92156863f, 0.015686275f, 1.0f};
}  // namespace color

/// A root canvas filling the screen, drawn above canvases of lower `sortingOrder`.
engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder);
/// An empty rectangle (a group).
engine::GameObject* MakeNode(engine::Transform* parent, const std::string& name, const Place& place);
engine::RectTransform* RectOf(engine::GameObject* go);
void Apply(engine::RectTransform* rt, const Place& place);

/// An image; raycast off unless asked (decorations let touches through).
engine::UIImage* MakeImage(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& sprite, glm::vec4 color, bool raycast = false);
engine::Text* MakeText(engine::Transform* parent, const std::string& name, const Place& place,
                       const std::string& text, float size,
                       engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                       glm::vec4 color = color::kText, bool bold = false);
/// An image drawn nine-sliced (see SlicedImage): rounded cards, badges and button faces.
engine::UIImage* MakeSliced(engine::Transform* parent, const std::string& name, const Place& place,
                            const std::string& sprite, glm::vec4 color, float border, bool raycast = false);

/// A rounded button with a centred label child named "Label" (empty label: none).
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& label, glm::vec4 face, float fontSize = 44.0f,
                           glm::vec4 labelColor = color::kDark);
/// The same with the label size first.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const Place& place,
                           const std::string& label, float fontSize, glm::vec4 face,
                           glm::vec4 labelColor = color::kDark);
/// The label child of a button made by MakeButton, or null.
engine::Text* LabelOf(engine::Button* button);
/// The button's own image (its face).
engine::UIImage* FaceOf(engine::Button* button);

}  // namespace uikit
