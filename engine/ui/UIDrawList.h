// The visible UI in draw order, for the renderer: screen corners, final colour, sprite or text, clip.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class EventSystem;
class Graphic;
class Text;
class UIImage;

/// One element to draw.
struct UIDrawItem {
  enum class Kind : uint8_t { Image, Text };
  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;
  const UIImage* image = nullptr;  ///< set for images
  const Text* text = nullptr;      ///< set for texts (lay out with Text::LayoutLines)
  const Canvas* canvas = nullptr;  ///< the root canvas it belongs to
  /// Screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right of the
  /// element's rectangle, rotation and scale applied.
  std::array<glm::vec2, 4> corners{};
  Rect screenRect;             ///< bounding box of the corners
  Rect localRect;              ///< the rectangle in the element's own units (text layout width)
  float pixelsPerUnit = 1.0f;  ///< screen pixels per local unit (font size in pixels = fontSize * this)
  glm::vec4 color{1.0f};       ///< colour x button tint, alpha x every CanvasGroup alpha above
  bool clipped = false;        ///< inside a Mask: draw only within clipRect
  Rect clipRect;               ///< screen pixels
};

/// Collects what is visible: root canvases by sortingOrder, each tree depth first (a parent
/// before its children, siblings in order), so later items draw over earlier ones. Skipped:
/// inactive objects, disabled components, a zero final alpha, empty rectangles and texts, an
/// empty fill, and items wholly outside their clip. Rebuilding reuses the item storage.
class UIDrawList {
 public:
  void Build(EventSystem& eventSystem);
  const std::vector<UIDrawItem>& items() const { return items_; }

  template <typename F>
  void ForEachVisible(F&& visit) const {
    for (const UIDrawItem& item : items_) visit(item);
  }
  /// Build, then visit each item in draw order.
  template <typename F>
  void ForEachVisible(EventSystem& eventSystem, F&& visit) {
    Build(eventSystem);
    ForEachVisible(visit);
  }

 private:
  void Walk(const RectTransform* rt, const Canvas* canvas, float alpha, bool clipped, const Rect& clip);
  void Emit(const RectTransform* rt, const Graphic* graphic, const Text* text, const UIImage* image,
            const Canvas* canvas, float alpha, bool clipped, const Rect& clip);
  std::vector<UIDrawItem> items_;
};

}  // namespace engine
