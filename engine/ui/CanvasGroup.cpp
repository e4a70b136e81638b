// CanvasGroup: alpha clamping and telling the Buttons below about interactability changes.
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::Awake() { RectTransform::Ensure(gameObject()); }

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::SetInteractable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  RefreshButtons();
}

void CanvasGroup::OnEnable() {
  if (!interactable_) RefreshButtons();
}

void CanvasGroup::OnDisable() {
  if (!interactable_) RefreshButtons();
}

void CanvasGroup::RefreshButtons() {
  // Not per frame: only when a group's interactability changes.
  std::vector<Button*> buttons;
  gameObject()->GetComponentsInChildren<Button>(buttons, true);
  for (Button* b : buttons) b->RefreshTransition();
}

}  // namespace engine
