// Row, column and orientation layouts.
#include "src/ui/Layouts.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// Two components that position RectTransforms from code. StackLayout walks the children twice,
// first to sum their lengths and then to place them, so both loops must skip the same children or
// the group shifts. AdaptiveLayout keeps a pair of places per element and writes the one matching
// the canvas shape, again when that shape flips or an entry is added.
void StackLayout::Arrange() {
  auto* self = gameObject()->GetComponent<engine::RectTransform>();
  if (!self) return;
  const auto& children = transform()->children();
  float total = 0.0f;
  int count = 0;
  for (engine::Transform* child : children) {
    if (!child->gameObject()->activeSelf()) continue;
    auto* rt = child->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const glm::vec2 size = rt->sizeDelta();
    total += axis == Axis::Horizontal ? size.x : size.y;
    ++count;
  }
  // Runs before the empty return, so the caption also goes away with the last child.
  if (engine::GameObject* c = caption.get(); c && c->activeSelf() != (count > 0)) c->SetActive(count > 0);
  if (count == 0) return;
  total += spacing * static_cast<float>(count - 1);
  const glm::vec2 own = self->rect().size();
  const float extent = axis == Axis::Horizontal ? own.x : own.y;
  // Positions count from the parent's centre. Extent 940 with three children of 280 and spacing 30
  // gives total 900 and cursor 20 - 470 = -450, so the centres land at -310, 0 and 310.
  float cursor = (extent - total) * alignment - extent * 0.5f;
  for (engine::Transform* child : children) {
    if (!child->gameObject()->activeSelf()) continue;
    auto* rt = child->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const glm::vec2 size = rt->sizeDelta();
    const float length = axis == Axis::Horizontal ? size.x : size.y;
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    const float centre = cursor + length * 0.5f;
    // Columns run top to bottom.
    rt->SetAnchoredPosition(axis == Axis::Horizontal ? glm::vec2(centre, 0.0f) : glm::vec2(0.0f, -centre));
    cursor += length + spacing;
  }
}

void AdaptiveLayout::Add(engine::RectTransform* rect, const uikit::Place& landscape,
                         const uikit::Place& portrait) {
  if (!rect) return;
  entries.push_back({engine::Weak<engine::RectTransform>(rect), landscape, portrait});
  // Makes the next LateUpdate place the new entry even though the orientation has not changed.
  applied_ = false;
}

bool AdaptiveLayout::Apply() {
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  // Without a root canvas the fallback size counts as landscape, as does a square one.
  const glm::vec2 size = canvas ? canvas->canvasSize() : glm::vec2(1920.0f, 1080.0f);
  portrait_ = size.y > size.x;
  for (const Entry& e : entries) {
    if (engine::RectTransform* r = e.rect.get()) uikit::Apply(r, portrait_ ? e.portrait : e.landscape);
  }
  applied_ = true;
  return portrait_;
}

void AdaptiveLayout::LateUpdate() {
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  const glm::vec2 size = canvas ? canvas->canvasSize() : glm::vec2(1920.0f, 1080.0f);
  if (!applied_ || (size.y > size.x) != portrait_) Apply();
}
