// Headless runs: boot through the start-up scene on the virtual clock and report.
#include "src/game/Launcher.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "src/game/Startup.h"

namespace game {

engine::EngineOptions MakeEngineOptions(const CommandLine& cl, bool headless) {
  engine::EngineOptions o;
  o.headless = headless;
  o.seed = cl.seedGiven ? (cl.seed == 0 ? 1 : cl.seed) : 0;
  o.dataDirectory = engine::ResolveDataDirectory(cl.dataDir);
  if (!o.dataDirectory.empty()) {
    engine::Log::OpenFile((std::filesystem::path(o.dataDirectory) / "hushbox.log").string());
  }
  return o;
}

int RunHeadless(const CommandLine& cl) {
  const auto t0 = std::chrono::steady_clock::now();
  engine::Engine engine(MakeEngineOptions(cl, true));
  engine::Log::Info("start-up: headless, seed " + std::to_string(engine.options().seed) + ", data in " +
                    (engine.dataDirectory().empty() ? std::string("memory") : engine.dataDirectory()));
  BuildStartupScene(engine);
  const int frames = cl.frames < 0 ? 1 : cl.frames;
  engine.StepFrames(frames);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("frames %d, game time %.2f s, wall time %.1f ms\n", static_cast<int>(engine.time().frameCount),
              engine.time().time, ms);
  return 0;
}

}  // namespace game
