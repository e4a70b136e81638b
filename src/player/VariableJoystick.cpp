// The move joystick: floating base, knob, deflection and the move vector it sends.
#include "src/player/VariableJoystick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/world/IGameFlow.h"

namespace {
// The move vector reaches full length at 80 % of the base's radius (2.5 x half-size units).
constexpr float kOutputScale = 2.5f;

// Only shortens: a vector within max comes back unchanged. For example (3, 4) has length 5, so
// with max 1 it becomes (0.6, 0.8). The l > 0 test keeps a zero vector from being divided by its
// own length when max is negative.
glm::vec2 ClampLength(glm::vec2 v, float max) {
  const float l = glm::length(v);
  return l > max && l > 0.0f ? v * (max / l) : v;
}
}  // namespace

// The ranges are made positive first because the drag code compares and scales with them
// unchecked. The centred pivots matter too: OnDrag treats the base's position as its middle and
// the knob's anchored position as an offset from there. InitAnchorPos is read after the pivot is
// set and is where Release puts the base back.
void Joystick::Start() {
  handleRange = std::abs(handleRange);
  deadZone = std::abs(deadZone);
  baseRect = gameObject()->GetComponent<engine::RectTransform>();
  canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (!canvas) engine::Log::Error("The Joystick is not placed inside a canvas");
  if (background) background->SetPivot({0.5f, 0.5f});
  if (handle) {
    handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({0.0f, 0.0f});
  }
  if (handleRect) handleRect->SetAnchoredPosition({0.0f, 0.0f});
  if (background) InitAnchorPos = background->anchoredPosition();
  cam = nullptr;
  if (canvas && canvas->renderMode() == engine::Canvas::RenderMode::ScreenSpaceCamera)
    cam = canvas->worldCamera();
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) { OnDrag(eventData); }

void Joystick::OnDrag(engine::PointerEventData& eventData) {
  const IGameFlow* game = IGameFlow::Current();
  // No current game counts as not running. Release is virtual, so in VariableJoystick this also
  // hides a floating base.
  if (!game || game->GAMESTATE() != GAME_STATE::RUNNING) {
    Release();
    return;
  }
  if (background) {
    const glm::vec2 basePos(background->transform()->position());
    const glm::vec2 radius = background->sizeDelta() * 0.5f;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (radius.x > 0.0f && radius.y > 0.0f) {
      // Deflection in radii of the base, with the canvas scale turning UI units into screen
      // pixels. With a sizeDelta of 200, radius is 100; at scale 2 a finger 100 pixels right of
      // the centre gives 0.5.
      input = (eventData.position - basePos) / (radius * scale);
    } else {
      input = {0.0f, 0.0f};
    }
    // The unused axis is cleared before the length is taken, so movement along it cannot lift the
    // deflection over the dead zone.
    if (axisOptions == AxisOptions::Horizontal) input.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) input.x = 0.0f;
    const float magnitude = glm::length(input);
    const glm::vec2 normalised = magnitude > 0.0f ? input / magnitude : glm::vec2(0.0f);
    // HandleInput may rewrite input, so the knob is placed only afterwards.
    HandleInput(magnitude, normalised, radius);
    if (handle) handle->SetAnchoredPosition(input * radius * handleRange);
  }
  // Works from the raw pointer position, so deadZone, axisOptions and the clamping of input have
  // no effect on the vector sent.
  OutputPointerEventValue(eventData.position);
}

// Deflections up to and including deadZone become zero, and those above 1 are cut to length 1. The
// range between is not stretched: with a deadZone of 0.2, 0.2 gives 0, 0.5 stays 0.5 and 1.7 gives
// 1.
void Joystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 /*radius*/) {
  if (magnitude > deadZone) {
    if (magnitude > 1.0f) input = normalised;
  } else {
    input = {0.0f, 0.0f};
  }
}

// Without a container, a mapped point or a positive size, nothing is sent and the handle stays
// where it was.
void Joystick::OutputPointerEventValue(glm::vec2 pointerPosition) {
  if (!containerRect) return;
  glm::vec2 local;
  if (!engine::ScreenPointToLocalPointInRectangle(containerRect, pointerPosition, local)) return;
  const glm::vec2 size = containerRect->size();
  if (!(size.x > 0.0f && size.y > 0.0f)) return;
  // In a container 300 wide, a local x of 60 gives 60 / 300 * 2.5 = 0.5, and 120 gives 1. At 150
  // the result is 1.25, which is sent as it is.
  const glm::vec2 p = local / size * kOutputScale;
  glm::vec2 out = p;
  if (invertXOutputValue) out.x = -out.x;
  if (invertYOutputValue) out.y = -out.y;
  joystickOutputEvent.Invoke(out * magnitudeMultiplier);
  // The handle follows p from before inversion and multiplier, so it stays on the finger's side.
  // It stops at joystickRange.
  UpdateHandleRect(ClampLength(p, 1.0f) * joystickRange);
}

void Joystick::UpdateHandleRect(glm::vec2 position) {
  if (handleRect) handleRect->SetAnchoredPosition(position);
}

void Joystick::OnPointerUp(engine::PointerEventData& /*eventData*/) { Release(); }

// The one way back to rest, for a lifted finger, a drag outside RUNNING and the end of the game.
// The zero vector has to be sent because PlayerInputState keeps the last move written to it.
void Joystick::Release() {
  joystickOutputEvent.Invoke(glm::vec2(0.0f));
  UpdateHandleRect({0.0f, 0.0f});
  if (handle) handle->SetAnchoredPosition({0.0f, 0.0f});
  input = {0.0f, 0.0f};
  if (background) background->SetAnchoredPosition(InitAnchorPos);
}

glm::vec2 Joystick::ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const {
  glm::vec2 local(0.0f);
  if (baseRect) engine::ScreenPointToLocalPointInRectangle(baseRect, screenPosition, local);
  return local;
}

// --- VariableJoystick ----------------------------------------------------------------------------

void VariableJoystick::Start() {
  ActionZone = gameObject()->GetComponent<engine::UIImage>();
  // Must run before the next two lines: it centres the base's pivot, then fixedPosition is read,
  // and SetMode may place the base there.
  Joystick::Start();
  if (background) fixedPosition = background->anchoredPosition();
  SetMode(joystickType);
  subscriptions_ = {
      EventHandler::RegisterEvent(EventID::m_start_game, this, &VariableJoystick::OnStartGame),
      EventHandler::RegisterEvent(EventID::m_end_game, this, &VariableJoystick::OnEndGame),
      EventHandler::RegisterEvent(EventID::m_player_arrested, this, &VariableJoystick::OnArrested)};
}

void VariableJoystick::OnDestroy() { subscriptions_ = {}; }

// ActionZone is null until Start has looked it up. Enabling the component again also undoes the
// switch-off done by OnArrested.
void VariableJoystick::OnEnable() {
  if (ActionZone) ActionZone->SetRaycastTarget(true);
}

// A fixed base is shown at fixedPosition. The other two modes keep it hidden until OnPointerDown
// places it.
void VariableJoystick::SetMode(JoystickType type) {
  joystickType = type;
  if (!background) return;
  if (type == JoystickType::Fixed) {
    background->SetAnchoredPosition(fixedPosition);
    background->gameObject()->SetActive(true);
  } else {
    background->gameObject()->SetActive(false);
  }
}

void VariableJoystick::OnStartGame(const LevelConfig::Data* /*data*/) {
  if (ActionZone) ActionZone->SetRaycastTarget(true);
}

void VariableJoystick::OnEndGame() { Release(); }

void VariableJoystick::OnArrested(Monster* /*monster*/) {
  if (ActionZone) ActionZone->SetRaycastTarget(false);
}

// Does not call OnDrag, unlike the base class, so a press alone sends no vector. If the point
// cannot be mapped through containerRect, the screen position itself serves as the world position.
void VariableJoystick::OnPointerDown(engine::PointerEventData& eventData) {
  if (joystickType == JoystickType::Fixed || !background) return;
  glm::vec3 world(eventData.position, 0.0f);
  if (containerRect) {
    glm::vec2 local;
    if (engine::ScreenPointToLocalPointInRectangle(containerRect, eventData.position, local)) {
      world = containerRect->transform()->TransformPoint(glm::vec3(local, 0.0f));
    }
  }
  background->transform()->SetPosition(world);
  background->gameObject()->SetActive(true);
}

void VariableJoystick::OnPointerUp(engine::PointerEventData& /*eventData*/) { Release(); }

void VariableJoystick::Release() {
  if (joystickType != JoystickType::Fixed && background) background->gameObject()->SetActive(false);
  Joystick::Release();
}

void VariableJoystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius) {
  if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold && background) {
    // Only the part beyond moveThreshold moves the base. With radius 100, threshold 1 and
    // magnitude 1.3 it shifts by 30 units towards the finger, and the next drag is measured from
    // the new place.
    const glm::vec2 difference = normalised * (magnitude - moveThreshold) * radius;
    background->SetAnchoredPosition(background->anchoredPosition() + difference);
  }
  Joystick::HandleInput(magnitude, normalised, radius);
}
