// The press probe.
#include "src/debug/dev/Testing.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

// Logs a press as its screen position and again in the object's own rectangle, both written with
// two decimals.
std::string Testing::FormatPoint(glm::vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

void Testing::OnPointerDown(engine::PointerEventData& eventData) {
  engine::Log::Error("Data1: " + FormatPoint(eventData.position));
  // Starts at zero, so a conversion that writes nothing would log (0.00, 0.00).
  glm::vec2 local(0.0f);
  engine::ScreenPointToLocalPointInRectangle(gameObject()->GetComponent<engine::RectTransform>(),
                                             eventData.position, local);
  engine::Log::Error("Data: " + FormatPoint(local));
}
