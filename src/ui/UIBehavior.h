// Base of every screen panel: binds the panel's canvas to the UI camera and shows or hides it.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
}

/// A panel: a canvas built from the resource of its class name, made once and kept for the run.
/// The creation step (Awake) binds the canvas to the scene's "UICamera"; panels that override
/// Awake call this one first.
class UIBehavior : public engine::Component {
 public:
  /// Finds the scene object "UICamera" and makes its camera the world camera of this canvas.
  virtual void SetUpCamera();
  /// Hides every panel of the UI manager, then shows or hides this one.
  virtual void ActivePopup(bool active);
  /// Shows or hides this panel only.
  virtual void ActiveNormalPopup(bool active);
  virtual void UpdateUI() {}
  virtual void Init() {}

  /// The panel's canvas (on the same object), or null.
  engine::Canvas* canvas() const;
  const char* typeName() const override { return "UIBehavior"; }

 protected:
  void Awake() override;
};
