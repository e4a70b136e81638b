// Routes pointer events to UI handlers: raycast to the topmost target, press, drag, release, click.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class RectTransform;
class TextMeasurer;

/// The UI's event system, one per scene (on the "UI_EventSystem" object, say). Attached to an
/// Input, it routes that frame's pointer events in order when the InputSystem runs (the Input
/// stage, before physics and Update). It also knows the canvases of its scene, supplies them
/// the screen size and the text measurer, and is what the draw walk starts from.
///
/// Routing, per pointer id:
/// - Down: raycast (topmost first: higher canvases, then later siblings, children over their
///   parent) for the first active raycast target under the point (a Graphic with
///   raycastTarget on, enabled, in an active hierarchy, inside every Mask above it, under no
///   CanvasGroup with blocksRaycasts off). From the target, walk up to the first object with a
///   down handler (else the first with a click handler): it takes the press. The first object
///   with a drag handler up from the target takes the drag.
/// - Move: once the pointer moved pixelDragThreshold from the press, begin-drag, then drag on
///   every move, wherever the pointer is. A drag taken by another object than the press sends
///   the press its up and cancels the click.
/// - Up: up to the press, click when the click handler under the release point is the press,
///   then end-drag. Cancel (focus loss): the same without the click.
/// Handlers run only on active, enabled components. Pointers are independent (multi-touch).
class EventSystem : public Component, public InputListener {
 public:
  /// The pointer id ClickButton presses with; no real pointer uses it.
  static constexpr int kSyntheticPointerId = -1000;
  /// Ten fingers, the mouse and synthetic presses, with headroom.
  static constexpr int kMaxPointers = 16;

  EventSystem() = default;
  explicit EventSystem(Input* input) { SetInput(input); }
  const char* typeName() const override { return "EventSystem"; }

  /// Listens to `input` (null detaches). The input's screen size sizes the canvases.
  void SetInput(Input* input);
  Input* input() const { return attachedInput(); }
  /// Pixels; (0, 0) without an input or before the platform set it.
  glm::ivec2 screenSize() const;

  /// The renderer's font metrics; null restores the fixed-advance measurer. Not owned.
  void SetTextMeasurer(const TextMeasurer* measurer) { measurer_ = measurer; }
  const TextMeasurer& textMeasurer() const;

  /// Distance in pixels a press must move before it becomes a drag; keeps a tap with a little
  /// finger jitter a tap (the common default).
  float pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // --- routing ---
  void OnInputFrame(const Input& input) override;
  /// Routes one pointer event now (the input frame calls it for each event; ClickButton too).
  void ProcessPointerEvent(const PointerEvent& event);
  /// The topmost raycast target at a screen point, or null.
  GameObject* Raycast(glm::vec2 screenPoint);
  /// The pointer is over a raycast target (as of its last event). For the mouse this also
  /// covers hovering with no button held.
  bool IsPointerOverUI(int pointerId = Input::kMousePointerId) const;
  /// A raycast target is at this screen point.
  bool IsScreenPointOverUI(glm::vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
  /// The press state of a pointer that is down, or null.
  const PointerEventData* FindPointerData(int pointerId) const;
  /// Lifts every pressed pointer without clicks (for example before the UI is torn down).
  void CancelAllPointers();

  // --- canvases ---
  /// Makes every root canvas follow the screen now (the input frame does it first thing).
  void UpdateLayout();
  /// Root canvases in draw order (bottom first), active or not.
  void GetCanvases(std::vector<Canvas*>& out) const;
  template <typename F>
  void ForEachCanvas(F&& visit) const {
    for (const auto& weak : canvases_) {
      if (Canvas* c = weak.get()) visit(c);
    }
  }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  struct PointerSlot {
    bool used = false;
    uint32_t serial = 0;
    PointerEventData data;
  };
  void RegisterCanvas(Canvas* canvas);
  void SortCanvases();
  PointerSlot* FindSlot(int id);
  PointerSlot* AllocateSlot(int id);
  bool Alive(const PointerSlot* slot, uint32_t serial) const { return slot->used && slot->serial == serial; }
  void Press(PointerSlot& slot, glm::vec2 position);
  void Move(PointerSlot& slot, glm::vec2 position, glm::vec2 delta);
  void Release(PointerSlot& slot, glm::vec2 position, bool allowClick);

  struct Released {
    int id = 0;
    Weak<GameObject> over;
  };
  std::vector<Weak<Canvas>> canvases_;
  std::array<PointerSlot, kMaxPointers> slots_{};
  std::array<Released, kMaxPointers> released_{};
  int releasedCount_ = 0;
  uint32_t nextSerial_ = 1;
  Weak<GameObject> mouseHover_;
  const TextMeasurer* measurer_ = nullptr;
  float dragThreshold_ = 10.0f;
  bool overflowWarned_ = false;
};

}  // namespace engine
