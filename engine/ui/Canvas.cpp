// Canvas: screen-size scaling, the driven root rectangle, registration with the event system.
#include "engine/ui/Canvas.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutGeneration.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITree.h"

namespace engine {

namespace {
// Orders canvases of equal sortingOrder by creation; atomic because tests may build engines on
// several threads.
std::atomic<uint64_t> g_canvasSerial{0};
}  // namespace

// The pre-increment hands out 1 first, and no two canvases share a number, so it can settle every
// sorting tie.
Canvas::Canvas() : creationOrder_(++g_canvasSerial) {}

Canvas::~Canvas() = default;

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  if (eventSystem_) return;
  // If no event system exists yet, nothing is registered here; EventSystem::Awake later collects
  // the canvases that still lack one.
  if (auto* es = scene().FindObjectOfType<EventSystem>(true)) es->RegisterCanvas(this);
}

void Canvas::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  // The event system keeps its canvases sorted and raycasts rely on that order, so a new order
  // must re-sort the list at once.
  if (EventSystem* es = eventSystem()) es->SortCanvases();
}

void Canvas::SetScaleMode(ScaleMode mode) {
  // Advancing the generation outdates the stamp ApplyScreen compares against, so the new mode
  // takes effect on its next run.
  if (mode != scaleMode_) LayoutGeneration::Advance();
  scaleMode_ = mode;
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
  // Written as a negated test so that NaN is refused too: each comparison with NaN is false.
  if (!(resolution.x > 0 && resolution.y > 0)) {
    Log::Error("Canvas '" + gameObject()->name() + "': reference resolution " + std::to_string(resolution.x) +
               "x" + std::to_string(resolution.y) + " refused (both sides must be positive).");
    return;
  }
  if (resolution != referenceResolution_) LayoutGeneration::Advance();
  referenceResolution_ = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
  // NaN needs its own test, since it would pass both the range check and the clamp below
  // unnoticed.
  if (std::isnan(match)) {
    Log::Error("Canvas '" + gameObject()->name() + "': matchWidthOrHeight NaN refused.");
    return;
  }
  if (match < 0 || match > 1) {
    Log::Warning("Canvas '" + gameObject()->name() + "': matchWidthOrHeight " + std::to_string(match) +
                 " clamped to [0, 1].");
  }
  const float clamped = std::clamp(match, 0.0f, 1.0f);
  if (clamped != match_) LayoutGeneration::Advance();
  match_ = clamped;
}

void Canvas::SetConstantScaleFactor(float factor) {
  // The negated comparison catches NaN as well as zero and negatives. Infinity is refused because
  // dividing the screen by it would give a canvas of size zero.
  if (!(factor > 0) || std::isinf(factor)) {
    Log::Error("Canvas '" + gameObject()->name() + "': scale factor " + std::to_string(factor) +
               " refused (must be positive).");
    return;
  }
  if (factor != constantScale_) LayoutGeneration::Advance();
  constantScale_ = factor;
}

glm::vec2 Canvas::screenSize() const {
  if (const EventSystem* es = eventSystem()) {
    const glm::ivec2 s = es->screenSize();
    if (s.x > 0 && s.y > 0) return glm::vec2(s);
  }
  return referenceResolution_;
}

float Canvas::scaleFactor() const {
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  const glm::vec2 screen = screenSize();
  // Blending on a log scale keeps doubling the width and halving the height neutral at 0.5.
  const float logWidth = std::log2(screen.x / referenceResolution_.x);
  const float logHeight = std::log2(screen.y / referenceResolution_.y);
  // For a 3840x1080 screen against 1920x1080, logWidth is 1 and logHeight is 0. A match of 0.5
  // gives 2^0.5, about 1.414; a match of 0 gives 2 and a match of 1 gives 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    // A disabled canvas above still makes this one nested; only a dead one is passed over.
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isAlive()) return false;
  }
  return true;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

EventSystem* Canvas::eventSystem() const { return eventSystem_.get(); }

bool Canvas::ApplyScreen() const {
  // Nothing it reads (screen, settings, hierarchy, its own pose) changed since the last run.
  if (screenStamp_ == LayoutGeneration::Current()) return false;
  // Its whole pose is driven: any outside change to it must bring this run back.
  transform()->WatchForLayout(Transform::LayoutWatch::Pose);
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) {
    // Stamped even though nothing was driven, so the parent walk is not repeated until the layout
    // generation moves on.
    screenStamp_ = LayoutGeneration::Current();
    return false;
  }
  const glm::vec2 screen = screenSize();
  const float scale = scaleFactor();
  const glm::vec2 size = screen / scale;
  bool changed = false;
  // Writing only on a difference keeps changed false for a settled canvas; otherwise each run
  // would advance the generation and outdate its own result.
  if (rt->anchorMin_ != glm::vec2(0) || rt->anchorMax_ != glm::vec2(0) || rt->pivot_ != glm::vec2(0.5f) ||
      rt->sizeDelta_ != size) {
    rt->anchorMin_ = rt->anchorMax_ = glm::vec2(0);
    rt->pivot_ = glm::vec2(0.5f);
    rt->sizeDelta_ = size;
    changed = true;
  }
  rt->parentRect_ = Rect{};
  Transform* t = transform();
  // The pivot is the centre of the rectangle, so placing it at half the screen size puts the
  // bottom-left corner at the origin.
  const glm::vec3 position(screen * 0.5f, 0.0f);
  if (t->localPosition() != position) {
    t->SetLocalPosition(position);
    changed = true;
  }
  const glm::vec3 localScale(scale, scale, 1.0f);
  if (t->localScale() != localScale) {
    t->SetLocalScale(localScale);
    changed = true;
  }
  if (t->localRotation() != glm::quat(1, 0, 0, 0)) {
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    changed = true;
  }
  if (changed) {
    // Every element below now lays out in another rectangle.
    LayoutGeneration::Advance();
    UITree::SyncDescendants(rt);
  }
  // Read after the Advance above and the setters; an earlier value would already be out of date
  // and force another run.
  screenStamp_ = LayoutGeneration::Current();
  return changed;
}

}  // namespace engine
