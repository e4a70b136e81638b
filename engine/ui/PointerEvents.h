// Pointer event data and the handler interfaces UI components implement to receive pointer events.
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

/// What the EventSystem knows about one pointer during a press. Positions are screen pixels
/// (origin bottom-left); convert with ScreenPointToLocalPointInRectangle.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};                   ///< movement since the previous event of this pointer
  glm::vec2 pressPosition{0.0f};           ///< where the press began
  Weak<GameObject> pointerCurrentRaycast;  ///< the raycast target under the pointer now
  Weak<GameObject> rawPointerPress;        ///< the raycast target hit at the press
  Weak<GameObject> pointerPress;           ///< the object that took the press (its down or click handler)
  Weak<GameObject> pointerDrag;            ///< the object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
};

/// Handler interfaces. The EventSystem calls them on every active, enabled component of the
/// object chosen for the event: the first object, walking up from the raycast target, that has
/// a component implementing the interface.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
/// Sent to the object that took the press, wherever the pointer is lifted.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
/// Sent when the pointer is lifted over the object that took the press.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
/// Sent once the pointer moved past the drag threshold.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
/// Sent on every move while dragging, wherever the pointer is.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
