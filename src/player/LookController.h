// The look pad (finger movement across the right zone) and the converter to the look vector.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

/// A named touch area that reports, per frame, the finger's movement across it (pixels times
/// `sensitivity`); 0 without a finger. A gamepad's right stick counts as a finger on it.
class LookTouchPad : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
 public:
  std::string padName = "Camera";
  float sensitivity = 1.0f;
  /// Pad units per frame at full right-stick deflection.
  float stickSpeed = 14.0f;

  /// This frame's horizontal and vertical movement.
  float GetHorizontal() const;
  float GetVertical() const;
  /// Releases any finger and zeroes the axes.
  void ResetPad();
  bool hasFinger() const { return pointerId_ != kNoPointer; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  const char* typeName() const override { return "LookTouchPad"; }

 private:
  static constexpr int kNoPointer = -99999;
  glm::vec2 FrameDelta() const;
  int pointerId_ = kNoPointer;
  glm::vec2 accumulated_{0.0f};
  uint64_t accumulatedFrame_ = 0;
};

/// Each frame sends the look pad's axes times magnitudeMultiplier and the frame time.
class LookController : public engine::Component {
 public:
  engine::UIEvent<glm::vec2> joystickOutputEvent;
  float magnitudeMultiplier = 1.0f;
  bool invertXOutputValue = false;
  bool invertYOutputValue = false;
  glm::vec2 MoveCam_Value{0.0f};
  glm::vec2 outputPosition{0.0f};
  ::LookTouchPad* LookTouchPad = nullptr;
  float h = 0.0f;
  float v = 0.0f;

  void MoveCam();
  const char* typeName() const override { return "LookController"; }

 protected:
  void Update() override { MoveCam(); }
};
