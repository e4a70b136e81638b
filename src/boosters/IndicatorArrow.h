// The door pointer carried by the player: turns toward the victory door once it is placed.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tween.h"

namespace engine {
class Transform;
}

class IndicatorArrow : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  /// The arrow's particle trail; its velocity-over-lifetime is switched off by DoIdle.
  engine::Component* ArrowPS = nullptr;
  bool isIdle = false;
  engine::Ease ease = engine::Ease::OutCubic;

  void SetTarget(engine::Transform* t) { target = t; }
  void DoIdle();
  const char* typeName() const override { return "IndicatorArrow"; }

 protected:
  void OnEnable() override;
  void Update() override;
};
