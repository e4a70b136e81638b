// The root of a UI tree: scales a reference resolution to the screen and orders whole canvases.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class EventSystem;
class RectTransform;

/// A root Canvas covers the whole screen. Its own RectTransform and Transform are driven: the
/// rectangle is the screen size in canvas units (screen pixels / scaleFactor), and the
/// Transform maps canvas units to screen pixels (origin bottom-left), so every element below
/// lays out in canvas units and has its world position in screen pixels.
///
/// Scale: ConstantPixelSize uses the set scale factor; ScaleWithScreenSize blends the width and
/// height ratios against the reference resolution on a log scale (matchWidthOrHeight 0 follows
/// the width, 1 the height). The screen size comes from the EventSystem's Input; without one
/// (or before the platform set it) the reference resolution stands in.
///
/// Keep a root canvas a root object (or under parents with identity transforms): its local
/// Transform is what gets driven.
///
/// Canvases draw in sortingOrder (higher on top); equal orders keep creation order (later on
/// top). A Canvas under another Canvas is an ordinary part of that canvas (no own order).
/// Both render modes lay out and hit-test the same way (the canvas fills the screen); the world
/// camera is kept for the renderer.
class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  Canvas();
  ~Canvas() override;
  const char* typeName() const override { return "Canvas"; }

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  ScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode);
  glm::vec2 referenceResolution() const { return referenceResolution_; }
  /// Both sides must be positive (refused with an error otherwise).
  void SetReferenceResolution(glm::vec2 resolution);
  float matchWidthOrHeight() const { return match_; }
  /// Clamped to [0, 1]; a value outside is reported.
  void SetMatchWidthOrHeight(float match);
  /// The factor used in ConstantPixelSize mode; must be positive.
  void SetConstantScaleFactor(float factor);
  float constantScaleFactor() const { return constantScale_; }

  /// Screen pixels per canvas unit, from the current screen size.
  float scaleFactor() const;
  /// The screen size used (pixels).
  glm::vec2 screenSize() const;
  /// The canvas size in canvas units.
  glm::vec2 canvasSize() const { return screenSize() / scaleFactor(); }

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  Component* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(Component* camera) { worldCamera_.Reset(camera); }

  /// No Canvas above this one.
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;
  EventSystem* eventSystem() const;
  /// Increases with every Canvas made; breaks sortingOrder ties.
  uint64_t creationOrder() const { return creationOrder_; }

  /// Drives the root rectangle and Transform from the screen; true when anything changed.
  /// The EventSystem and the draw walk call it; a no-op on a nested canvas.
  bool ApplyScreen() const;

 protected:
  void Awake() override;

 private:
  friend class EventSystem;
  int sortingOrder_ = 0;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  // A landscape phone, the usual shape for twin-zone touch controls.
  glm::vec2 referenceResolution_{1920.0f, 1080.0f};
  float match_ = 0.5f;
  float constantScale_ = 1.0f;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Weak<Component> worldCamera_;
  Weak<EventSystem> eventSystem_;
  uint64_t creationOrder_;
  // The LayoutGeneration of the last ApplyScreen: while it is current, the screen is applied.
  mutable uint64_t screenStamp_ = 0;
};

}  // namespace engine
