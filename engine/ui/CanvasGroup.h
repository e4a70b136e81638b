// Group settings for a UI subtree: shared alpha, interactable, whether it catches pointer events.
#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Applies to its object and everything below. Alphas of nested groups multiply; any group
/// with interactable false makes the Buttons below non-interactable (they still catch events,
/// so nothing below them reacts either); blocksRaycasts false lets events through the whole
/// subtree to what is below it.
class CanvasGroup : public Component {
 public:
  const char* typeName() const override { return "CanvasGroup"; }

  float alpha() const { return alpha_; }
  /// Clamped to [0, 1]; NaN reads as 0.
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  /// Buttons below refresh their colour tint at once.
  void SetInteractable(bool value);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshButtons();
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
