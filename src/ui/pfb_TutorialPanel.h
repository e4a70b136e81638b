// The tutorial overlay; its highlights and hands arrive with the minigame tutorials.
#pragma once
#include "src/ui/UIBehavior.h"

class pfb_TutorialPanel : public UIBehavior {
 public:
  const char* typeName() const override { return "pfb_TutorialPanel"; }
};
