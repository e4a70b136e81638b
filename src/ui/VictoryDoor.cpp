// The victory door's trigger: the player walking through it wins the level.
#include "src/ui/VictoryDoor.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/Enums.h"

void VictoryDoor::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("MainCharacter")) return;
  gameObject()->SetActive(false);
  EventHandler::ExecuteEvent(EventID::m_end_game);
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::WIN);
}
