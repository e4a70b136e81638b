// Keyboard and gamepad: move keys and stick on the move vector, Escape, Space and the south button.
#include "src/ui/DesktopControls.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "src/player/UICanvasControllerInput.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_Settings.h"

namespace {
/// A finger could press `go` now: it is shown and a tap at its centre lands on it (or inside
/// it), not on whatever covers it (the scene transition, an ad card, a panel above).
bool Reachable(engine::GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  engine::EventSystem* es = go->scene().FindObjectOfType<engine::EventSystem>();
  if (!es) return false;
  const engine::RectTransform* rt = engine::RectTransform::Ensure(go);
  const engine::Rect r = rt->rect();
  const glm::vec2 centre(rt->transform()->localToWorldMatrix() * glm::vec4(r.center(), 0.0f, 1.0f));
  engine::GameObject* hit = es->Raycast(centre);
  return hit && hit->transform()->IsChildOf(go->transform());
}
/// Presses a button as a tap would, but only one a finger could reach now.
bool Press(engine::Button* b) {
  if (!b || !b->IsInteractable() || !Reachable(b->gameObject())) return false;
  b->onClick.Invoke();
  return true;
}
}  // namespace

glm::vec2 DesktopControls::DesiredMove() const {
  engine::Input* in = engine().Get<engine::Input>();
  if (!in) return {0.0f, 0.0f};
  glm::vec2 v(0.0f);
  if (in->GetKey(engine::Key::W) || in->GetKey(engine::Key::Up)) v.y += 1.0f;
  if (in->GetKey(engine::Key::S) || in->GetKey(engine::Key::Down)) v.y -= 1.0f;
  if (in->GetKey(engine::Key::D) || in->GetKey(engine::Key::Right)) v.x += 1.0f;
  if (in->GetKey(engine::Key::A) || in->GetKey(engine::Key::Left)) v.x -= 1.0f;
  if (in->gamepadConnected()) {
    const glm::vec2 stick = in->leftStick();
    if (glm::length(stick) >= stickDeadZone) v += stick;
  }
  const float l = glm::length(v);
  return l > 1.0f ? v / l : v;
}

void DesktopControls::Update() {
  engine::Input* in = engine().Get<engine::Input>();
  UIManager* ui = UIManager::Existing();
  if (!in || !ui) return;
  pfb_JoystickController* controls = ui->pfb_JoystickController;

  // The keys drive the move vector only where the move joystick would: on screen and not
  // covered, during play.
  glm::vec2 move = DesiredMove();
  if (glm::length(move) > 0.0f && !(controls && Reachable(controls->LeftZone))) move = glm::vec2(0.0f);
  if (bridge) {
    if (glm::length(move) > 0.0f) {
      bridge->VirtualMoveInput(move);
      moving_ = true;
    } else if (moving_) {
      // Let go of the keys: stop once, then leave the vector to the touch joystick.
      bridge->VirtualMoveInput(glm::vec2(0.0f));
      moving_ = false;
    }
  }

  if (in->GetKeyDown(engine::Key::Escape) || in->GetButtonDown(engine::GamepadButton::Start)) {
    pfb_Settings* settings = ui->pfb_Settings;
    if (settings && settings->gameObject()->activeSelf()) {
      Press(settings->btnClose);
    } else if (ui->pfb_GamePlay) {
      Press(ui->pfb_GamePlay->btnSettings);
    }
  }
  if (in->GetKeyDown(engine::Key::Space) || in->GetButtonDown(engine::GamepadButton::South)) {
    if (controls) Press(controls->btnBoxing);
  }
}
