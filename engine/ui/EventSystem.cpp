// EventSystem: UI raycasts and the press / drag / release / click routing per pointer.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutGeneration.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UITree.h"

namespace engine {

namespace {

// Turns the pointer events of each input frame into handler calls on UI objects. A raycast goes
// through the sorted root canvases from the top down and returns the topmost target; handlers are
// then looked for from that object upwards. Each pressed pointer holds a slot from its down to its
// up or cancel, which remembers the press and drag objects between events. Handlers can re-enter
// this code, for example by disabling the event system, which releases every slot. The routing
// therefore checks slot and serial with Alive before each handler call and before going on
// afterwards.
bool Receives(const Component* c) { return c->isAlive() && c->isActiveAndEnabled(); }

/// Calls `call` on every receiving component of `object` that implements H.
template <typename H, typename Fn>
void ExecuteOn(GameObject* object, Fn&& call) {
  // An earlier handler may have destroyed or hidden the object since it was looked up, so this is
  // tested at each call.
  if (!object || !object->isAlive() || !object->activeInHierarchy()) return;
  const auto& comps = object->components();
  // Index loop: a handler may add components to the object.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!Receives(c)) continue;
    if (auto* handler = dynamic_cast<H*>(c)) call(*handler);
  }
}

/// The first object from `object` upwards with a receiving component implementing H.
template <typename H>
GameObject* FindHandler(GameObject* object) {
  // Finds the nearest object, not a single component; ExecuteOn then calls each receiving
  // component on it that implements the interface.
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    GameObject* o = t->gameObject();
    for (const auto& c : o->components()) {
      if (Receives(c.get()) && dynamic_cast<H*>(c.get())) return o;
    }
  }
  return nullptr;
}

/// Topmost raycast target in the subtree of `rt` (already placed) at `point`.
GameObject* RaycastTree(const RectTransform* rt, glm::vec2 point) {
  GameObject* go = rt->gameObject();
  if (!go->isAlive() || !go->activeInHierarchy()) return nullptr;
  const auto& parts = UITree::Components(rt);
  if (const Canvas* nested = parts.canvas.get(); nested && !nested->enabled()) return nullptr;
  if (const CanvasGroup* g = parts.group.get(); g && g->isActiveAndEnabled() && !g->blocksRaycasts()) {
    return nullptr;
  }
  int inside = -1;  // computed on first need
  const auto isInside = [&] {
    if (inside < 0) inside = UITree::Contains(rt, point) ? 1 : 0;
    return inside == 1;
  };
  // Outside an active mask the whole subtree is skipped. Without a mask the parent's rectangle
  // does not limit its children, so a child reaching beyond it can still be hit.
  if (const Mask* m = parts.mask.get(); m && m->isActiveAndEnabled() && !isInside()) return nullptr;
  // Later siblings draw over earlier ones, children over their parent: test in reverse.
  const auto& children = go->transform()->children();
  // The test comes before the decrement: three children are visited as 2, 1, 0, and an empty list
  // is never entered, although the index is unsigned.
  for (size_t i = children.size(); i-- > 0;) {
    const auto* child = children[i]->gameObject()->GetComponent<RectTransform>();
    if (!child) continue;
    // The recursion expects an already placed rectangle, so each child is synced to its parent
    // just before the descent.
    UITree::SyncChild(child, rt);
    if (GameObject* hit = RaycastTree(child, point)) return hit;
  }
  const Graphic* graphic = parts.graphic.get();
  if (graphic && graphic->isActiveAndEnabled() && graphic->raycastTarget() && isInside()) return go;
  return nullptr;
}

}  // namespace

// --- setup ---------------------------------------------------------------------------------

void EventSystem::SetInput(Input* input) {
  if (input) {
    input->AddListener(this);
  } else if (Input* current = attachedInput()) {
    current->RemoveListener(this);
  }
}

glm::ivec2 EventSystem::screenSize() const {
  const Input* in = input();
  return in ? in->screenSize() : glm::ivec2(0);
}

const TextMeasurer& EventSystem::textMeasurer() const {
  return measurer_ ? *measurer_ : FixedAdvanceMeasurer::Default();
}

void EventSystem::Awake() {
  // Canvases made before this event system register now; later ones find it in their Awake.
  // Every canvas, hidden ones included.
  std::vector<Canvas*> found;
  scene().ForEachObject([&](GameObject* go) { go->GetComponents<Canvas>(found); });
  for (Canvas* c : found) {
    if (c->isAlive() && !c->eventSystem()) RegisterCanvas(c);
  }
}

void EventSystem::OnDisable() { CancelAllPointers(); }

void EventSystem::RegisterCanvas(Canvas* canvas) {
  // Registering the same canvas again must do nothing, or it would stand in the list twice.
  if (!canvas || canvas->eventSystem() == this) return;
  canvas->eventSystem_.Reset(this);
  LayoutGeneration::Advance();  // the canvas's screen size comes from this event system now
  canvases_.emplace_back(canvas);
  SortCanvases();
}

void EventSystem::SortCanvases() {
  // Dead canvases have to go first, because the comparison below dereferences both weak
  // references.
  std::erase_if(canvases_, [](const Weak<Canvas>& c) { return !c; });
  std::sort(canvases_.begin(), canvases_.end(), [](const Weak<Canvas>& a, const Weak<Canvas>& b) {
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    // std::sort does not keep equal elements in order; the unique creation number makes the result
    // definite.
    return a->creationOrder() < b->creationOrder();
  });
}

void EventSystem::GetCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  ForEachCanvas([&](Canvas* c) { out.push_back(c); });
}

void EventSystem::UpdateLayout() {
  ForEachCanvas([](Canvas* c) { c->ApplyScreen(); });
}

// --- raycast -------------------------------------------------------------------------------

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) {
  // The list is sorted lowest first, so walking it backwards tests the topmost canvas first.
  // Nested canvases are skipped here and reached through the tree of their root.
  for (size_t i = canvases_.size(); i-- > 0;) {
    Canvas* c = canvases_[i].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    c->ApplyScreen();
    const RectTransform* rt = c->rectTransform();
    if (!rt) continue;
    if (GameObject* hit = RaycastTree(rt, screenPoint)) return hit;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const auto over = [](const Weak<GameObject>& w) {
    const GameObject* g = w.get();
    return g && g->activeInHierarchy();
  };
  // The mouse has a hover object even with no button down, so its answer does not depend on a
  // slot.
  if (pointerId == Input::kMousePointerId) return over(mouseHover_);
  for (const auto& s : slots_) {
    if (s.used && s.data.pointerId == pointerId) return over(s.data.pointerCurrentRaycast);
  }
  for (int i = 0; i < releasedCount_; ++i) {
    if (released_[static_cast<size_t>(i)].id == pointerId)
      return over(released_[static_cast<size_t>(i)].over);
  }
  return false;
}

const PointerEventData* EventSystem::FindPointerData(int pointerId) const {
  for (const auto& s : slots_) {
    if (s.used && s.data.pointerId == pointerId) return &s.data;
  }
  return nullptr;
}

// --- routing -------------------------------------------------------------------------------

void EventSystem::OnInputFrame(const Input& input) {
  // Cleared before the enabled check, so lifted pointers are forgotten on the next input frame
  // even while the system is disabled.
  releasedCount_ = 0;
  if (!isActiveAndEnabled()) return;
  UpdateLayout();
  for (const PointerEvent& e : input.pointerEvents()) ProcessPointerEvent(e);
}

EventSystem::PointerSlot* EventSystem::FindSlot(int id) {
  for (auto& s : slots_) {
    if (s.used && s.data.pointerId == id) return &s;
  }
  return nullptr;
}

EventSystem::PointerSlot* EventSystem::AllocateSlot(int id) {
  for (auto& s : slots_) {
    if (s.used) continue;
    s.used = true;
    // Each use of a slot gets a new serial, so a slot freed and taken again during a handler is
    // not mistaken for the earlier press.
    s.serial = nextSerial_++;
    s.data = PointerEventData{};
    s.data.pointerId = id;
    return &s;
  }
  if (!overflowWarned_) {
    overflowWarned_ = true;
    Log::Warning("EventSystem: more than " + std::to_string(kMaxPointers) +
                 " pointers pressed at once; pointer " + std::to_string(id) + " ignored.");
  }
  return nullptr;
}

void EventSystem::ProcessPointerEvent(const PointerEvent& e) {
  // Checked again for each event, since a handler of an earlier event in the same frame may have
  // disabled the system.
  if (!isActiveAndEnabled()) return;
  PointerSlot* slot = FindSlot(e.id);
  switch (e.phase) {
    case PointerPhase::Down:
      if (slot) Release(*slot, slot->data.position, false);  // its up was lost
      slot = AllocateSlot(e.id);
      if (slot) Press(*slot, e.position);
      break;
    case PointerPhase::Move:
      if (slot) {
        Move(*slot, e.position, e.delta);
      } else if (e.id == Input::kMousePointerId) {
        mouseHover_.Reset(Raycast(e.position));
      }
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (slot) Release(*slot, e.position, e.phase == PointerPhase::Up);
      break;
  }
}

void EventSystem::Press(PointerSlot& slot, glm::vec2 position) {
  const uint32_t serial = slot.serial;
  PointerEventData& d = slot.data;
  d.position = d.pressPosition = position;
  d.delta = glm::vec2(0);
  d.eligibleForClick = true;
  GameObject* hit = Raycast(position);
  d.pointerCurrentRaycast.Reset(hit);
  d.rawPointerPress.Reset(hit);
  if (d.pointerId == Input::kMousePointerId) mouseHover_.Reset(hit);
  if (!hit) return;
  // The drag object is fixed at the press, so later moves reach it even when the pointer has left
  // it.
  d.pointerDrag.Reset(FindHandler<IDragHandler>(hit));
  if (GameObject* press = FindHandler<IPointerDownHandler>(hit)) {
    // Stored before the handlers run, so a release triggered from inside one still finds the
    // object that is owed an up event.
    d.pointerPress.Reset(press);
    ExecuteOn<IPointerDownHandler>(press, [&](IPointerDownHandler& h) {
      if (Alive(&slot, serial)) h.OnPointerDown(d);
    });
  } else {
    // Nothing wants the down itself; the click handler still takes the press.
    d.pointerPress.Reset(FindHandler<IPointerClickHandler>(hit));
  }
}

void EventSystem::Move(PointerSlot& slot, glm::vec2 position, glm::vec2 delta) {
  const uint32_t serial = slot.serial;
  PointerEventData& d = slot.data;
  d.position = position;
  d.delta = delta;
  GameObject* over = Raycast(position);
  d.pointerCurrentRaycast.Reset(over);
  if (d.pointerId == Input::kMousePointerId) mouseHover_.Reset(over);
  if (delta == glm::vec2(0) || !d.pointerDrag) return;
  if (!d.dragging) {
    const glm::vec2 travel = position - d.pressPosition;
    // Squares are compared to avoid a root. Travel counts from the press position, so slow moves
    // add up: with a threshold of 10, a total of (6, 8) gives 100, which is not below 100, and the
    // drag starts.
    if (glm::dot(travel, travel) < dragThreshold_ * dragThreshold_) return;
    // Set before the begin handlers, so a release from inside one still sends the end of the drag.
    d.dragging = true;
    ExecuteOn<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) {
      if (Alive(&slot, serial)) h.OnBeginDrag(d);
    });
    if (!Alive(&slot, serial)) return;
    GameObject* press = d.pointerPress.get();
    // When one object takes both press and drag, the press stays with it and the release can still
    // click.
    if (press && press != d.pointerDrag.get()) {
      // Another object took the drag (a list under a button): the press ends without a click.
      ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) {
        if (Alive(&slot, serial)) h.OnPointerUp(d);
      });
      if (!Alive(&slot, serial)) return;
      d.eligibleForClick = false;
      d.pointerPress.Reset();
      d.rawPointerPress.Reset();
    }
  }
  // The move that begins a drag also falls through to here, so OnBeginDrag is followed at once by
  // the first OnDrag.
  ExecuteOn<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) {
    if (Alive(&slot, serial)) h.OnDrag(d);
  });
}

void EventSystem::Release(PointerSlot& slot, glm::vec2 position, bool allowClick) {
  const uint32_t serial = slot.serial;
  PointerEventData& d = slot.data;
  // Must come before the position is overwritten, as it is measured from the old one.
  d.delta = position - d.position;
  d.position = position;
  GameObject* over = Raycast(position);
  d.pointerCurrentRaycast.Reset(over);
  if (d.pointerId == Input::kMousePointerId) mouseHover_.Reset(over);
  if (GameObject* press = d.pointerPress.get()) {
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) {
      if (Alive(&slot, serial)) h.OnPointerUp(d);
    });
    if (!Alive(&slot, serial)) return;
    // The click handler is looked up again from the object under the release. Pressing a button's
    // icon and lifting over its label still clicks, because both lead up to the same object.
    if (allowClick && d.eligibleForClick && FindHandler<IPointerClickHandler>(over) == press) {
      ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) {
        if (Alive(&slot, serial)) h.OnPointerClick(d);
      });
      if (!Alive(&slot, serial)) return;
    }
  }
  if (d.dragging) {
    ExecuteOn<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) {
      if (Alive(&slot, serial)) h.OnEndDrag(d);
    });
    if (!Alive(&slot, serial)) return;
  }
  // Remember what it was over until the next input frame (IsPointerOverUI on a lifted finger).
  if (releasedCount_ < kMaxPointers) {
    released_[static_cast<size_t>(releasedCount_++)] = {d.pointerId, d.pointerCurrentRaycast};
  }
  slot.used = false;
  slot.data = PointerEventData{};
}

void EventSystem::CancelAllPointers() {
  for (auto& s : slots_) {
    // Releasing at the last known position gives a zero delta, and false holds back the click
    // while up and end-drag handlers still run.
    if (s.used) Release(s, s.data.position, false);
  }
}

}  // namespace engine
