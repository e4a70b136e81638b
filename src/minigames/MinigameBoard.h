// Base of the four puzzle boards inside the minigame panel, and the effects they share.
#pragma once
#include "engine/scene/Component.h"
#include "src/data/Enums.h"
#include "src/services/SoundManager.h"

class pfb_PanelPuzzllerGames;

/// A board is a child of the panel, shown only while its puzzle is played. `D_Level` is both
/// its difficulty and its state: DEFAULT means nothing is dealt, so the next SetLv deals.
class MinigameBoard : public engine::Component {
 public:
  DifficultLevel D_Level = DifficultLevel::DEFAULT;
  pfb_PanelPuzzllerGames* panel = nullptr;

  /// Called by the panel when a terminal opens this board.
  virtual void SetLv(DifficultLevel level) = 0;
  virtual MINIGAME_TYPE kind() const = 0;

 protected:
  /// The panel's CompleteGame (the board is solved).
  void Complete();
  /// A wrong move: vibration and the "failed_minigame" event that alerts the monsters.
  static void VibrateAndAlert();
  static void Play(SoundManager::SoundType sound);
  static void ShowInterstitial();
  /// `event` with the level parameter.
  static void Log(const std::string& event);
};
