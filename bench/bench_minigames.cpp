// Minigame boards: dealing and showing a board (what a terminal does on entry, measured to the
// end of the frame it opens in), and one frame of a running level with a board open and waiting
// for the player, with the heap allocations that frame makes.
#include <benchmark/benchmark.h>

#include "BootedGame.h"

#include "AllocationCounter.h"

#include <memory>

#include "engine/core/Log.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/minigames/MinigameBoard.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"

namespace {

struct LevelWithPanel {
  LevelWithPanel() {
    booted.StartLevel(20);
    booted.host->Step(90);
    panel = UIManager::Existing()->pfb_PanelPuzzllerGames;
  }
  bool ok() const { return panel && booted.Running(); }
  bench::BootedGame booted;
  pfb_PanelPuzzllerGames* panel = nullptr;
};

const char* const kNames[] = {"sorter", "simon", "wire", "pipe"};

void BM_OpenBoard(benchmark::State& state) {
  LevelWithPanel g;
  if (!g.ok()) {
    state.SkipWithError("the level did not start");
    return;
  }
  const auto kind = static_cast<MINIGAME_TYPE>(state.range(0));
  state.SetLabel(kNames[state.range(0)]);
  bool shownInOneFrame = true;
  for (auto _ : state) {
    g.panel->SetupMinigame(kind, DifficultLevel::HARD);
    g.panel->ActiveNormalPopup(true);
    g.booted.host->Step(1);
    MinigameBoard* board = g.panel->ShownBoard();
    shownInOneFrame = shownInOneFrame && board && board->kind() == kind;
    state.PauseTiming();
    g.panel->ResetMinigame(kind);
    g.panel->ActiveNormalPopup(false);
    g.booted.host->Step(1);
    state.ResumeTiming();
  }
  state.counters["shown_in_one_frame"] = shownInOneFrame ? 1 : 0;
}
BENCHMARK(BM_OpenBoard)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBoardOpen(benchmark::State& state) {
  LevelWithPanel g;
  if (!g.ok()) {
    state.SkipWithError("the level did not start");
    return;
  }
  const long long kind = state.range(0);
  state.SetLabel(kind < 0 ? "closed" : kNames[kind]);
  if (kind >= 0) {
    g.panel->SetupMinigame(static_cast<MINIGAME_TYPE>(kind), DifficultLevel::HARD);
    g.panel->ActiveNormalPopup(true);
  }
  // Past the deal's show (Simon's five flashes, the sorter's fade-in): the board waits for the player.
  g.booted.host->Step(30 * 8);
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    g.booted.host->Step(1);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(AllocationCount() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_FrameWithBoardOpen)->Arg(-1)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
