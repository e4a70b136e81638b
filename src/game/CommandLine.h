// The hushbox command line: options of a play or headless run, and the tools subcommands.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct CommandLine {
  bool headless = false;
  int frames = -1;    ///< < 0: run until quit
  uint64_t seed = 0;  ///< 0: from the clock
  bool seedGiven = false;
  std::string dataDir;     ///< empty: the platform default
  std::string screenshot;  ///< write the last frame here (windowed)
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  int level = 0;  ///< > 0: play this level
  bool autoplay = false;
  bool all = false;
  bool autoplaySkip = false;  ///< the bot skips every board through the rewarded ad
  /// "KIND:DIFFICULTY[:help]": open that board (and its help) at start, to look at it.
  std::string minigame;
  /// "KIND[:STATE]": a monster of that kind (blue, halt, seek, rivoz, green, screech, eyes, figure,
  /// orange, glitch) posed in the cage hall before the player, to look at it; STATE is idle, walk,
  /// run, catch or turn, or "view" for its catch view, "cone" for its vision cone. KIND "flame" or
  /// "spectrum" lays that line instead.
  std::string monster;
  /// 2 to 6: that tutorial step is played at start on its level, to look at it (0: none).
  int tutorial = 0;
  /// With --level: play it, stand before its first lock and solve it, to look at it opening.
  bool lookLock = false;
  bool help = false;
  bool devPanel = false;          ///< development builds: the developer panel is open from the start
  std::string devViews;           ///< development builds: debug views switched on, comma-separated
  bool devPlay = false;           ///< development builds: the stored level starts at once
  bool devMinimap = false;        ///< development builds: unlock and open the minimap once the level runs
  std::string record;             ///< write this session's replay here at the end
  std::string replay;             ///< play this replay back headless and check it
  std::vector<std::string> tool;  ///< "tools NAME ARGS..." when not empty
};

/// Parses argv. On a bad command line returns nullopt and fills `error` with one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The usage text printed by --help and after a bad command line.
const char* UsageText();

}  // namespace game
