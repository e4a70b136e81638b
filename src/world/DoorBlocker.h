// A barrier a level raises in front of a door; while shown, the door is disabled.
#pragma once
#include "engine/scene/Component.h"

class Door;

/// Levels name blockers by DoorIndex (ListIdBlockDoor). The map controller shows or hides the
/// blocker's object and sets its door's isDisable. The object carries a NavMeshObstacle over the
/// doorway, so agents find no way through while it is shown.
class DoorBlocker : public engine::Component {
 public:
  int DoorIndex = 0;
  Door* door = nullptr;

  const char* typeName() const override { return "DoorBlocker"; }
};
