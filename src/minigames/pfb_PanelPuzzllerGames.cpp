// The minigame panel's show and hide; the boards and the terminal hand-over join with the minigames.
#include "src/minigames/pfb_PanelPuzzllerGames.h"

#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/services/SoundManager.h"

void pfb_PanelPuzzllerGames::Start() {
  onEndGame_ = EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_PanelPuzzllerGames::OnEndGame);
}

void pfb_PanelPuzzllerGames::OnDestroy() { onEndGame_.Reset(); }

void pfb_PanelPuzzllerGames::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  // Every hide plays the panel's sound, also when it was already hidden.
  if (!active) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::OPEN_MINIGAME);
  }
}

void pfb_PanelPuzzllerGames::OnEndGame() { ActiveNormalPopup(false); }
