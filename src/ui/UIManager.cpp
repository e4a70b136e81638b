// The UI manager: creates the ten panels in their fixed order.
#include "src/ui/UIManager.h"

#include "engine/scene/Engine.h"
#include "src/boosters/P_Booster.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/ui/PanelTemplates.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_PopupText.h"
#include "src/ui/pfb_Result.h"
#include "src/ui/pfb_Settings.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/ObjectPooling.h"

namespace {
// The screens' pooled pieces, added to the pool's entries when its authored list lacks them.
void EnsurePoolEntry(ObjectPooling* pool, const std::string& name, int amount) {
  // Without a pool the request is dropped. An entry already listed under this name keeps its own
  // amount: an authored "PopupText" of 5 stays 5, not 3.
  if (!pool) return;
  for (const auto& entry : pool->itemsToPool) {
    if (entry.name == name) return;
  }
  pool->itemsToPool.push_back({name, amount, name, true});
}
}  // namespace

void UIManager::Initialize() {
  // Must precede the panel creation below, which loads each template by its resource name.
  RegisterScreenTemplates(engine().resources());
  ObjectPooling* pool = ObjectPooling::Existing();
  EnsurePoolEntry(pool, "PopupText", 3);
  EnsurePoolEntry(pool, "TutorialArrow", 1);
  // The leading :: picks the class, since inside this manager the plain name means the field. A
  // panel that fails to load leaves its field null and takes no place in listPopup.
  pfb_GamePlay = InstantiateAndSetExistUIByName<::pfb_GamePlay>("pfb_GamePlay");
  pfb_Result = InstantiateAndSetExistUIByName<::pfb_Result>("pfb_Result");
  pfb_ChangeScene = InstantiateAndSetExistUIByName<::pfb_ChangeScene>("pfb_ChangeScene");
  pfb_Dialog = InstantiateAndSetExistUIByName<::pfb_Dialog>("pfb_Dialog");
  pfb_JoystickController = InstantiateAndSetExistUIByName<::pfb_JoystickController>("pfb_JoystickController");
  pfb_Settings = InstantiateAndSetExistUIByName<::pfb_Settings>("pfb_Settings");
  pfb_PanelPuzzllerGames = InstantiateAndSetExistUIByName<::pfb_PanelPuzzllerGames>("pfb_PanelPuzzllerGames");
  pfb_Minimap = InstantiateAndSetExistUIByName<::pfb_Minimap>("pfb_Minimap");
  pfb_TutorialPanel = InstantiateAndSetExistUIByName<::pfb_TutorialPanel>("pfb_TutorialPanel");
  pfb_PopupText = InstantiateAndSetExistUIByName<::pfb_PopupText>("pfb_PopupText");
  // Runs once all ten fields have been filled in, so Init can already find the other panels here.
  if (pfb_Result) pfb_Result->Init();
  if (pfb_GamePlay && pfb_GamePlay->P_Booster) pfb_GamePlay->P_Booster->ConnectAdRewards();
}

void UIManager::DeactivateAllPopup() {
  // Covers the gameplay and joystick panels as well, so a caller must show again whatever should
  // stay visible. Panels remain listed and can be reactivated.
  for (UIBehavior* panel : listPopup) {
    if (panel) panel->gameObject()->SetActive(false);
  }
}
