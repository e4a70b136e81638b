// The world's way to the minigame panel: terminals hand over their puzzle through it.
#pragma once
#include "src/data/Enums.h"

class Tablet;

/// Implemented by the minigame panel, which makes itself current when it is created. Terminals
/// ask `Current()` and do nothing when no panel exists (tests that build a terminal alone).
class IMinigameHost {
 public:
  static IMinigameHost* Current() { return current_; }

  /// The player walked into an unsolved terminal: the panel opens its puzzle while the game runs.
  virtual void TerminalEntered(Tablet* tablet) = 0;
  /// The player walked out of a terminal's volume: the panel closes.
  virtual void TerminalLeft(Tablet* tablet) = 0;
  /// Hides the boards and forgets the dealt board of `type`.
  virtual void ResetMinigame(MINIGAME_TYPE type) = 0;
  /// The panel is on screen (a monster that sees the player closes it).
  virtual bool IsShown() const = 0;
  /// Closes the panel as its close button does; the dealt board stays dealt.
  virtual void Close() = 0;

  /// A lock's puzzle a board can be dealt for: one of the four kinds at EASY, MEDIUM, HARD or
  /// TUTORIAL (DEFAULT deals nothing, and a pipe board would show no layout).
  static bool Playable(MINIGAME_TYPE type, DifficultLevel level) {
    const int t = static_cast<int>(type), l = static_cast<int>(level);
    return t >= 0 && t <= 3 && l >= 0 && l <= 4 && level != DifficultLevel::DEFAULT;
  }

 protected:
  IMinigameHost() = default;
  IMinigameHost(const IMinigameHost&) = delete;
  IMinigameHost& operator=(const IMinigameHost&) = delete;
  virtual ~IMinigameHost() {
    if (current_ == this) current_ = nullptr;
  }
  void MakeCurrent() { current_ = this; }

 private:
  static inline IMinigameHost* current_ = nullptr;
};
