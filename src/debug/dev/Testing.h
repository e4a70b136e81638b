// A development probe for UI rectangles: logs where each press lands.
#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

/// Put on an object with a RectTransform and a raycast target. Each press logs, at error level so
/// it stands out, "Data1: " with the screen position and "Data: " with the same point in the
/// rectangle's local coordinates. It changes nothing in the game.
class Testing : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData& eventData) override;
  const char* typeName() const override { return "Testing"; }

  /// "(x, y)" with two decimals.
  static std::string FormatPoint(glm::vec2 p);
};
