// UIDrawList: the draw-order walk over every visible canvas.
#include "engine/ui/UIDrawList.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"

namespace engine {

namespace {

// Flattens the visible UI into one list in draw order. Build empties the list and starts a Walk at
// each enabled root canvas. Walk descends the hierarchy with the accumulated alpha and clip as
// arguments, so what one subtree changes does not reach its siblings, and Emit appends an item
// unless nothing of it would show. Items hold raw pointers into the scene, so the list must be
// rebuilt once an object it refers to is destroyed.
Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.min(), b.min());
  // Keeping hi at or above lo turns disjoint rectangles into an empty one: x ranges 0 to 10 and 20
  // to 30 give lo 20, hi 20, width 0, not -10.
  const glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return Rect::MinMax(lo, hi);
}

bool Overlaps(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that only share an edge do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void UIDrawList::Build(EventSystem& eventSystem) {
  items_.clear();
  eventSystem.ForEachCanvas([&](Canvas* canvas) {
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
    canvas->ApplyScreen();
    if (const RectTransform* rt = canvas->rectTransform()) Walk(rt, canvas, 1.0f, false, Rect{});
  });
}

void UIDrawList::Walk(const RectTransform* rt, const Canvas* canvas, float alpha, bool clipped,
                      const Rect& clip) {
  const GameObject* go = rt->gameObject();
  if (!go->isAlive() || !go->activeInHierarchy()) return;
  const auto& parts = UITree::Components(rt);
  // A disabled canvas hides its whole subtree, while a disabled graphic further down hides only
  // itself.
  if (const Canvas* nested = parts.canvas.get(); nested && !nested->enabled()) return;
  if (const CanvasGroup* g = parts.group.get(); g && g->isActiveAndEnabled()) alpha *= g->alpha();
  if (alpha <= 0) return;  // nothing below can show
  const Mask* mask = parts.mask.get();
  if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
  const Graphic* graphic = parts.graphic.get();
  // A mask that hides its own graphic still clips its children. The mask's graphic is drawn with
  // the clip from above, not its own.
  if (graphic && graphic->isActiveAndEnabled() && (!mask || mask->showMaskGraphic())) {
    Emit(rt, graphic, parts.text, parts.image, canvas, alpha, clipped, clip);
  }
  Rect childClip = clip;
  if (mask) {
    std::array<glm::vec3, 4> corners;
    UITree::WorldCorners(rt, corners);
    const Rect bounds = UITree::Bounds(corners);
    // Nested masks can only narrow the clip. A rotated mask clips to the bounding box of its
    // corners.
    childClip = clipped ? Intersect(clip, bounds) : bounds;
  }
  for (Transform* child : go->transform()->children()) {
    const auto* crt = child->gameObject()->GetComponent<RectTransform>();
    // A child without a RectTransform ends the walk for everything below it.
    if (!crt) continue;
    // The child must be placed before Walk reads its corners and places its own children against
    // it.
    UITree::SyncChild(crt, rt);
    Walk(crt, canvas, alpha, clipped || mask != nullptr, childClip);
  }
}

void UIDrawList::Emit(const RectTransform* rt, const Graphic* graphic, const Text* text, const UIImage* image,
                      const Canvas* canvas, float alpha, bool clipped, const Rect& clip) {
  UIDrawItem item;
  item.graphic = graphic;
  item.canvas = canvas;
  // Text decides the kind first; a graphic that is neither text nor image goes out as an Image
  // item with a null image.
  if (text) {
    if (text->text().empty()) return;
    item.kind = UIDrawItem::Kind::Text;
    item.text = text;
  } else {
    if (image && image->type() == UIImage::Type::Filled && image->fillAmount() <= 0) return;
    item.kind = UIDrawItem::Kind::Image;
    item.image = image;
  }
  item.color = graphic->color() * graphic->tint();
  item.color.a *= alpha;
  if (item.color.a <= 0) return;
  item.localRect = UITree::LocalRect(rt);
  if (item.localRect.width <= 0 || item.localRect.height <= 0) return;
  std::array<glm::vec3, 4> corners;
  UITree::WorldCorners(rt, corners);
  for (size_t i = 0; i < 4; ++i) item.corners[i] = glm::vec2(corners[i]);
  item.screenRect = UITree::Bounds(corners);
  if (clipped && !Overlaps(item.screenRect, clip)) return;
  item.clipped = clipped;
  item.clipRect = clip;
  const glm::mat4& m = rt->transform()->localToWorldMatrix();
  // Length of the local x axis on screen: scale 2 turned by 90 degrees gives (0, 2), still 2
  // pixels per unit.
  item.pixelsPerUnit = glm::length(glm::vec2(m[0]));
  items_.push_back(item);
}

}  // namespace engine
