// The developer tools of a windowed development build: the panel with the game's options and the
// view switches, the debug views and the frame statistics, over the game through ImGui.
#pragma once
#include <memory>

#include "src/game/Launcher.h"

namespace dev {

/// Attaches the tools to a booted windowed game: the ImGui overlay on the host's window, its event
/// tap and drawing, the world lines of the views. `--dev-panel` opens the panel at once and
/// `--dev-view` switches views on. Null, with a warning, when the overlay cannot start (the game
/// then runs without it). Headless runs never call this.
std::unique_ptr<game::WindowedExtra> AttachDevTools(game::GameHost& host, const game::CommandLine& cl);

}  // namespace dev
