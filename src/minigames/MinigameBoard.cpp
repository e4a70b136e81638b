// The effects the puzzle boards share: completion, failure alert, sounds, ads and analytics.
#include "src/minigames/MinigameBoard.h"

#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/game/Facade.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"

// Forwards the boards' shared effects to whoever carries them out: the panel for completion,
// singletons for sound, ads and vibration, static calls for the alert event and logging. The panel
// and singletons are tested for null first, so a missing one skips that effect.
void MinigameBoard::Complete() {
  if (panel) panel->CompleteGame();
}

void MinigameBoard::VibrateAndAlert() {
  if (Facade* facade = Facade::Existing()) facade->Vibrate();
  EventHandler::ExecuteEvent(EventID::m_failed_minigame);
}

void MinigameBoard::Play(SoundManager::SoundType sound) {
  if (SoundManager* s = SoundManager::Instance()) s->PlayAudioClip(sound);
}

void MinigameBoard::ShowInterstitial() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

void MinigameBoard::Log(const std::string& event) { AnalyticsLogger::LogLevelEvent(event); }
