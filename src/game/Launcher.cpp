// Headless and windowed runs: boot through the start-up scene and report.
#include "src/game/Launcher.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"

namespace game {

namespace {
// --level stores the level to play next, as the debug options do.
void ApplyLevelOption(const CommandLine& cl) {
  if (cl.level <= 0) return;
  if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(cl.level);
}
}  // namespace

HostOptions MakeHostOptions(const CommandLine& cl, bool headless) {
  HostOptions o;
  o.headless = headless;
  o.seed = cl.seedGiven ? (cl.seed == 0 ? 1 : cl.seed) : 0;
  o.dataDir = engine::ResolveDataDirectory(cl.dataDir);
  if (!o.dataDir.empty()) engine::Log::OpenFile((std::filesystem::path(o.dataDir) / "hushbox.log").string());
  o.width = cl.width;
  o.height = cl.height;
  o.fullscreen = cl.fullscreen;
  o.hiddenWindow = !cl.screenshot.empty();
  return o;
}

int RunHeadless(const CommandLine& cl) {
  const auto t0 = std::chrono::steady_clock::now();
  GameHost host(MakeHostOptions(cl, true));
  engine::Engine& engine = host.engine();
  engine::Log::Info("start-up: headless, seed " + std::to_string(engine.options().seed) + ", data in " +
                    (engine.dataDirectory().empty() ? std::string("memory") : engine.dataDirectory()));
  host.Boot();
  ApplyLevelOption(cl);
  host.Step(cl.frames < 0 ? 1 : cl.frames);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("frames %d, game time %.2f s, wall time %.1f ms\n", static_cast<int>(engine.time().frameCount),
              engine.time().time, ms);
  return 0;
}

int RunWindowed(const CommandLine& cl) {
  GameHost host(MakeHostOptions(cl, false));
  if (!host.ok()) {
    std::fprintf(stderr, "hushbox: %s\n", host.error().c_str());
    return 1;
  }
  host.Boot();
  ApplyLevelOption(cl);
  return host.RunWindowed(cl.frames, cl.screenshot);
}

}  // namespace game
