// The guide arrow of level 1: first entry sends it to a container, the second hides it.
#pragma once
#include "engine/scene/Component.h"

class TutorialArrow : public engine::Component {
 public:
  /// The level loader's step for the arrow (the caller runs it on level 1 only): any arrow in the
  /// scene is hidden, the pooled "TutorialArrow" is shown, and one real second later it moves to
  /// the first item of the game controller's listDropItems. Returns the arrow shown, or null.
  static TutorialArrow* LoadTutorialArrow();

  int touchCount = 0;
  /// Height of the bobbing arrow above the spot it marks.
  float arrowHeight = 1.7f;
  void OnTriggerEnter(engine::Collider* other) override;
  const char* typeName() const override { return "TutorialArrow"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
