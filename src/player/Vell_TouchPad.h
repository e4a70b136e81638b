// A drag pad that reports the finger's place inside its area; no screen uses it yet.
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class Vell_TouchPad : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IPointerUpHandler {
 public:
  engine::UIEvent<glm::vec2> joystickOutputEvent;
  engine::RectTransform* containerRect = nullptr;
  engine::RectTransform* handleRect = nullptr;
  /// A marker placed under the finger.
  engine::Transform* TouchImg = nullptr;
  glm::vec2 lastVt2{0.0f};
  float magnitudeMultiplier = 1.0f;
  bool invertXOutputValue = false;
  bool invertYOutputValue = false;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  const char* typeName() const override { return "Vell_TouchPad"; }
};
