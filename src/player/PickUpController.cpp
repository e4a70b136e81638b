// Pick-up: a pickable item touching the player's volume is made inert, hidden and carried.
#include "src/player/PickUpController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/world/DropItem.h"
#include "src/world/WorldTags.h"

// Turns contact between the player's volume and a tagged, pickable item into a carried one. The
// trigger handler filters the contact and switches the item's colliders off, then OnPickUp plays
// the sound, hides the object and adds it to the player's list. The event goes out last, so a
// listener that counts carried items already includes this one.
void PickUpController::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(WorldTags::kDropItemTag)) return;
  // The tagged collider may sit on a child object, so the item is searched for up the parents.
  DropItem* item = other->gameObject()->GetComponentInParent<DropItem>();
  if (!item || !item->isPickable) return;
  item->ActiveAllCollider(false);
  OnPickUp(item);
}

void PickUpController::OnPickUp(DropItem* item) {
  PlaySound(item->PICKUP_ITEM_TYPE);
  item->gameObject()->SetActive(false);
  if (PlayerController* player = PlayerController::Existing()) player->AddDropItemToList(item);
  EventHandler::ExecuteEvent(EventID::m_pick_up, item);
}

void PickUpController::PlaySound(PICKUP_ITEM_TYPE type) {
  SoundManager::SoundType sound;
  switch (type) {
    case PICKUP_ITEM_TYPE::TESSERACT:
      sound = SoundManager::PICK_TESSERACT;
      break;
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      sound = SoundManager::PICK_FOODBOX;
      break;
    case PICKUP_ITEM_TYPE::FUSE:
      sound = SoundManager::PICK_FUSE;
      break;
    case PICKUP_ITEM_TYPE::PIN:
      sound = SoundManager::PICK_PIN;
      break;
    default:
      // Leaves before the play call, because no sound has been chosen for this kind.
      return;
  }
  if (SoundManager* sm = SoundManager::Instance()) sm->PlayAudioClip(sound, true);
}
