// The world's one way up to the game's front: what it asks of the game controller and the screens.
#pragma once
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

class ObjectInMinimap;
class PointMaker;

/// Implemented by the game controller, which makes itself current when it is created. World
/// code (items, containers, the player, monsters, boards) asks `Current()` and does nothing when
/// no game runs (tests that build world objects alone). Notifications that many listeners care
/// about go through the event bus instead.
class IGameFlow {
 public:
  /// The Orange countdown's "never" value, set once the flame line is out or the player is caught.
  static constexpr float kOrangeIdleTime = 5000.0f;
  /// The Orange countdown at a level's start and after the Orange leaves, seconds of RUNNING time.
  static constexpr float kOrangeStartTime = 90.0f;

  /// The live game, or null.
  static IGameFlow* Current() { return current_; }

  virtual GAME_STATE GAMESTATE() const = 0;
  /// The authored level configuration (item icons, records).
  virtual const ::LevelConfig& levelConfig() const = 0;
  /// Sets the seconds of RUNNING time left before Orange comes out.
  virtual void ResetTimeOrange(float time) = 0;
  /// Runs a tutorial step.
  virtual void PlayTutorial(int step) = 0;
  /// Puts a marker on the compass strip of the gameplay screen.
  virtual void AddCompassMarker(PointMaker* marker) = 0;
  /// Shows the box button as worn (true) or off.
  virtual void ShowBoxingButton(bool boxing) = 0;
  /// Drops the speed booster the player holds.
  virtual void ClearSpeedBooster() = 0;
  /// The iron-door record for the next Blue placed in this level, advancing the level's counter
  /// only when there is one; null once every record is handed out (or there are none).
  virtual const LevelConfig::Iron_Door_Data* NextIronDoorForBlue() = 0;
  /// Closes the minigame panel when it is shown (a Blue saw the player).
  virtual void HideMinigamePanel() = 0;
  /// Shows (making it once) the object's minimap marker where the object now is.
  virtual void AddMinimapMarker(ObjectInMinimap* object) = 0;
  /// Hides the object's minimap marker, if it has one.
  virtual void DisableOIM(ObjectInMinimap* object) = 0;

 protected:
  IGameFlow() = default;
  IGameFlow(const IGameFlow&) = delete;
  IGameFlow& operator=(const IGameFlow&) = delete;
  // A flow that dies stops being current, so Current() never dangles; an implementor that is
  // destroyed before its memory goes (a component) stops at its destroy step.
  virtual ~IGameFlow() { StopBeingCurrent(); }
  void MakeCurrent() { current_ = this; }
  void StopBeingCurrent() {
    if (current_ == this) current_ = nullptr;
  }

 private:
  static inline IGameFlow* current_ = nullptr;
};
