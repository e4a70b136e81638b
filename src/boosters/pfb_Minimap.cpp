// The minimap panel's show and hide; the map and its markers join with the minimap.
#include "src/boosters/pfb_Minimap.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_JoystickController.h"

void pfb_Minimap::Start() {
  onEndGame_ = EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_Minimap::OnEndGame);
  if (btnClose) btnClose->onClick.AddListener([this] { ActiveNormalPopup(false); });
  // The marker routine joins here with the minimap.
}

void pfb_Minimap::OnDestroy() { onEndGame_.Reset(); }

void pfb_Minimap::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_JoystickController) ui->pfb_JoystickController->UpdateUIButtonMinimap();
}

void pfb_Minimap::OnEndGame() { ActiveNormalPopup(false); }
