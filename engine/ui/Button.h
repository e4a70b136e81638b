// Button: a click target with listeners, interactability and a colour-tint transition.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

/// Tint colours per state (multiplied with the target graphic's colour).
struct ColorBlock {
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1.0f;
};

/// Catches presses through its target graphic (or any raycast target below it) and runs
/// onClick when a press is lifted over it. Clicks count only while IsInteractable(): the
/// button interactable, active and enabled, and no CanvasGroup above it non-interactable.
/// A non-interactable button still catches the press, so nothing below it reacts.
/// The tint changes at once (no fade): pressed while a pointer holds it, disabled when not
/// interactable.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  enum class Transition { None, ColorTint };

  const char* typeName() const override { return "Button"; }

  UIEvent<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  bool IsInteractable() const;

  Transition transition() const { return transition_; }
  void SetTransition(Transition transition);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  /// The graphic the tint applies to; by default the object's own Graphic.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);

  /// A pointer is holding the button.
  bool isPressed() const { return pressCount_ > 0; }
  /// Clicks accepted so far (listeners ran).
  uint64_t clickCount() const { return clickCount_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;

  /// Re-applies the tint for the current state (CanvasGroups call it when they change).
  void RefreshTransition();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  mutable Weak<Graphic> targetGraphic_;
  bool targetSet_ = false;
  int pressCount_ = 0;
  uint64_t clickCount_ = 0;
};

}  // namespace engine
