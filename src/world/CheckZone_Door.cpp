// Door zones: the player and monsters open a door from either side; only the opening side closes it.
#include "src/world/CheckZone_Door.h"

#include <string>

#include "engine/physics/Collider.h"

namespace {
const std::string kPlayerTag = "MainCharacter";
const std::string kMonsterTag = "Monster";
}  // namespace

bool CheckZone_Door::MovesDoors(const engine::Collider* other) {
  return other && (other->CompareTag(kPlayerTag) || other->CompareTag(kMonsterTag));
}

void CheckZone_Door::OnTriggerEnter(engine::Collider* other) {
  if (!door || door->isIron || !MovesDoors(other)) return;
  door->DoOpenTheDoor(direction());
}

void CheckZone_Door::OnTriggerExit(engine::Collider* other) {
  if (!door || door->isIron || !MovesDoors(other)) return;
  door->DoCloseTheDoor(direction());
}
