// The drag pad: reports the finger's place in its container while it moves, zero when it stops.
#include "src/player/Vell_TouchPad.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float kOutputScale = 2.5f;
}

// Storing the position first makes OnDrag see no movement, so a press sends zero and leaves the
// marker alone.
void Vell_TouchPad::OnPointerDown(engine::PointerEventData& eventData) {
  lastVt2 = eventData.position;
  OnDrag(eventData);
}

void Vell_TouchPad::OnDrag(engine::PointerEventData& eventData) {
  if (glm::length(eventData.position - lastVt2) == 0.0f) {
    joystickOutputEvent.Invoke(glm::vec2(0.0f));
    return;
  }
  glm::vec2 local(0.0f);
  if (!containerRect || !engine::ScreenPointToLocalPointInRectangle(containerRect, eventData.position, local))
    return;
  if (TouchImg) TouchImg->SetPosition(containerRect->transform()->TransformPoint(glm::vec3(local, 0.0f)));
  // Updated only once the point has been mapped, so the next drag event is compared with the last
  // mapped position.
  lastVt2 = eventData.position;
  const glm::vec2 size = containerRect->size();
  if (!(size.x > 0.0f && size.y > 0.0f)) return;
  // In an area 400 wide, a local x of 80 gives 80 / 400 * 2.5 = 0.5. The result is not clamped:
  // 200 gives 1.25.
  glm::vec2 out = local / size * kOutputScale;
  if (invertXOutputValue) out.x = -out.x;
  if (invertYOutputValue) out.y = -out.y;
  joystickOutputEvent.Invoke(out * magnitudeMultiplier);
}

void Vell_TouchPad::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  joystickOutputEvent.Invoke(glm::vec2(0.0f));
}

void Vell_TouchPad::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  joystickOutputEvent.Invoke(glm::vec2(0.0f));
}
