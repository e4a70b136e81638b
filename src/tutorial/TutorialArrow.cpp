// The level-1 guide arrow: to the first container on the first entry, hidden on the second.
#include "src/tutorial/TutorialArrow.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/ObjectPooling.h"

namespace {
// Guides the player through level 1 with a bobbing arrow taken from the object pool.
// LoadTutorialArrow shows it and sets a timer that moves it to the first drop item; after that the
// player's trigger entries drive it, with touchCount telling the first from the second. The root
// object is what moves between spots, while the bob runs on its child "Arrow", so the two
// movements do not disturb each other.
constexpr float kBobHeight = 0.25f;
constexpr float kBobSeconds = 0.6f;
// The items settle for a moment after they are placed; the arrow then goes to the first.
constexpr float kMoveDelay = 1.0f;
}  // namespace

void TutorialArrow::OnEnable() {
  // A pooled arrow is shown again when level 1 is replayed; it starts its guidance afresh.
  touchCount = 0;
  if (engine::Transform* arrow = transform()->Find("Arrow")) {
    // Any earlier bob is ended and the height reset before a new one starts, or the arrow would
    // bob from wherever it was stopped. With arrowHeight 1.7 it swings between 1.7 and 1.95,
    // taking 0.6 seconds each way.
    engine().tweens().KillTarget(arrow);
    glm::vec3 p = arrow->localPosition();
    p.y = arrowHeight;
    arrow->SetLocalPosition(p);
    const float y = arrowHeight;
    engine()
        .tweens()
        .LocalMoveY(arrow, y + kBobHeight, kBobSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void TutorialArrow::OnDisable() {
  // The bob loops without end, so it has to be killed here.
  if (engine::Transform* arrow = transform()->Find("Arrow")) engine().tweens().KillTarget(arrow);
}

void TutorialArrow::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("MainCharacter")) return;
  PlayerData* data = PlayerData::Instance();
  if (!data || data->CurrentLevel() != 1) return;
  // The count advances even when no container is found: the arrow then stays where it is, and the
  // next entry still hides it.
  if (touchCount == 0) {
    if (Container_Parent* container = scene().FindObjectOfType<Container_Parent>()) {
      transform()->SetPosition(container->transform()->position());
    }
    touchCount = 1;
    return;
  }
  gameObject()->SetActive(false);
}

TutorialArrow* TutorialArrow::LoadTutorialArrow() {
  engine::Engine* eng = engine::Engine::Current();
  ObjectPooling* pool = ObjectPooling::Existing();
  if (!eng || !pool) return nullptr;
  if (TutorialArrow* old = eng->scene().FindObjectOfType<TutorialArrow>(true))
    old->gameObject()->SetActive(false);
  engine::GameObject* go = pool->GetPooledObject("TutorialArrow");
  TutorialArrow* arrow = go ? go->GetComponent<TutorialArrow>() : nullptr;
  if (!arrow) {
    engine::Log::Error("TutorialArrow: the pool has no \"TutorialArrow\".");
    return nullptr;
  }
  go->SetActive(true);
  // The timer holds a weak reference because the arrow may be destroyed during the delay.
  engine::Weak<TutorialArrow> weak(arrow);
  eng->timers().Delay(
      kMoveDelay,
      [weak] {
        TutorialArrow* a = weak.get();
        GameManager* gm = GameManager::Existing();
        // The list is read when the timer fires, not when it is set. If it is empty or its first
        // item is gone, the arrow stays put.
        if (!a || !gm || gm->listDropItems.empty() || !gm->listDropItems.front()) return;
        a->transform()->SetPosition(gm->listDropItems.front()->transform()->position());
      },
      engine::Clock::Real, arrow);
  return arrow;
}
