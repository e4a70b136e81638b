// "hushbox sim": seeded bot runs of a range of levels in worker processes, one JSON line per run
// and a table per level.
#pragma once
#include <string>
#include <vector>

namespace game {

/// `args` are the words after "sim". `self` is the path of this executable (workers are started
/// from it). Returns the exit code: 0 when every run finished (won or lost), 1 when a run crashed,
/// hung or broke a rule of the game's state, 2 for a bad command line.
int RunSim(const std::vector<std::string>& args, const std::string& self);

/// One run's line as the simulator writes it.
struct SimRun {
  int level = 0;
  unsigned long long seed = 0;
  std::string result;       ///< "win", "lose", "crash", "hang" or "invariant"
  std::string cause;        ///< why it did not win
  double clearTime = -1.0;  ///< game seconds of a win, else < 0
  int itemsDelivered = 0, monstersMet = 0, catches = 0, minigamesSolved = 0, boostersUsed = 0;
  double gameSeconds = 0.0, wallSeconds = 0.0;
};

/// The per-level table of `runs` (any order), as `sim` prints it.
std::string SimTable(const std::vector<SimRun>& runs);

}  // namespace game
