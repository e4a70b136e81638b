// Minimap benchmarks: opening and closing the panel on a full level, one marker update, and
// painting the map picture (once per run, on a worker thread in windowed runs).
#include <benchmark/benchmark.h>

#include "BootedGame.h"

#include <memory>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "src/boosters/P_Booster.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/ui/MapPainter.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapDefinition.h"

namespace {

// Level 20: all twenty rooms, fifteen items, four containers: the most markers.
constexpr int kFullLevel = 20;

/// The game booted headless, level 20 running with the minimap unlocked.
struct MinimapGame {
  // Keeps the result of the level start in a flag instead of failing, because a constructor cannot
  // skip a benchmark; each benchmark that uses this struct checks the flag before touching the
  // panel.
  MinimapGame() {
    running = booted.StartLevel(kFullLevel);
    UIManager::Existing()->pfb_GamePlay->P_Booster->number_Minimap = 3;
    minimap = UIManager::Existing()->pfb_Minimap;
  }
  bench::BootedGame booted;
  // Points into the game owned by the member above, so it must not be used after that game is
  // gone.
  pfb_Minimap* minimap = nullptr;
  bool running = false;
};

void BM_MinimapOpenAndClose(benchmark::State& state) {
  MinimapGame g;
  if (!g.running) {
    state.SkipWithError("the level did not start");
    return;
  }
  g.minimap->ActiveNormalPopup(true);  // the first opening wakes the panel
  g.minimap->ActiveNormalPopup(false);
  // Read after the warm-up pair, so the allocations of the first opening are not charged to the
  // loop.
  const long long before = AllocationCount();
  for (auto _ : state) {
    g.minimap->ActiveNormalPopup(true);
    g.minimap->ActiveNormalPopup(false);
  }
  state.counters["markers"] = static_cast<double>(g.minimap->ListMinimapMarker.size());
  // One iteration is an opening plus a closing, so the figure covers both: 3000 allocations over
  // 1000 iterations give 3.0.
  state.counters["allocs_per_open"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MinimapOpenAndClose)->Unit(benchmark::kMicrosecond);

void BM_MinimapMarkerUpdate(benchmark::State& state) {
  MinimapGame g;
  if (!g.running) {
    state.SkipWithError("the level did not start");
    return;
  }
  g.minimap->ActiveNormalPopup(true);
  const long long before = AllocationCount();
  // Calls the update directly with the panel left open and steps no frame, so the rest of the game
  // adds nothing to the time.
  for (auto _ : state) g.minimap->UpdateMarkers();
  state.counters["markers"] = static_cast<double>(g.minimap->ListMinimapMarker.size());
  state.counters["allocs_per_update"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MinimapMarkerUpdate)->Unit(benchmark::kMicrosecond);

// Times a whole game frame with the panel open, unlike the marker benchmark, which times one call.
void BM_MinimapFrameOpen(benchmark::State& state) {
  MinimapGame g;
  if (!g.running) {
    state.SkipWithError("the level did not start");
    return;
  }
  g.minimap->ActiveNormalPopup(true);
  // Thirty frames pass before the counter is read, so allocations made just after opening stay out
  // of the average.
  g.booted.host->Step(30);
  const long long before = AllocationCount();
  for (auto _ : state) g.booted.host->Step(1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MinimapFrameOpen)->Unit(benchmark::kMicrosecond);

void BM_MinimapPicturePaint(benchmark::State& state) {
  MapDefinition map;
  std::string error;
  // Needs only the map data, so no game is booted; the load happens once, outside the timing, and
  // its error text becomes the skip message.
  if (!MapBuilder::LoadShippedMap(map, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    engine::Image img =
        game::PaintMinimapPlan(map, pfb_Minimap::kMinVal, pfb_Minimap::kMaxVal, pfb_Minimap::kPicturePixels);
    // Marks the pixels as used, so the optimizer cannot drop the painting whose result is
    // otherwise thrown away.
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
BENCHMARK(BM_MinimapPicturePaint)->Unit(benchmark::kMillisecond);

}  // namespace
