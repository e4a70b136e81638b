// Container behaviour: settling and freezing, the compass marker, and the delivery of carried items.
#include "src/world/Container_Parent.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/world/DropItem.h"
#include "src/world/IGameFlow.h"
#include "src/world/ObjectInMinimap.h"
#include "src/world/WorldTags.h"

// Takes carried items of one kind from the player and stores them in slots. Awake caches the body
// and colliders that the other methods use, and each enable lets the body settle before freezing
// it. The player touching a trigger runs Deliver, which moves the matching items out of the
// player's DropList one by one through PlaceInSlot and announces each on the event bus. A cage
// locks the container through ActiveCollider.
void Container_Parent::Awake() {
  rigid = gameObject()->GetComponent<engine::Rigidbody>();
  triggers.clear();
  gameObject()->GetComponents<engine::Collider>(triggers);
  OIM = gameObject()->GetComponent<ObjectInMinimap>();
}

void Container_Parent::OnEnable() {
  Freeze();
  ActiveCollider(true);
}

void Container_Parent::Start() {
  onStartGame_ = EventHandler::RegisterEvent(EventID::m_start_game, this, &Container_Parent::OnStartGame);
}

void Container_Parent::OnDestroy() {
  engine().timers().Cancel(freezeTimer_);
  // The bus is process-wide: a destroyed container must not stay registered.
  onStartGame_.Reset();
}

void Container_Parent::OnStartGame(const LevelConfig::Data* /*data*/) {}

void Container_Parent::ActiveCollider(bool b) {
  for (engine::Collider* c : triggers) {
    if (c) c->SetEnabled(b);
  }
  // With its colliders off the body must not be simulated, or it would drop through the floor; a
  // kinematic body stays put.
  if (rigid) rigid->SetIsKinematic(!b);
}

void Container_Parent::LoadPointerMaker() {
  if (IGameFlow* game = IGameFlow::Current(); game && pointMaker) game->AddCompassMarker(pointMaker);
}

void Container_Parent::Freeze() {
  if (!rigid) return;
  // Constraints are lifted so the body can come to rest, then all are set after kSettleSeconds of
  // real time. Enabling again within that time cancels the old timer, so the full wait starts
  // over.
  rigid->SetConstraints(engine::RigidbodyConstraints::None);
  engine().timers().Cancel(freezeTimer_);
  // Held weakly, since the body may be gone by the time the timer fires.
  engine::Weak<engine::Rigidbody> body(rigid);
  freezeTimer_ = engine().timers().Delay(
      kSettleSeconds,
      [body] {
        if (engine::Rigidbody* b = body.get()) b->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
      },
      engine::Clock::Real, this);
}

void Container_Parent::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(WorldTags::kPlayerTag)) return;
  Deliver();
}

int Container_Parent::Deliver() {
  ::PlayerController* player = PlayerController::Existing();
  if (!player || player->DropList.empty()) return 0;
  // Matches are collected first because the loop below erases from DropList. Carrying two matching
  // items and one other plays the sound once, sends two events, returns 2 and leaves one item in
  // the list.
  std::vector<DropItem*> taken;
  for (DropItem* item : player->DropList) {
    if (item && item->PICKUP_ITEM_TYPE == _ContainedType) taken.push_back(item);
  }
  if (taken.empty()) return 0;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::RETURN_ITEM);
  for (DropItem* item : taken) {
    PlaceInSlot(item);
    item->ActiveAllCollider(false);
    EventHandler::ExecuteEvent(EventID::m_return_item, item);
    auto& list = player->DropList;
    // Searched afresh for each item, since handlers of the event just sent may have changed the
    // list. During that event the item is still in DropList.
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
  }
  return static_cast<int>(taken.size());
}

void Container_Parent::PlaceInSlot(DropItem* item) {
  engine::Transform* t = item->transform();
  std::vector<engine::Transform*>& slots = Slots();
  for (engine::Transform* slot : slots) {
    // A slot counts as taken as soon as it has a child, even a hidden one.
    if (slot && slot->childCount() == 0) {
      t->SetParent(slot, false);
      t->SetLocalPosition(glm::vec3(0.0f));
      t->SetLocalRotation(glm::quat(1, 0, 0, 0));
      item->gameObject()->SetActive(true);
      return;
    }
  }
  // Every slot is taken: the item is kept, hidden, in the first slot (the electric machine's
  // rule, used by every kind), or in the container itself when it has no slots.
  engine::Transform* holder = !slots.empty() && slots.front() ? slots.front() : transform();
  t->SetParent(holder, false);
  t->SetLocalPosition(glm::vec3(0.0f));
  t->SetLocalRotation(glm::quat(1, 0, 0, 0));
  item->gameObject()->SetActive(false);
}

engine::GameObject* Box_Shelf::GetAvailableItemFromReversedList() {
  // Walks from the last slot and looks only at each slot's first child. With slots 0 to 3 filled
  // it returns the item in slot 3; a slot whose first child is inactive is passed over, and null
  // means nothing visible is left.
  for (auto it = ContainBox_Pos.rbegin(); it != ContainBox_Pos.rend(); ++it) {
    engine::Transform* slot = *it;
    if (!slot || slot->childCount() == 0) continue;
    engine::GameObject* child = slot->GetChild(0)->gameObject();
    if (child->activeSelf()) return child;
  }
  return nullptr;
}
