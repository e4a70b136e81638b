// Runs the game as the command line asks: headless, windowed, or a tool.
#pragma once
#include "src/game/CommandLine.h"

namespace game {
/// Returns the process exit code.
int RunHeadless(const CommandLine& cl);
/// Opens the window (or fails with one line naming --headless and xvfb-run).
int RunWindowed(const CommandLine& cl);
}  // namespace game
