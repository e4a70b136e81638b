// The door pointer: looks at the victory door shown when the arrow is shown; an idle spin.
#include "src/boosters/IndicatorArrow.h"

#include "engine/render/ParticleBurst.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "src/player/PlayerController.h"
#include "src/ui/VictoryDoor.h"

namespace {
constexpr float kIdleSpinDegrees = 5400.0f;  // fifteen turns
constexpr float kIdleSpinSeconds = 1.5f;
}  // namespace

// Looks the door up again at each enable, so the arrow follows whichever door is in the scene
// then; with none, target is null and Update leaves the rotation alone.
void IndicatorArrow::OnEnable() {
  VictoryDoor* door = scene().FindObjectOfType<VictoryDoor>();
  target = door ? door->transform() : nullptr;
  isIdle = false;
}

void IndicatorArrow::Update() {
  if (target && !isIdle) transform()->LookAt(target->position());
}

// Setting isIdle stops Update from calling LookAt, which would otherwise overwrite the spin's
// rotation on each frame.
void IndicatorArrow::DoIdle() {
  isIdle = true;
  PlayerController* player = PlayerController::Existing();
  target = player ? player->transform() : nullptr;
  transform()->SetLocalEulerAngles(glm::vec3(0.0f));
  if (auto* ps = dynamic_cast<engine::ParticleBurst*>(ArrowPS)) {
    ps->speedMin = 0.0f;
    ps->speedMax = 0.0f;
  }
  // 5400 is 15 x 360, so the spin ends at the zeroed rotation it began with.
  engine()
      .tweens()
      .LocalRotate(transform(), glm::vec3(0.0f, 0.0f, kIdleSpinDegrees), kIdleSpinSeconds,
                   engine::RotateMode::FastBeyond360)
      .SetEase(ease);
}
