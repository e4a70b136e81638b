// The Orange food dispenser: a two-part animation, then a longer wait before Orange comes out.
#include "src/world/FoodOrange_Machine.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"
#include "src/world/IGameFlow.h"
#include "src/world/WorldTags.h"

void FoodOrange_Machine::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(WorldTags::kPlayerTag)) return;
  // Entries during the rest are ignored entirely: no sound, no turn and no new countdown.
  if (isActive) return;
  isActive = true;
  PlayerData* data = PlayerData::Existing();
  if (AS && data && data->SoundState() == 1) AS->Play();
  engine::TweenManager& tweens = engine().tweens();
  if (Body2) {
    engine::Transform* t = Body2->transform();
    tweens.KillTarget(t);
    // Back to the start pose, so each feed shows the full turn.
    t->SetLocalEulerAngles(Body2_StartRot);
    // The countdown is set when the turn ends, not on entry. The game is looked up at that moment,
    // since it may have gone by then. The value replaces the time left: 30 s becomes 120 s, not
    // 150 s.
    tweens.LocalRotate(t, glm::vec3(0.0f), kTurnSeconds).OnComplete([] {
      if (IGameFlow* game = IGameFlow::Current()) game->ResetTimeOrange(kFedOrangeTime);
    });
  } else if (IGameFlow* game = IGameFlow::Current()) {
    // Without this part there is no turn to wait for.
    game->ResetTimeOrange(kFedOrangeTime);
  }
  if (Body3) {
    engine::Transform* t = Body3->transform();
    tweens.KillTarget(t);
    t->SetLocalEulerAngles(glm::vec3(0.0f));
    tweens.LocalRotate(t, Body3_EndRot, kTurnSeconds);
  }
  engine().timers().Cancel(rest_);
  // The 45 s count from the entry, in real time.
  rest_ = engine().timers().Delay(
      kRestSeconds, [this] { isActive = false; }, engine::Clock::Real, this);
}

// The pending callback writes to this object.
void FoodOrange_Machine::OnDestroy() { engine().timers().Cancel(rest_); }
