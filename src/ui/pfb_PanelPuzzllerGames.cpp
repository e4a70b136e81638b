// The minigame panel's show and hide; the boards and the terminal hand-over join with the minigames.
#include "src/ui/pfb_PanelPuzzllerGames.h"

#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/services/SoundManager.h"

void pfb_PanelPuzzllerGames::Start() {
  if (registered_) return;
  EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_PanelPuzzllerGames::OnEndGame);
  registered_ = true;
}

void pfb_PanelPuzzllerGames::OnDestroy() { UnregisterEvents(); }

void pfb_PanelPuzzllerGames::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  // Every hide plays the panel's sound, also when it was already hidden.
  if (!active) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::OPEN_MINIGAME);
  }
}

void pfb_PanelPuzzllerGames::OnEndGame() { ActiveNormalPopup(false); }

pfb_PanelPuzzllerGames::~pfb_PanelPuzzllerGames() { UnregisterEvents(); }

void pfb_PanelPuzzllerGames::UnregisterEvents() {
  // Panels built hidden never wake, so their OnDestroy may not run: the destructor covers them.
  if (!registered_) return;
  EventHandler::UnregisterEvent(EventID::m_end_game, this, &pfb_PanelPuzzllerGames::OnEndGame);
  registered_ = false;
}
