// The tutorial controller: starts step N; step 1 is here, the others join with their issues.
#include "src/tutorial/TutorialController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/boosters/P_Booster.h"
#include "src/tutorial/TutorialTemplates.h"
#include "src/tutorial/Tutorial_01.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"

void TutorialController::OnCreated() {
  if (!Tutorial_01) Tutorial_01 = TutorialTemplates::BuildTutorial01;
}

bool TutorialController::IsStaged(int Idx) const {
  switch (Idx) {
    case 3:
      return static_cast<bool>(Tutorial_03);
    case 4:
      return static_cast<bool>(Tutorial_04);
    case 5:
      return static_cast<bool>(Tutorial_05);
    case 6:
      return static_cast<bool>(Tutorial_06);
    default:
      // Step 1 is built here, step 2 falls back to starting level 3; 7 to 9 wait for the boards.
      return Idx == 1 || Idx == 2;
  }
}

void TutorialController::Play(int Idx) {
  if (Idx < 1 || Idx > 9) return;
  ++playCount_;
  lastPlayed_ = Idx;
  const Template* templates[] = {&Tutorial_01, &Tutorial_02, &Tutorial_03,
                                 &Tutorial_04, &Tutorial_05, &Tutorial_06};
  if (Idx == 1) {
    engine::GameObject* go = Tutorial_01 ? Tutorial_01(scene()) : nullptr;
    auto* step = go ? go->GetComponent<::Tutorial_01>() : nullptr;
    if (!step) {
      engine::Log::Error("TutorialController: tutorial 1 has no template.");
      return;
    }
    step->Init();
    return;
  }
  if (Idx <= 6 && *templates[Idx - 1]) {
    (*templates[Idx - 1])(scene());
    return;
  }
  switch (Idx) {
    case 2: {
      // The release of Blue from its cage joins here with the monsters and cages. Its scene ends
      // by pressing the booster panel's play button, which is all that stands between the
      // player and level 3 until then.
      engine::Log::Info("tutorial 2 (the Blue cage) is not staged yet; level 3 starts directly.");
      UIManager* ui = UIManager::Instance();
      if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster)
        ui->pfb_GamePlay->P_Booster->onClickBtnPlay();
      return;
    }
    case 3:
    case 4:
    case 5:
    case 6:
      // The monster reviews of the waiting scene join here with the monsters.
      return;
    default:
      // Steps 7 to 9 (the minigame boards' walk-throughs) join here with the minigames.
      return;
  }
}
