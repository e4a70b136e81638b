// Runs the game as the command line asks: headless, windowed, or a tool.
#pragma once
#include "src/game/CommandLine.h"

#include <functional>
#include <memory>

namespace game {
class GameHost;

/// Something attached to a windowed game for its whole run (the development tools); it is
/// dropped before the host closes the window.
class WindowedExtra {
 public:
  virtual ~WindowedExtra() = default;
};
using WindowedAttach = std::function<std::unique_ptr<WindowedExtra>(GameHost& host, const CommandLine& cl)>;

/// Returns the process exit code.
int RunHeadless(const CommandLine& cl);
/// Opens the window (or fails with one line naming --headless and xvfb-run); `attach`, when
/// given, runs once the game has booted.
int RunWindowed(const CommandLine& cl, const WindowedAttach& attach = {});
/// --replay FILE: 0 same run, 1 parted from the recording, 2 a file that is refused.
int RunReplay(const CommandLine& cl);
}  // namespace game
