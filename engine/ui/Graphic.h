// Base of drawable UI elements (images, texts): colour, raycast target flag, the selectable tint.
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;

/// Something the UI draws in its RectTransform's rectangle. With raycastTarget it also catches
/// pointer events at its place (whatever its alpha: a transparent image is a valid hit area);
/// without, events go through to what is below. One Graphic per object.
class Graphic : public Component {
 public:
  const char* typeName() const override { return "Graphic"; }

  /// RGBA, each in [0, 1].
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  float alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }

  /// A multiplier on the colour driven by a Button's transition (pressed, disabled); kept apart
  /// from color() so game code setting colours and the transition do not fight.
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& tint) { tint_ = tint; }

  /// The object's RectTransform (added when missing).
  RectTransform* rectTransform() const;
  /// The root canvas above, or null.
  Canvas* canvas() const;

 protected:
  /// Subclasses overriding Awake call this one.
  void Awake() override;

 private:
  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
  bool raycastTarget_ = true;
};

}  // namespace engine
