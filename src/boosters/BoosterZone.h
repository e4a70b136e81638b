// The booster indicator strip of the gameplay screen; its indicators join with the map boosters.
#pragma once
#include "engine/scene/Component.h"

/// Shows which boosters the player holds. The indicators themselves (and ActiveUIBooster's
/// burst) join here with the boosters on the map; until then the strip only keeps the counts.
class BoosterZone : public engine::Component {
 public:
  int shield = 0;
  int speed = 0;
  int minimap = 0;
  void UpdateUI(int number2ndChance, int numberBoostSpeed, int numberMinimap) {
    shield = number2ndChance;
    speed = numberBoostSpeed;
    minimap = numberMinimap;
  }
  const char* typeName() const override { return "BoosterZone"; }
};
