// Navigation benchmarks: navmesh build and cache load of a 120 x 120 arena, path queries, 100 agents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
  float x0, z0, x1, z1;
  bool Overlaps(const Rect& o, float margin) const {
    return x0 - margin < o.x1 && o.x0 < x1 + margin && z0 - margin < o.z1 && o.z0 < z1 + margin;
  }
};

// A 120 x 120 floor with 20 rooms (a 5 x 4 grid of 14 x 14 rooms, each with a 2 m doorway on a
// random side) and 60 free-standing walls between them. Seeded, so every run builds the same map.
// With `cutDoorways`, each doorway gets a cut volume (reaching 0.6 m past the wall), so blockers
// can close it; `doorways` lists them either way.
struct Arena {
  engine::NavGeometry geometry;
  std::vector<engine::NavGeometry::Box> doorways;
  int roomCount = 0;
  int freeWallCount = 0;
  int wallBoxCount = 0;

  explicit Arena(bool cutDoorways = false) {
    engine::Random random(42);
    geometry.AddFloor({-60, -0.5f, -60}, {60, 0, 60});
    constexpr float kWallHeight = 3.0f, kThick = 0.3f, kRoom = 14.0f, kDoor = 2.0f;
    auto wall = [&](float x0, float z0, float x1, float z1) {
      geometry.AddWall({x0, 0, z0}, {x1, kWallHeight, z1});
      ++wallBoxCount;
    };
    std::vector<Rect> rooms;
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 5; ++col) {
        const float cx = -48.0f + 24.0f * static_cast<float>(col) + random.Range(-3.0f, 3.0f);
        const float cz = -45.0f + 30.0f * static_cast<float>(row) + random.Range(-5.0f, 5.0f);
        const Rect r{cx - kRoom / 2, cz - kRoom / 2, cx + kRoom / 2, cz + kRoom / 2};
        rooms.push_back(r);
        const int doorSide = random.Range(0, 4);
        const float door = random.Range(-4.0f, 4.0f);  // doorway centre along its side
        // Sides along x (south, north) and along z (west, east); the door side is split in two.
        for (int side = 0; side < 4; ++side) {
          const bool alongX = side < 2;
          const float fixed = side == 0 ? r.z0 : side == 1 ? r.z1 - kThick : side == 2 ? r.x0 : r.x1 - kThick;
          const float lo = alongX ? r.x0 : r.z0, hi = alongX ? r.x1 : r.z1, mid = alongX ? cx : cz;
          auto segment = [&](float a, float b) {
            if (alongX) {
              wall(a, fixed, b, fixed + kThick);
            } else {
              wall(fixed, a, fixed + kThick, b);
            }
          };
          if (side == doorSide) {
            segment(lo, mid + door - kDoor / 2);
            segment(mid + door + kDoor / 2, hi);
            const float a = mid + door - kDoor / 2, b = mid + door + kDoor / 2;
            const float c = fixed - 0.6f, d = fixed + kThick + 0.6f;
            doorways.push_back(alongX ? engine::NavGeometry::Box{{a, 0, c}, {b, kWallHeight, d}}
                                      : engine::NavGeometry::Box{{c, 0, a}, {d, kWallHeight, b}});
            if (cutDoorways) geometry.AddCutVolume(doorways.back().min, doorways.back().max);
          } else {
            segment(lo, hi);
          }
        }
        ++roomCount;
      }
    }
    // Free walls outside the rooms (with clearance, so doorways stay open), axis-aligned, 3-8 m.
    for (int tries = 0; tries < 5000 && freeWallCount < 60; ++tries) {
      const float len = random.Range(3.0f, 8.0f);
      const float x = random.Range(-57.0f, 57.0f - len), z = random.Range(-57.0f, 57.0f - len);
      const Rect w =
          random.Range(0, 2) == 0 ? Rect{x, z, x + len, z + kThick} : Rect{x, z, x + kThick, z + len};
      if (std::any_of(rooms.begin(), rooms.end(), [&](const Rect& r) { return w.Overlaps(r, 2.5f); }))
        continue;
      wall(w.x0, w.z0, w.x1, w.z1);
      ++freeWallCount;
    }
  }
};

const Arena& TheArena() {
  static const Arena arena;
  return arena;
}

std::shared_ptr<const engine::NavMesh> TheMesh() {
  static std::shared_ptr<const engine::NavMesh> mesh = [] {
    auto m = std::make_shared<engine::NavMesh>();
    m->Build(TheArena().geometry);
    return m;
  }();
  return mesh;
}

// The arena with its doorways cut, and one blocker registered over each (all open).
struct CutArena {
  Arena arena{true};
  engine::NavMesh mesh;
  std::vector<engine::NavMesh::BlockerId> blockers;
  CutArena() {
    mesh.Build(arena.geometry);
    for (const auto& d : arena.doorways) blockers.push_back(mesh.AddBlocker(d.min, d.max));
  }
};

CutArena& TheCutArena() {
  static CutArena cut;
  return cut;
}

// Per-iteration times in microseconds into median and 99th percentile counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

void BM_NavBuildArena(benchmark::State& state) {
  engine::NavBuildSettings settings;
  settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
  const Arena& arena = TheArena();
  int polys = 0;
  for (auto _ : state) {
    engine::NavMesh mesh;
    if (!mesh.Build(arena.geometry, settings)) state.SkipWithError("build failed");
    polys = mesh.polygonCount();
    benchmark::DoNotOptimize(polys);
  }
  state.counters["polygons"] = polys;
  state.counters["rooms"] = arena.roomCount;
  state.counters["free_walls"] = arena.freeWallCount;
  state.counters["wall_boxes"] = arena.wallBoxCount;
}
BENCHMARK(BM_NavBuildArena)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NavLoadArenaFromCache(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "hb-bench-nav-cache";
  std::filesystem::remove_all(dir);
  {
    engine::NavMesh warm;
    warm.LoadOrBuild(TheArena().geometry, {}, dir.string());
  }
  for (auto _ : state) {
    engine::NavMesh mesh;
    mesh.LoadOrBuild(TheArena().geometry, {}, dir.string());
    if (!mesh.loadedFromCache()) state.SkipWithError("cache not used");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavLoadArenaFromCache)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossArena(benchmark::State& state) {
  auto mesh = TheMesh();
  std::vector<glm::vec3> corners;
  corners.reserve(256);
  std::vector<double> micros;
  micros.reserve(1 << 20);
  size_t cornerCount = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = mesh->FindPath({-58, 0, -58}, {58, 0, 58}, corners);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("no path across the arena");
    cornerCount = corners.size();
  }
  ReportPercentiles(state, micros);
  state.counters["corners"] = static_cast<double>(cornerCount);
}
BENCHMARK(BM_NavPathAcrossArena)->Unit(benchmark::kMicrosecond);

void BM_NavPathRandomPairs(benchmark::State& state) {
  auto mesh = TheMesh();
  engine::Random random(7);
  std::vector<glm::vec3> points(2048);
  for (auto& p : points) mesh->RandomPoint(random, p);
  std::vector<glm::vec3> corners;
  corners.reserve(256);
  std::vector<double> micros;
  micros.reserve(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(
        mesh->QueryPath(points[i % points.size()], points[(i + 1) % points.size()], corners));
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    i += 2;
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_NavPathRandomPairs)->Unit(benchmark::kMicrosecond);

// 100 patrolling agents, one frame per iteration: each walks to a random point and picks the next
// one on arrival (the wander pattern), so replans are mixed in at their natural rate.
void BM_NavAgents100Patrol(benchmark::State& state) {
  auto mesh = TheMesh();
  engine::Random random(11);
  std::vector<glm::vec3> targets(4096);
  for (auto& p : targets) mesh->RandomPoint(random, p);
  std::vector<engine::NavAgent> agents;
  agents.reserve(100);
  size_t next = 0;
  for (int i = 0; i < 100; ++i) {
    agents.emplace_back(mesh.get(), targets[next++ % targets.size()]);
    agents.back().speed = 2.0f;
    agents.back().SetDestination(targets[next++ % targets.size()]);
  }
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (auto& a : agents) {
      if (a.remainingDistance() <= 0.01f) a.SetDestination(targets[next++ % targets.size()]);
      a.Update(1.0f / 30.0f);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_NavAgents100Patrol)->Unit(benchmark::kMicrosecond);

// 100 agents re-aimed at a moving target every frame: a full replan per agent per frame (worst case).
void BM_NavAgents100Chase(benchmark::State& state) {
  auto mesh = TheMesh();
  engine::Random random(13);
  std::vector<engine::NavAgent> agents;
  std::vector<glm::vec3> spawns(100);
  agents.reserve(100);
  for (auto& p : spawns) {
    mesh->RandomPoint(random, p);
    agents.emplace_back(mesh.get(), p);
    agents.back().speed = 3.0f;
  }
  std::vector<double> micros;
  micros.reserve(1 << 20);
  float t = 0.0f;
  int frame = 0;
  for (auto _ : state) {
    // Back to the spawns every 10 s of play, so the chase keeps map-sized paths instead of converging.
    if (++frame % 300 == 0) {
      for (size_t i = 0; i < agents.size(); ++i) agents[i].Warp(spawns[i]);
    }
    const glm::vec3 player(20.0f * std::cos(t * 0.3f), 0.0f, 20.0f * std::sin(t * 0.3f));
    t += 1.0f / 30.0f;
    const auto t0 = Clock::now();
    for (auto& a : agents) {
      a.SetDestination(player);
      a.Update(1.0f / 30.0f);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_NavAgents100Chase)->Unit(benchmark::kMicrosecond);

// Closing one doorway and opening it again (what a blocker or an iron door does on a state change).
void BM_NavBlockerCloseOpen(benchmark::State& state) {
  CutArena& cut = TheCutArena();
  const engine::NavMesh::BlockerId id = cut.blockers.front();
  for (auto _ : state) {
    cut.mesh.SetBlockerClosed(id, true);
    cut.mesh.SetBlockerClosed(id, false);
  }
  state.counters["polygons_per_door"] = cut.mesh.blockerPolygonCount(id);
  state.counters["mesh_polygons"] = cut.mesh.polygonCount();
}
BENCHMARK(BM_NavBlockerCloseOpen)->Unit(benchmark::kMicrosecond);

// A level start: every doorway's blocker set (half closed, the other half open), then one random
// point around a spot (the first query after a change recomputes the reachable islands).
void BM_NavBlockersLevelStart(benchmark::State& state) {
  CutArena& cut = TheCutArena();
  engine::Random random(5);
  glm::vec3 p;
  int flip = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < cut.blockers.size(); ++i)
      cut.mesh.SetBlockerClosed(cut.blockers[i], (i + static_cast<size_t>(flip)) % 2 == 0);
    ++flip;
    benchmark::DoNotOptimize(cut.mesh.RandomPointAround({0, 0, 0}, 10.0f, random, p));
  }
  for (auto id : cut.blockers) cut.mesh.SetBlockerClosed(id, false);
  state.counters["doorways"] = static_cast<double>(cut.blockers.size());
}
BENCHMARK(BM_NavBlockersLevelStart)->Unit(benchmark::kMicrosecond);

// Path queries between random points on the cut arena with none or half of its doorways closed:
// the filter's cost, against the same pairs on open ground.
void BM_NavPathRandomPairsClosedDoors(benchmark::State& state) {
  CutArena& cut = TheCutArena();
  const bool closeHalf = state.range(0) != 0;
  for (size_t i = 0; i < cut.blockers.size(); ++i)
    cut.mesh.SetBlockerClosed(cut.blockers[i], closeHalf && i % 2 == 0);
  engine::Random random(7);
  std::vector<glm::vec3> points(2048);
  for (auto& p : points) cut.mesh.RandomPoint(random, p);
  std::vector<glm::vec3> corners;
  corners.reserve(256);
  std::vector<double> micros;
  micros.reserve(1 << 20);
  size_t i = 0, complete = 0, queries = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const engine::NavPathStatus status =
        cut.mesh.QueryPath(points[i % points.size()], points[(i + 1) % points.size()], corners);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    complete += status == engine::NavPathStatus::Complete ? 1 : 0;
    ++queries;
    i += 2;
  }
  for (auto id : cut.blockers) cut.mesh.SetBlockerClosed(id, false);
  ReportPercentiles(state, micros);
  state.counters["complete_share"] =
      queries ? static_cast<double>(complete) / static_cast<double>(queries) : 0.0;
}
BENCHMARK(BM_NavPathRandomPairsClosedDoors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
