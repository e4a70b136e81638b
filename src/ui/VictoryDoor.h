// The door placed near the last container once every item is back; walking through it wins.
#pragma once
#include "engine/scene/Component.h"

/// On the scene's single victory door, beside its trigger volume.
class VictoryDoor : public engine::Component {
 public:
  /// The player's body ("MainCharacter") entering: hide the door, raise "end_game", then
  /// "end_state" with WIN.
  void OnTriggerEnter(engine::Collider* other) override;
  const char* typeName() const override { return "VictoryDoor"; }
};
