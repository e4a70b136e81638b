// Monster benchmarks: a headless frame of a full level with six monsters of every kind against the
// same frame with none, one vision search, and the heap allocations a monster frame makes.
#include <benchmark/benchmark.h>

#include "BootedGame.h"

#include "AllocationCounter.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/monsters/Blue.h"
#include "src/monsters/FieldOfView.h"
#include "src/monsters/Orange.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"

namespace {

// Level 20: all twenty rooms; its monsters are replaced by two of each body.
constexpr int kLevel = 20;

struct MonsterLevel {
  explicit MonsterLevel(bool withMonsters) {
    booted.StartLevel(kLevel);
    GameManager* gm = GameManager::Existing();
    record = *gm->_CurrentData;
    record.ListMonster = {MONSTER_TYPE::BLUE, MONSTER_TYPE::RIVOZ, MONSTER_TYPE::GREEN, MONSTER_TYPE::FIGURE,
                          MONSTER_TYPE::ORANGE};
    gm->_CurrentData = &record;
    gm->DeactiveMonters();
    if (withMonsters) {
      gm->LoadMonsters();
      // The Orange comes out at once, and a second runner body joins it: six in all.
      for (Monster* m : gm->listMonters) {
        if (dynamic_cast<Orange*>(m)) m->gameObject()->SetActive(true);
      }
      gm->SetTimeToActiveOrange(MONSTER_TYPE::ORANGE);
      record.ListMonster = {MONSTER_TYPE::HALT};
      gm->LoadMonsters();
      record.ListMonster = {MONSTER_TYPE::BLUE,   MONSTER_TYPE::RIVOZ,  MONSTER_TYPE::GREEN,
                            MONSTER_TYPE::FIGURE, MONSTER_TYPE::ORANGE, MONSTER_TYPE::HALT};
    }
    host->Step(60);
  }
  bool Running() const { return booted.Running(); }
  bench::BootedGame booted;
  game::GameHost* host = booted.host.get();
  LevelConfig::Data record;
};

void Frames(benchmark::State& state, bool withMonsters) {
  MonsterLevel g(withMonsters);
  long allocations = 0;
  int frames = 0;
  for (auto _ : state) {
    if (!g.Running()) {
      state.SkipWithError("the level ended (a catch)");
      return;
    }
    const long before = AllocationCount();
    g.host->Step(1);
    allocations += AllocationCount() - before;
    ++frames;
  }
  int active = 0;
  for (Monster* m : GameManager::Existing()->listMonters)
    active += m->gameObject()->activeInHierarchy() ? 1 : 0;
  state.counters["monsters"] = active;
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
}

void BM_LevelFrameWithoutMonsters(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_LevelFrameWithoutMonsters)->Unit(benchmark::kMicrosecond)->Iterations(900);

void BM_LevelFrameWithSixMonsters(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_LevelFrameWithSixMonsters)->Unit(benchmark::kMicrosecond)->Iterations(900);

void BM_VisionSearch(benchmark::State& state) {
  MonsterLevel g(true);
  Blue* blue = nullptr;
  for (Monster* m : GameManager::Existing()->listMonters) {
    if (auto* b = dynamic_cast<Blue*>(m)) blue = b;
  }
  if (!blue) {
    state.SkipWithError("no Blue");
    return;
  }
  // The player in the cone, 5 m ahead in the open: a found target and its line-of-sight ray.
  PlayerController::Existing()->transform()->SetPosition(blue->position() +
                                                         blue->transform()->forward() * 5.0f);
  const long before = AllocationCount();
  for (auto _ : state) {
    blue->FieldOfView->visibleTargets.clear();
    blue->FieldOfView->FindVisibleTargets();
    benchmark::DoNotOptimize(blue->FieldOfView->visibleTargets.data());
  }
  state.counters["allocs"] = static_cast<double>(AllocationCount() - before);
}
BENCHMARK(BM_VisionSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
