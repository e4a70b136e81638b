// RectTransform: anchors, pivot and size resolved against the parent rectangle, written to the Transform.
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/LayoutGeneration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITree.h"

namespace engine {

// Resolves anchors, pivot and size against the parent's rectangle, writes the resulting pivot
// position to the Transform, and takes outside moves of the Transform back into anchoredPosition.
// Reads go through UpdateLayout, which brings ancestors in step before the element itself. Setters
// sync first, change their field, then place the element or push its new rectangle down to its
// children as needed. The resolved state is mutable because const getters refresh it. A root
// canvas's rectangle comes from the canvas, so setters refuse it.
RectTransform* RectTransform::Ensure(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>(); rt && rt->isAlive()) return rt;
  return object->AddComponent<RectTransform>();
}

// --- sync ----------------------------------------------------------------------------------

RectTransform* RectTransform::parentRectTransform() const {
  const Transform* parent = transform()->parent();
  if (!parent) return nullptr;
  // The lookup is keyed by the parent Transform, so re-parenting or the death of the cached
  // component triggers a new one. A parent without a RectTransform is searched again on each call.
  if (parent != parentRtOf_ || !parentRt_) {
    parentRtOf_ = parent;
    parentRt_.Reset(parent->gameObject()->GetComponent<RectTransform>());
  }
  return parentRt_.get();
}

bool RectTransform::DrivenByCanvas() const {
  Canvas* c = canvas();
  return c && c->isRootCanvas();
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
  // The pivot picks a point within the anchors' span, per axis. With a parent spanning -100 to
  // 100, anchors 0 and 1 and pivot 0.25, the reference is -100 + 200 * 0.25 = -50.
  return parentRect.min() + parentRect.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

Rect RectTransform::LocalRect() const {
  // Equal anchors leave sizeDelta as the whole size. Anchors 0 and 1 in a 200-wide parent with
  // sizeDelta -20 give 180, and pivot 0.5 then puts the left edge at -90.
  const glm::vec2 size = parentRect_.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::WritePosition() const {
  const glm::vec2 want = AnchorReference(parentRect_) + anchoredPosition_;
  const glm::vec3 local = transform()->localPosition();
  // Only real changes touch the Transform, so a steady layout never dirties world matrices.
  if (want.x != local.x || want.y != local.y) transform()->SetLocalPositionFromLayout({want, local.z});
  // Remembered even when the Transform already matched; SyncWith compares against it to recognise
  // a move from outside.
  writtenPosition_ = want;
  written_ = true;
}

void RectTransform::SyncWith(const Rect& parentRect) const {
  const glm::vec2 current(transform()->localPosition());
  if (written_ && current == writtenPosition_ && parentRect == parentRect_) return;  // the steady case
  // Moved from outside (a tween, SetPosition, a re-parent that kept the world pose), or never
  // placed yet: the Transform is the truth and the anchoredPosition follows it.
  if (!written_ || current != writtenPosition_) anchoredPosition_ = current - AnchorReference(parentRect);
  // Must be stored before WritePosition, which resolves the anchors against this member.
  parentRect_ = parentRect;
  WritePosition();
}

void RectTransform::UpdateLayout() const {
  // Nothing that can move a layout changed since this element and its ancestors were last in
  // step, so the walk below would change nothing.
  if (layoutStamp_ == LayoutGeneration::Current()) return;
  // From now on an outside move of this Transform advances the generation; the walk below does
  // the same for every ancestor, so a stamped element's whole chain is watched.
  transform()->WatchForLayout(Transform::LayoutWatch::Position);
  if (DrivenByCanvas()) {
    canvas()->ApplyScreen();
  } else {
    // Stays an empty rectangle at the origin when the parent has no RectTransform.
    Rect parentRect;
    if (RectTransform* parent = parentRectTransform()) {
      // The parent goes first, since its LocalRect depends on the parent rectangle it stored at
      // its own last sync.
      parent->UpdateLayout();
      parentRect = parent->LocalRect();
    }
    SyncWith(parentRect);
  }
  // Read after the walk, so a generation advanced during it does not leave this element stale at
  // once.
  layoutStamp_ = LayoutGeneration::Current();
}

void RectTransform::SyncDescendants() const {
  const Rect mine = LocalRect();
  for (Transform* child : transform()->children()) {
    auto* rt = child->gameObject()->GetComponent<RectTransform>();
    // The descent stops here: elements below an object without a RectTransform resolve against an
    // empty rectangle, so this one's size does not affect them.
    if (!rt) continue;
    rt->SyncWith(mine);
    rt->SyncDescendants();
  }
}

// --- setters -------------------------------------------------------------------------------

namespace {
bool RefuseDriven(const RectTransform* rt, bool driven) {
  if (driven) {
    Log::Warning("RectTransform of '" + rt->gameObject()->name() +
                 "' is driven by its root Canvas; the change is ignored.");
  }
  return driven;
}
}  // namespace

void RectTransform::SetAnchorMin(glm::vec2 value) { SetAnchors(value, anchorMax_); }
void RectTransform::SetAnchorMax(glm::vec2 value) { SetAnchors(anchorMin_, value); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (RefuseDriven(this, DrivenByCanvas())) return;
  // Absorbs any outside move while the old anchors still apply; afterwards the same Transform
  // position would convert to a different anchoredPosition.
  UpdateLayout();
  if (min != anchorMin_ || max != anchorMax_) LayoutGeneration::Advance();
  anchorMin_ = min;
  anchorMax_ = max;
  WritePosition();
  SyncDescendants();
}

// The pivot point keeps its anchoredPosition, so the rectangle shifts around it. With equal
// anchors and width 100, going from pivot 0.5 to 0 moves the left edge from -50 to 0 relative to
// the pivot.
void RectTransform::SetPivot(glm::vec2 value) {
  if (RefuseDriven(this, DrivenByCanvas())) return;
  UpdateLayout();
  if (value != pivot_) LayoutGeneration::Advance();
  pivot_ = value;
  WritePosition();
  SyncDescendants();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
  if (RefuseDriven(this, DrivenByCanvas())) return;
  UpdateLayout();
  if (value != sizeDelta_) LayoutGeneration::Advance();
  sizeDelta_ = value;
  // No WritePosition is needed, because the pivot's position does not depend on the element's own
  // size; only the children see a new rectangle.
  SyncDescendants();
}

glm::vec2 RectTransform::anchoredPosition() const {
  UpdateLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
  if (RefuseDriven(this, DrivenByCanvas())) return;
  UpdateLayout();
  anchoredPosition_ = value;
  // Children need no sync: their parent rectangle is measured from this pivot and does not change
  // when the pivot moves.
  WritePosition();
}

glm::vec3 RectTransform::anchoredPosition3D() const {
  return {anchoredPosition(), transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(glm::vec3 value) {
  SetAnchoredPosition(glm::vec2(value));
  // The call above has already warned; this keeps z untouched on a driven element as well.
  if (DrivenByCanvas()) return;
  glm::vec3 local = transform()->localPosition();
  if (local.z != value.z) {
    local.z = value.z;
    transform()->SetLocalPosition(local);
  }
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. With sizeDelta 100, pivot 0.5 and
// position 0, changing the offset from -50 to -30 gives shift 20, position 10 and sizeDelta 80, so
// offsetMax stays 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
  const glm::vec2 shift = value - offsetMin();
  const glm::vec2 position = anchoredPosition_ + shift * (glm::vec2(1) - pivot_);
  SetSizeDelta(sizeDelta_ - shift);
  SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 shift = value - offsetMax();
  // Mirror case, keeping the lower-left corner: growing by 30 with pivot 0.5 moves the pivot by
  // 15.
  const glm::vec2 position = anchoredPosition_ + shift * pivot_;
  SetSizeDelta(sizeDelta_ + shift);
  SetAnchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  UpdateLayout();
  const int i = axis == RectAxis::Horizontal ? 0 : 1;
  glm::vec2 delta = sizeDelta_;
  // Subtracts what the anchors already span: size 150 in a 200-wide parent with anchors 0 and 1
  // needs a sizeDelta of -50.
  delta[i] = size - parentRect_.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

// --- queries -------------------------------------------------------------------------------

Rect RectTransform::rect() const {
  UpdateLayout();
  return LocalRect();
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
  UpdateLayout();
  UITree::WorldCorners(this, corners);
}

Rect RectTransform::screenRect() const {
  std::array<glm::vec3, 4> corners;
  GetWorldCorners(corners);
  return UITree::Bounds(corners);
}

Rect RectTransform::canvasRect() const {
  Rect r = screenRect();
  const Canvas* c = rootCanvas();
  const float scale = c ? c->scaleFactor() : 1.0f;
  return {r.x / scale, r.y / scale, r.width / scale, r.height / scale};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  UpdateLayout();
  return UITree::Contains(this, screenPoint);
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* top = nullptr;
  for (const Transform* t = transform(); t; t = t->parent()) {
    // Keeps overwriting up to the scene root, so the outermost live canvas wins over nested ones.
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isAlive()) top = c;
  }
  return top;
}

const RectTransform::Cache& RectTransform::components() const {
  const auto& comps = gameObject()->components();
  // The had flags tell a component that died from one that was never there, so an absent kind does
  // not force a rebuild on each call. The initial count of -1 makes the first call build the
  // cache.
  const bool stale = comps.size() != cache_.componentCount || (cache_.hadGraphic && !cache_.graphic) ||
                     (cache_.hadGroup && !cache_.group) || (cache_.hadMask && !cache_.mask) ||
                     (cache_.hadCanvas && !cache_.canvas);
  if (!stale) return cache_;
  cache_ = Cache{};
  cache_.componentCount = comps.size();
  for (const auto& owned : comps) {
    Component* c = owned.get();
    if (!c->isAlive()) continue;
    if (!cache_.hadGraphic) {
      // The first live component of each kind wins. The cast also accepts subclasses, and text and
      // image stay null when the graphic is neither.
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        cache_.graphic.Reset(g);
        cache_.text = dynamic_cast<const Text*>(g);
        cache_.image = dynamic_cast<const UIImage*>(g);
        cache_.hadGraphic = true;
        continue;
      }
    }
    if (!cache_.hadGroup) {
      if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
        cache_.group.Reset(g);
        cache_.hadGroup = true;
        continue;
      }
    }
    if (!cache_.hadMask) {
      if (auto* m = dynamic_cast<Mask*>(c)) {
        cache_.mask.Reset(m);
        cache_.hadMask = true;
        continue;
      }
    }
    if (!cache_.hadCanvas) {
      if (auto* cv = dynamic_cast<Canvas*>(c)) {
        cache_.canvas.Reset(cv);
        cache_.hadCanvas = true;
      }
    }
  }
  return cache_;
}

Graphic* RectTransform::graphic() const { return components().graphic.get(); }
CanvasGroup* RectTransform::canvasGroup() const { return components().group.get(); }
Mask* RectTransform::mask() const { return components().mask.get(); }
Canvas* RectTransform::canvas() const { return components().canvas.get(); }

// --- free functions ------------------------------------------------------------------------

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                        glm::vec2& localPoint) {
  if (!rect) return false;
  // The matrix is read directly from the Transform, so pending layout has to be written to it
  // first.
  rect->UpdateLayout();
  return UITree::ScreenToLocal(rect->transform()->localToWorldMatrix(), screenPoint, localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint) {
  return rect && rect->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
