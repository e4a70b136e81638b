// The player's pick-up volume: walking into a pickable item takes it into the carried list.
#pragma once
#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class Transform;
}

class DropItem;

/// On the trigger-volume child of the player's body.
class PickUpController : public engine::Component {
 public:
  /// Not read by any operation; carried items are hidden rather than held.
  engine::Transform* Holder = nullptr;

  void OnTriggerEnter(engine::Collider* other) override;
  /// Sound, hide, append to the carried list, raise "pick_up".
  void OnPickUp(DropItem* item);
  /// The kind's pick-up sound; other values play nothing.
  void PlaySound(PICKUP_ITEM_TYPE type);

  const char* typeName() const override { return "PickUpController"; }
};
