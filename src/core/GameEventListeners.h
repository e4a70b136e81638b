// The listener interfaces of the five game-flow events: a class that listens to one implements
// its interface and registers that method on the event bus, holding the subscription.
#pragma once
#include "src/core/EventHandler.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

class Monster;

/// "start_game", with the running level's record.
class IStartGame {
 public:
  virtual ~IStartGame() = default;
  virtual void OnStartGame(const LevelConfig::Data* data) = 0;
};

/// "end_game".
class IEndGame {
 public:
  virtual ~IEndGame() = default;
  virtual void OnEndGame() = 0;
};

/// "end_state", with WIN or LOSE.
class IEndState {
 public:
  virtual ~IEndState() = default;
  virtual void OnSetEndState(END_STATE state) = 0;
};

/// "player_arrested", with the catching monster.
class IArrested {
 public:
  virtual ~IArrested() = default;
  virtual void OnArrested(Monster* monster) = 0;
};

/// "failed_minigame".
class IFailedMinigame {
 public:
  virtual ~IFailedMinigame() = default;
  virtual void OnFailedMinigame() = 0;
};
