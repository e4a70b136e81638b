// hushbox: the game window, headless runs and the authoring tools.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "src/debug/AutoPlayer.h"
#include "src/game/CommandLine.h"
#include "src/game/Launcher.h"
#include "src/tools/Sim.h"
#include "src/tools/Tools.h"
#ifdef HB_DEV_TOOLS
#include "src/debug/dev/DevTools.h"
#endif

// The first matching mode wins: "sim" is taken before parsing, then come help, a named tool, a
// replay, autoplay, a headless run and last the window. With both a tool and a replay given, only
// the tool runs. Exit code 2 marks a command line that was refused.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Workers are this same executable, started by its own path (not by a name on PATH).
  if (!args.empty() && args[0] == "sim") {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the link path itself is passed on, since opening it still leads
    // to the running executable.
    return game::RunSim({args.begin() + 1, args.end()}, ec ? std::string("/proc/self/exe") : self.string());
  }
  std::string error;
  auto cl = game::ParseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "hushbox: %s\n%s", error.c_str(), game::UsageText());
    return 2;
  }
  if (cl->help) {
    std::fputs(game::UsageText(), stdout);
    return 0;
  }
  if (!cl->tool.empty()) return game::RunTool(cl->tool);
  if (!cl->replay.empty()) return game::RunReplay(*cl);
  if (cl->autoplay) {
    // Autoplay without the headless flag is refused here, not switched to headless silently.
    if (!cl->headless) {
      std::fprintf(stderr, "hushbox: --autoplay runs headless; add --headless\n");
      return 2;
    }
    return game::RunAutoplay(*cl);
  }
  if (cl->headless) return game::RunHeadless(*cl);
#ifdef HB_DEV_TOOLS
  return game::RunWindowed(*cl, dev::AttachDevTools);
#else
  return game::RunWindowed(*cl);
#endif
}
