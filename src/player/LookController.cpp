// The look pad's per-frame finger movement, and its conversion into the look vector.
#include "src/player/LookController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"

namespace {
// Right-stick deflection below this is the stick resting, not a look.
constexpr float kStickDeadZone = 0.15f;
}  // namespace

glm::vec2 LookTouchPad::FrameDelta() const {
  glm::vec2 d = accumulatedFrame_ == engine().time().frameCount ? accumulated_ : glm::vec2(0.0f);
  if (engine::Input* in = engine().Get<engine::Input>();
      in && in->gamepadConnected() && isActiveAndEnabled()) {
    glm::vec2 stick = in->rightStick();
    if (glm::length(stick) < kStickDeadZone) stick = {0.0f, 0.0f};
    d += stick * stickSpeed;
  }
  return d * sensitivity;
}

float LookTouchPad::GetHorizontal() const { return FrameDelta().x; }
float LookTouchPad::GetVertical() const { return FrameDelta().y; }

void LookTouchPad::ResetPad() {
  pointerId_ = kNoPointer;
  accumulated_ = {0.0f, 0.0f};
  accumulatedFrame_ = 0;
}

void LookTouchPad::OnPointerDown(engine::PointerEventData& eventData) {
  // One finger steers the view; a second one on the pad is ignored until the first lifts.
  if (pointerId_ == kNoPointer) pointerId_ = eventData.pointerId;
}

void LookTouchPad::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.pointerId != pointerId_) return;
  const uint64_t frame = engine().time().frameCount;
  if (accumulatedFrame_ != frame) {
    accumulated_ = {0.0f, 0.0f};
    accumulatedFrame_ = frame;
  }
  accumulated_ += eventData.delta;
}

void LookTouchPad::OnPointerUp(engine::PointerEventData& eventData) {
  if (eventData.pointerId == pointerId_) ResetPad();
}

void LookController::MoveCam() {
  if (LookTouchPad && LookTouchPad->isActiveAndEnabled()) {
    h = LookTouchPad->GetHorizontal();
    v = LookTouchPad->GetVertical();
  } else {
    h = 0.0f;
    v = 0.0f;
  }
  MoveCam_Value = {h, v};
  // The player may ask for the flight-stick habit: up looks down.
  const PlayerData* data = PlayerData::Existing();
  const bool flipY = invertYOutputValue != (data && data->InvertLook() == 1);
  outputPosition = {invertXOutputValue ? -h : h, flipY ? -v : v};
  joystickOutputEvent.Invoke(outputPosition * magnitudeMultiplier * engine().time().deltaTime);
}
