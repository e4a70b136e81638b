// Button: press state, click acceptance and the tint transition.
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Counts the pointers holding the button and turns that count, with interactability, into a tint
// on the target graphic. The lifecycle hooks, the setters and the down and up handlers end in
// RefreshTransition, which works the tint out afresh from current state and so can be called at
// any time. A click changes no visual state: it is checked, counted and passed to the listeners.
void Button::Awake() { RectTransform::Ensure(gameObject()); }

void Button::OnEnable() { RefreshTransition(); }

void Button::OnDisable() {
  // A disabled component receives no up event, so a count kept here would leave the button looking
  // pressed once enabled again.
  pressCount_ = 0;
  RefreshTransition();
}

void Button::SetInteractable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  if (!value) pressCount_ = 0;
  RefreshTransition();
}

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // The walk starts at the button's own transform, so a group on the same object counts too.
  for (const Transform* t = transform(); t; t = t->parent()) {
    const CanvasGroup* group = nullptr;
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
      group = rt->canvasGroup();
    } else {
      group = t->gameObject()->GetComponent<CanvasGroup>();
    }
    if (group && group->isActiveAndEnabled() && !group->interactable()) return false;
  }
  return true;
}

void Button::SetTransition(Transition transition) {
  // Leaving the tint behind would keep a stale pressed or disabled look.
  if (transition == Transition::None) {
    if (Graphic* g = targetGraphic()) g->SetTint(glm::vec4(1.0f));
  }
  transition_ = transition;
  RefreshTransition();
}

void Button::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  RefreshTransition();
}

Graphic* Button::targetGraphic() const {
  if (!targetSet_ && !targetGraphic_ && gameObject()) {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) targetGraphic_.Reset(rt->graphic());
  }
  return targetGraphic_.get();
}

void Button::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = targetGraphic(); old && old != graphic) old->SetTint(glm::vec4(1.0f));
  targetGraphic_.Reset(graphic);
  // Passing null clears the flag, and the next targetGraphic() call looks up the object's own
  // graphic again.
  targetSet_ = graphic != nullptr;
  RefreshTransition();
}

void Button::RefreshTransition() {
  if (transition_ != Transition::ColorTint) return;
  Graphic* g = targetGraphic();
  if (!g) return;
  glm::vec4 tint = colors_.normalColor;
  if (!IsInteractable()) {
    tint = colors_.disabledColor;
  } else if (pressCount_ > 0) {
    tint = colors_.pressedColor;
  }
  g->SetTint(tint * colors_.colorMultiplier);
}

void Button::OnPointerDown(PointerEventData& /*eventData*/) {
  if (!IsInteractable()) return;
  ++pressCount_;
  RefreshTransition();
}

void Button::OnPointerUp(PointerEventData& /*eventData*/) {
  // The count may already be 0 here, because the down was refused or SetInteractable(false) reset
  // it during the hold.
  if (pressCount_ > 0) --pressCount_;
  RefreshTransition();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  if (!IsInteractable()) return;
  ++clickCount_;
  onClick.Invoke();
}

}  // namespace engine
