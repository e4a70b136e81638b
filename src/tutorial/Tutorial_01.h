// Tutorial step 1, the opening story: the full shelf, the typed lines, the vanishing blocks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"
#include "src/tutorial/TutorialController.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Tutorial_01 : public TutorialStep {
 public:
  /// Builds the shelf full of blocks (its blocks are its children, in order).
  std::function<engine::GameObject*(engine::Scene&)> Full_Table_Pref;
  /// The copy made by Init.
  engine::GameObject* Box_Shelf = nullptr;
  /// Builds the smoke burst played at the shelf.
  std::function<engine::GameObject*(engine::Scene&)> EffectSmokeExplode;
  std::string step_dialog_01 = "Welcome... I need your help...";
  std::vector<std::string> step_dialog_02{"My blocks fell over...",
                                          "You have to do is find them and put them back."};

  void Init() override;
  const char* typeName() const override { return "Tutorial_01"; }

 private:
  engine::Routine BlockSequence();
  void OnStoryRead();
};
