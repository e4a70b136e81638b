// The whole game booted headless on the shipped content, past the first-run story: the common
// start of the level benchmarks.
#pragma once
#include <memory>

#include "src/game/GameHost.h"

namespace bench {

struct BootedGame {
  BootedGame();
  ~BootedGame();
  BootedGame(const BootedGame&) = delete;
  BootedGame& operator=(const BootedGame&) = delete;

  /// Presses play on `level` (through the booster panel, as a player does) and waits for it to
  /// run; false when it did not start.
  bool StartLevel(int level);
  bool Running() const;

  std::unique_ptr<game::GameHost> host;
};

}  // namespace bench
