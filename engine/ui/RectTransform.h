// UI layout: rectangles anchored in their parent's rectangle, kept in step with the object's Transform.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class Mask;
class Text;
class UIImage;

/// An axis-aligned rectangle: (x, y) is its minimum corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Half-open: the minimum edges are inside, the maximum edges are not (adjacent rectangles
  /// never both contain a point).
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

enum class RectAxis { Horizontal, Vertical };

/// The layout of a UI element, in the units of its canvas. The rectangle is placed in the
/// parent's rectangle (the parent object's RectTransform; a parent without one counts as an
/// empty rectangle at its origin) by anchors (fractions of the parent rectangle), a pivot
/// (fraction of this rectangle), the pivot's offset from the anchor point (anchoredPosition)
/// and the size beyond the anchors' span (sizeDelta).
///
/// The object's Transform carries the result: its local position is the pivot's position in
/// the parent's space, and UI world space is screen pixels (origin bottom-left), so
/// transform()->position() of a UI element is its pivot on screen, and moving the Transform
/// (tweens, SetPosition) moves the element: its anchoredPosition follows. When the parent's
/// rectangle changes (screen size, parent size), the anchoredPosition is kept.
class RectTransform : public Component {
 public:
  const char* typeName() const override { return "RectTransform"; }

  /// The object's RectTransform, added when it has none.
  static RectTransform* Ensure(GameObject* object);

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  /// Each keeps the anchoredPosition (and the others); children follow at once.
  void SetAnchorMin(glm::vec2 value);
  void SetAnchorMax(glm::vec2 value);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 value);
  void SetSizeDelta(glm::vec2 value);

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 value);
  /// anchoredPosition with the Transform's local z.
  glm::vec3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(glm::vec3 value);
  /// Lower-left and upper-right corners relative to the anchor corners.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);
  /// Makes the rectangle `size` long on `axis` with the current anchors (adjusts sizeDelta).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  /// This rectangle in its own space (the pivot at the origin), canvas units.
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  /// Corners in UI world space (screen pixels): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
  /// Bounding box of the world corners, screen pixels.
  Rect screenRect() const;
  /// Bounding box in the root canvas's units (screen pixels / scale factor), origin bottom-left.
  Rect canvasRect() const;
  /// True when the screen point falls inside this rectangle (rotation and scale included).
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;

  /// The topmost Canvas above (or on) this object, or null.
  Canvas* rootCanvas() const;
  /// UI components on the same object (cached; live ones only).
  Graphic* graphic() const;
  CanvasGroup* canvasGroup() const;
  Mask* mask() const;
  Canvas* canvas() const;

  /// Brings this element (and its ancestors) in step with their parents now. The getters do it
  /// themselves; call it before reading transform() values right after a layout change.
  /// Free while nothing that can move a layout changed since the last call (LayoutGeneration).
  void UpdateLayout() const;

 private:
  friend class Canvas;
  friend struct UITree;
  /// Like Weak, but holds the liveness flag itself so reading it costs no atomic operations:
  /// the walks read these for every element every frame.
  template <typename T>
  struct Ref {
    T* ptr = nullptr;
    std::shared_ptr<bool> token;
    void Reset(T* p) {
      ptr = p;
      token = p ? static_cast<const Object*>(p)->aliveToken() : nullptr;
    }
    T* get() const { return ptr && *token && static_cast<const Object*>(ptr)->isAlive() ? ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
  };
  struct Cache {
    size_t componentCount = static_cast<size_t>(-1);
    Ref<Graphic> graphic;
    Ref<CanvasGroup> group;
    Ref<Mask> mask;
    Ref<Canvas> canvas;
    // The graphic's concrete kind (valid while `graphic` is), so walks need no casts.
    const Text* text = nullptr;
    const UIImage* image = nullptr;
    bool hadGraphic = false, hadGroup = false, hadMask = false, hadCanvas = false;
  };
  const Cache& components() const;
  RectTransform* parentRectTransform() const;
  /// Absorbs outside moves of the Transform, then places it in `parentRect`.
  void SyncWith(const Rect& parentRect) const;
  /// The rectangle from the parent rectangle of the last sync.
  Rect LocalRect() const;
  glm::vec2 AnchorReference(const Rect& parentRect) const;
  void WritePosition() const;
  /// After a change of this rectangle: every descendant follows.
  void SyncDescendants() const;
  bool DrivenByCanvas() const;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  mutable glm::vec2 anchoredPosition_{0.0f};
  mutable glm::vec2 writtenPosition_{0.0f};
  mutable bool written_ = false;
  mutable Rect parentRect_;
  mutable Cache cache_;
  mutable Ref<RectTransform> parentRt_;
  mutable const Transform* parentRtOf_ = nullptr;
  // The LayoutGeneration at which this element and its ancestors were last brought in step.
  mutable uint64_t layoutStamp_ = 0;
};

/// Converts a screen point into the local space of `rect` (pivot at the origin, canvas units).
/// False when `rect` is null or collapsed to nothing (no such point).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                        glm::vec2& localPoint);
/// True when the screen point is inside `rect`.
bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint);

}  // namespace engine
