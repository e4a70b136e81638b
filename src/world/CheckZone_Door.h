// The two trigger volumes of a door: a body entering one opens the door away from it.
#pragma once
#include "engine/scene/Component.h"
#include "src/world/Door.h"

namespace engine {
class Collider;
}

/// Reacts to bodies tagged "MainCharacter" or "Monster" while the door is not iron: entering
/// opens the door in the zone's direction, leaving asks it to close in that direction.
class CheckZone_Door : public engine::Component {
 public:
  Door* door = nullptr;

  /// The swing direction of this zone.
  virtual Door::Type_Open direction() const = 0;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  /// True for the tags that move doors.
  static bool MovesDoors(const engine::Collider* other);
};

/// The zone on the door's down side: opens with DO_UP.
class CheckZone_Downside : public CheckZone_Door {
 public:
  Door::Type_Open direction() const override { return Door::Type_Open::DO_UP; }
  const char* typeName() const override { return "CheckZone_Downside"; }
};

/// The zone on the door's up side: opens with DO_DOWN.
class CheckZone_Upside : public CheckZone_Door {
 public:
  Door::Type_Open direction() const override { return Door::Type_Open::DO_DOWN; }
  const char* typeName() const override { return "CheckZone_Upside"; }
};
