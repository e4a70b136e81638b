// The autoplay bot: plays levels through the real game by steering the player's input state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {
struct CommandLine;

/// What one level's play came to.
struct AutoplayResult {
  int level = 0;
  bool won = false;
  float gameSeconds = 0.0f;  ///< game time from pressing play to the end
  double wallSeconds = 0.0;  ///< wall time of that level, start-up included
  std::string reason;        ///< why it was lost
  int itemsDelivered = 0;
  int monstersMet = 0;  ///< distinct monsters that chased or caught the player
  int catches = 0;
  int minigamesSolved = 0;  ///< terminals solved
  int boostersUsed = 0;     ///< the bot takes none; counted should it ever
  std::string invariant;    ///< not empty: the run broke a rule of the game's state (what)
};

/// Plays each level from a fresh start of the game (a new headless host), printing the WIN or
/// LOSE line of each unless `printResults` is false, and every milestone with `verbose`. Setting
/// HB_BOT_DEBUG in the environment also prints where the body got stuck and what was around it.
/// `dataDir` (empty: in memory) holds the bot's preferences, wiped per level, and navmesh cache.
/// Puzzle boards are played through the pointer like a person would, or with `skipBoards`
/// skipped through the rewarded ad.
std::vector<AutoplayResult> AutoplayLevels(const std::vector<int>& levels, uint64_t seed, bool verbose,
                                           const std::string& dataDir = {}, bool printResults = true,
                                           bool skipBoards = false);

/// `--headless --autoplay --level L [--seed S]` and `--all` (levels 1 to 30): one line per
/// milestone (single level) and "WIN level L in T s" or "LOSE level L: reason" per level, then a
/// summary with `--all`. Returns 0 when every played level was won, 1 otherwise, 2 on a bad call.
int RunAutoplay(const CommandLine& cl);
}  // namespace game
