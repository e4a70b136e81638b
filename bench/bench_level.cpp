// Level-loop benchmarks: assembling and tearing down a full level, one frame of a running level
// (every system, headless), and autoplay of all thirty levels (game time against wall time).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "BootedGame.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/debug/AutoPlayer.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerInputState.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/MapController.h"

namespace {

// Level 20: all twenty rooms, fifteen items of the four kinds, four containers.
constexpr int kFullLevel = 20;

using bench::BootedGame;

void BM_CreateMapAndTeardown(benchmark::State& state) {
  BootedGame g;
  if (!g.StartLevel(kFullLevel)) {
    state.SkipWithError("the level did not start");
    return;
  }
  GameManager* gm = GameManager::Existing();
  gm->DeactiveAllObject();
  engine::Scene& scene = g.host->engine().scene();
  for (auto _ : state) {
    gm->CreateMap();
    gm->DeactiveAllObject();
    scene.FlushDestroyed();  // the teardown's destroys (the compass icons) land at the frame's end
  }
  state.counters["items"] = static_cast<double>(gm->_CurrentData->ListPickupItem.size());
}
BENCHMARK(BM_CreateMapAndTeardown)->Unit(benchmark::kMicrosecond);

void BM_RunningLevelFrame(benchmark::State& state) {
  BootedGame g;
  if (!g.StartLevel(kFullLevel)) {
    state.SkipWithError("the level did not start");
    return;
  }
  g.host->Step(90);  // containers frozen, items at rest
  PlayerInputState* input = PlayerController::Existing()->starterAssetsInputs;
  int frame = 0;
  for (auto _ : state) {
    // Walking and turning, so the motor, footsteps and triggers all work.
    input->MoveInput((frame / 60) % 2 ? glm::vec2(0, 1) : glm::vec2(0, -1));
    input->LookInput(glm::vec2(0.2f, 0.0f));
    g.host->Step(1);
    ++frame;
  }
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond);

/// The bot plays `levels` with `seed` through the real game, headless, as `--autoplay` does, and
/// reports game seconds per wall second (x_real_time), level boots and teardowns included.
/// Pin it to an idle core (taskset -c N) and take the median of repetitions. On a shared machine
/// x_cpu_time (game seconds per second of the process's CPU time) shows what the core gives when
/// others take turns on it.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RunBot(benchmark::State& state, const std::vector<int>& levels, uint64_t seed) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // As the command line runs it: a data folder of its own, so the map's navmesh is cached.
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "hushbox-bench-autoplay";
  std::filesystem::create_directories(dir, ec);
  double game = 0.0, wall = 0.0;
  int won = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    for (const game::AutoplayResult& r :
         game::AutoplayLevels(levels, seed, false, ec ? "" : dir.string(), false)) {
      game += r.gameSeconds;
      wall += r.wallSeconds;
      won += r.won ? 1 : 0;
    }
  }
  const double cpu = ProcessCpuSeconds() - cpuStart;
  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  state.counters["game_s"] = game;
  state.counters["wall_s"] = wall;
  state.counters["x_real_time"] = wall > 0.0 ? game / wall : 0.0;
  state.counters["x_cpu_time"] = cpu > 0.0 ? game / cpu : 0.0;
  state.counters["won"] = won;
}

void BM_AutoplayAllLevels(benchmark::State& state) {
  std::vector<int> levels;
  for (int l = 1; l <= 30; ++l) levels.push_back(l);
  RunBot(state, levels, 5);
}
BENCHMARK(BM_AutoplayAllLevels)->Iterations(1)->Unit(benchmark::kSecond);

/// A fixed set of ten levels across the game (early, with monsters, boxes, terminals, the full
/// map), for repeated runs: `--benchmark_filter=BotLevelSet --benchmark_repetitions=5`.
/// The argument is the seed.
void BM_BotLevelSet(benchmark::State& state) {
  RunBot(state, {2, 5, 8, 11, 14, 17, 20, 23, 26, 29}, static_cast<uint64_t>(state.range(0)));
}
BENCHMARK(BM_BotLevelSet)->Arg(5)->Arg(9)->Arg(13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
