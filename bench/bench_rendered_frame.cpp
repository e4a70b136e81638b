// The rendered frame of a running level through the real OpenGL backend at 1280x720: process CPU
// per frame (every thread, so a software rasteriser's worker threads count), wall time, draw calls
// and triangles, with room culling off and on and the scene scale at 1 and at the renderer's
// default. Run it under the software renderer as the figures in the notes were taken:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/hushbox_bench
//       --benchmark_filter=RenderedLevelFrame --benchmark_repetitions=3  (one line)
// Every variant plays the same frames: the same seed, level and route of stand points, each
// turned through a full circle, on the virtual clock.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Host.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/game/GraphicsSettings.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/MapBuilder.h"

namespace {

// Level 20: all twenty rooms in play, fifteen items, four containers.
constexpr int kLevel = 20;
// Frames at each stand point: one full turn, 24 degrees a frame.
constexpr int kFramesPerPoint = 15;
// Stand points: the middle of room and corridor floors spread over the map (keys of the shipped
// map), and 1.2 m before doors (DoorIndex as text), where the door's zone swings it open.
const char* const kRoute[] = {"R1", "C_S", "590", "R6", "R10", "1090", "C_E", "R13", "HALL", "C_NW"};

// Where the route's stop `name` stands the player.
bool StandPoint(const MapDefinition& map, const std::string& name, glm::vec3& out) {
  if (const MapFloor* f = map.FindFloor(name)) {
    out = {(f->x0 + f->x1) * 0.5f, map.floorY + 0.1f, (f->z0 + f->z1) * 0.5f};
    return true;
  }
  if (const MapDoor* d = map.FindDoor(std::atoi(name.c_str()))) {
    const float yaw = glm::radians(d->yaw);
    out = d->position - 1.2f * glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw));
    out.y = map.floorY + 0.1f;
    return true;
  }
  return false;
}

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct RenderedGame {
  RenderedGame() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    game::HostOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.width = 1280;
    o.height = 720;
    o.seed = 3;
    host = std::make_unique<game::GameHost>(o);
    if (!host->ok()) return;
    host->Boot();
    host->Step(2);
    PlayerData::Existing()->LosingVirginity(0);
  }
  ~RenderedGame() { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }
  bool StartLevel(int level) {
    PlayerData::Existing()->CurrentLevel(level);
    UIManager::Existing()->pfb_GamePlay->P_Booster->onClickBtnPlay();
    for (int i = 0; i < 600 && GameManager::Existing()->GAMESTATE() != GAME_STATE::RUNNING; ++i) Frame();
    return GameManager::Existing()->GAMESTATE() == GAME_STATE::RUNNING;
  }
  void Frame() {
    host->Step(1);
    host->host().window()->SwapBuffers();
  }
  std::unique_ptr<game::GameHost> host;
};

// Args: culling (0 off, 1 on), scene scale in percent (0: the renderer's default).
void BM_RenderedLevelFrame(benchmark::State& state) {
  RenderedGame g;
  if (!g.host || !g.host->ok()) {
    state.SkipWithError(g.host ? g.host->error().c_str() : "no host");
    return;
  }
  engine::RenderSystem* render = g.host->host().renderSystem();
  render->SetCellCulling(state.range(0) != 0);
  const float scale = state.range(1) == 0 ? game::GraphicsSettings::DefaultSceneScale(render->renderer())
                                          : static_cast<float>(state.range(1)) / 100.0f;
  render->renderer().SetSceneScale(scale);
  if (!g.StartLevel(kLevel)) {
    state.SkipWithError("the level did not start");
    return;
  }
  // Monsters would end the run at different points of the route; the frame is what is measured.
  GameManager::Existing()->Cheat_DisableAllMonste();
  g.host->Step(30);

  MapDefinition map;
  std::string error;
  if (!MapBuilder::LoadShippedMap(map, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Transform* body = PlayerController::Existing()->transform();
  std::vector<double> cpu, wall;
  double drawCalls = 0, triangles = 0, culledByCells = 0, visibleCells = 0;
  int frame = 0;
  for (auto _ : state) {
    const int step = frame % (kFramesPerPoint * static_cast<int>(std::size(kRoute)));
    glm::vec3 at;
    if (StandPoint(map, kRoute[step / kFramesPerPoint], at)) {
      body->SetPosition(at);
      body->SetEulerAngles(
          {0.0f, 360.0f * static_cast<float>(step % kFramesPerPoint) / kFramesPerPoint, 0.0f});
    }
    const double c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = Seconds(CLOCK_MONOTONIC);
    g.Frame();
    cpu.push_back(Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0);
    wall.push_back(Seconds(CLOCK_MONOTONIC) - w0);
    const engine::RenderStats& st = render->renderer().stats();
    drawCalls += st.drawCalls;
    triangles += st.triangles;
    culledByCells += render->meshesCulledByCells();
    visibleCells += render->visibleCells();
    ++frame;
  }
  const double n = std::max(frame, 1);
  state.counters["cpu_ms_median"] = Median(cpu) * 1e3;
  state.counters["wall_ms_median"] = Median(wall) * 1e3;
  state.counters["draw_calls"] = drawCalls / n;
  state.counters["triangles"] = triangles / n;
  state.counters["culled_by_cells"] = culledByCells / n;
  state.counters["visible_cells"] = visibleCells / n;
  state.counters["scene_scale"] = scale;
}
BENCHMARK(BM_RenderedLevelFrame)
    ->ArgNames({"culling", "scale"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 75})
    ->Args({0, 75})
    ->Iterations(kFramesPerPoint* static_cast<int>(std::size(kRoute)))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
