// World benchmarks on the shipped map: navmesh build, path queries, ray casts, a frame with a player and ten
// agents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/data/PlayerData.h"
#include "src/world/MapBuilder.h"

namespace {

// Times navigation, ray casts and whole frames on the shipped map. The map definition and one
// navmesh are function-local statics, made on first use and then shared; the benchmarks first ask
// for them ahead of their timed loops. Those that need a live scene each build their own
// BuiltWorld, so moved bodies do not carry over to the next. The marker positions from Spots()
// serve as path ends, ray origins and agent places, and fixed random seeds keep the choices the
// same from run to run.
const MapDefinition& Map() {
  static const MapDefinition map = [] {
    MapDefinition m;
    std::string error;
    if (!MapBuilder::LoadShippedMap(m, error)) std::fprintf(stderr, "bench_world: %s\n", error.c_str());
    return m;
  }();
  return map;
}

// Built on the first call and kept until the process ends: nothing deletes it, so callers may hold
// the pointer but must not free it.
engine::NavMesh* Mesh() {
  static engine::NavMesh* mesh = [] {
    auto* m = new engine::NavMesh();
    MapBuilder::BuildNavMesh(Map(), *m, "");
    return m;
  }();
  return mesh;
}

// Every room's monster positions: spread over the whole map.
std::vector<glm::vec3> Spots() {
  std::vector<glm::vec3> out;
  // Spots keep the order of the rooms and of their lists, so an index picks the same place in each
  // benchmark that uses one.
  for (const MapFloor& r : Map().rooms)
    out.insert(out.end(), r.markers.ListBluePos.begin(), r.markers.ListBluePos.end());
  return out;
}

// Sorts the caller's samples in place, so their time order is lost. With 200 samples the median is
// read at index 100 and p99 at index 198. No samples means no counters.
void Percentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  // Integer division rounds down, so with 100 samples or fewer p99 is simply the slowest one: 10
  // samples give index 9.
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_NavMeshBuildWholeMap(benchmark::State& state) {
  // Made once, outside the loop: only the build from ready geometry is timed.
  const engine::NavGeometry geometry = MapBuilder::BuildNavGeometry(Map());
  int polygons = 0;
  for (auto _ : state) {
    engine::NavMesh mesh;
    benchmark::DoNotOptimize(mesh.Build(geometry, MapBuilder::NavSettings()));
    polygons = mesh.polygonCount();
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
}
BENCHMARK(BM_NavMeshBuildWholeMap)->Unit(benchmark::kMillisecond);

// What a start-up pays once the navmesh is cached in the data directory.
void BM_NavMeshLoadFromCache(benchmark::State& state) {
  const engine::NavGeometry geometry = MapBuilder::BuildNavGeometry(Map());
  const std::string dir = (std::filesystem::temp_directory_path() / "hb-bench-navcache").string();
  std::filesystem::create_directories(dir);
  {
    engine::NavMesh warm;
    // This untimed call is there to leave a cache in the directory for the timed calls to load.
    warm.LoadOrBuild(geometry, MapBuilder::NavSettings(), dir);
  }
  bool cached = false;
  for (auto _ : state) {
    engine::NavMesh mesh;
    benchmark::DoNotOptimize(mesh.LoadOrBuild(geometry, MapBuilder::NavSettings(), dir));
    cached = mesh.loadedFromCache();
  }
  // Taken from the last iteration. A 0 says that the time above is that of a build and not of a
  // load.
  state.counters["from_cache"] = cached ? 1 : 0;
  // Removes the whole directory, so a later run starts without this one's cache.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshLoadFromCache)->Unit(benchmark::kMillisecond);

// Pairs of monster positions at least 60 m apart: paths that cross the map through its corridors.
void BM_PathQueryAcrossMap(benchmark::State& state) {
  const auto mesh = Mesh();
  const std::vector<glm::vec3> spots = Spots();
  std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
  for (const glm::vec3& a : spots) {
    for (const glm::vec3& b : spots) {
      // Both loops run over all spots, so a far pair is entered twice, once in each direction. A
      // spot never pairs with itself, its distance being 0.
      if (glm::distance(a, b) > 60.0f) pairs.emplace_back(a, b);
    }
  }
  std::vector<glm::vec3> corners;
  // Room is reserved up front and the vector is reused, which keeps its early growth out of the
  // measured queries.
  corners.reserve(256);
  std::vector<double> micros;
  size_t i = 0;
  for (auto _ : state) {
    // The index wraps round, so a run with more iterations than pairs starts again from the first
    // pair.
    const auto& [a, b] = pairs[i++ % pairs.size()];
    // The library's timer yields only an average, so each query is also timed on its own for the
    // percentiles. The clock is read again before push_back runs, which leaves the vector's growth
    // out of the sample.
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(mesh->QueryPath(a, b, corners));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Percentiles(state, micros);
  state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_PathQueryAcrossMap)->Unit(benchmark::kMicrosecond);

// Members are constructed in the order they are declared, so the engine must stay ahead of the
// physics world that is given it.
struct BuiltWorld {
  engine::Engine eng;
  engine::NullAudioDevice audio;
  engine::PhysicsWorld physics{eng};
  BuiltMap map;
  BuiltWorld() {
    eng.SetTargetFrameRate(30);
    eng.Provide<engine::AudioDevice>(&audio);
    eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    map = MapBuilder::Build(eng.scene(), Map());
    // One frame is run before anyone measures. The ray cast benchmark relies on it, since it never
    // steps the world itself.
    eng.Step();
  }
};

// 10,000 eye-height rays from room markers in random directions, up to 40 m, against walls and doors.
void BM_TenThousandRayCasts(benchmark::State& state) {
  BuiltWorld w;
  engine::Random random(11);
  const std::vector<glm::vec3> spots = Spots();
  struct Ray {
    glm::vec3 origin, direction;
  };
  std::vector<Ray> rays(10000);
  for (Ray& r : rays) {
    // The upper end passed is the size itself, so the indexing depends on the integer Range
    // leaving that value out.
    r.origin =
        spots[static_cast<size_t>(random.Range(0, static_cast<int>(spots.size())))] + glm::vec3(0, 1.5f, 0);
    const float a = random.Range(0.0f, 6.2831853f);
    // Only the horizontal part has unit length; the slight slope makes the whole vector up to
    // about 1.005 long.
    r.direction = {std::cos(a), random.Range(-0.1f, 0.1f), std::sin(a)};
  }
  const engine::LayerMask mask = engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
  int hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so hit_share describes a single pass: 7,500 hits would give 0.75.
    hits = 0;
    engine::RaycastHit hit;
    for (const Ray& r : rays) hits += w.physics.Raycast(r.origin, r.direction, 40.0f, mask, &hit) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(rays.size());
}
BENCHMARK(BM_TenThousandRayCasts)->Unit(benchmark::kMillisecond);

// Walks the player's motor in a slow circle, so it keeps meeting walls and door zones.
class Walker : public engine::Component {
 public:
  engine::CharacterMotor* motor = nullptr;
  float angle = 0.0f;

 protected:
  void Update() override {
    // A full turn takes about 314 updates, some 10.5 s at 30 frames a second. At 4 m/s that is a
    // circle of roughly 6.7 m radius where nothing is in the way.
    angle += 0.02f;
    motor->SimpleMove({std::cos(angle) * 4.0f, 0, std::sin(angle) * 4.0f});
  }
};

// Sends its agent to another far spot each time it arrives.
class Wanderer : public engine::Component {
 public:
  engine::NavMeshAgent* agent = nullptr;
  const std::vector<glm::vec3>* spots = nullptr;
  // Borrowed, like the other two pointers, and set by the benchmark before the first frame. All
  // ten wanderers draw from this one generator, so the order of their updates decides who gets
  // which spot.
  engine::Random* random = nullptr;

 protected:
  void Update() override {
    // The distance is asked for only when there is a path. A wanderer that draws the spot it is
    // already standing on simply draws again in a later update.
    if (!agent->hasPath() || agent->remainingDistance() < 0.5f) {
      agent->SetDestination((*spots)[static_cast<size_t>(random->Range(0, static_cast<int>(spots->size())))]);
    }
  }
};

// One whole engine frame of the map (physics step with its triggers, agents, motor, door tweens)
// with the player walking and ten agents crossing the map, each a kinematic body with a trigger.
void BM_MapFrameWithPlayerAndTenAgents(benchmark::State& state) {
  BuiltWorld w;
  engine::Random random(5);
  const std::vector<glm::vec3> spots = Spots();
  // Provided before any agent is created; the mesh is the shared one, so this world does not own
  // it.
  w.eng.Provide<engine::NavMesh>(Mesh());
  engine::GameObject* player = w.eng.scene().CreateGameObject("MainCharacter");
  player->SetTag("MainCharacter");
  player->transform()->SetPosition({-24, 0.1f, -20.5f});
  auto* motor = player->AddComponent<engine::CharacterMotor>(0.4f, 1.8f);
  player->AddComponent<Walker>()->motor = motor;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* go = w.eng.scene().CreateGameObject("Monster");
    go->SetTag("Monster");
    // Neighbouring spots belong to the same room, so a stride of 7 spreads the agents out: they
    // take spots 0, 7, 14 and so on up to 63, wrapped to the number of spots.
    go->transform()->SetPosition(spots[static_cast<size_t>(i * 7) % spots.size()]);
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<engine::CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0))->SetIsTrigger(true);
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(3.5f);
    auto* wander = go->AddComponent<Wanderer>();
    wander->agent = agent;
    wander->spots = &spots;
    wander->random = &random;
  }
  w.eng.StepFrames(60);  // warm: paths planned, buffers grown
  std::vector<double> micros;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    w.eng.Step();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Percentiles(state, micros);
  // The count after the last frame, not an average over the run.
  state.counters["trigger_pairs"] = static_cast<double>(w.physics.triggerPairCount());
}
BENCHMARK(BM_MapFrameWithPlayerAndTenAgents)->Unit(benchmark::kMicrosecond);

// The physics step alone for the same scene: colliders synced, simulation, trigger pass.
void BM_MapPhysicsStepWithPlayerAndTenAgents(benchmark::State& state) {
  BuiltWorld w;
  engine::GameObject* player = w.eng.scene().CreateGameObject("MainCharacter");
  player->SetTag("MainCharacter");
  player->transform()->SetPosition({-24, 0.1f, -20.5f});
  player->AddComponent<engine::CharacterMotor>(0.4f, 1.8f);
  std::vector<engine::GameObject*> agents;
  const std::vector<glm::vec3> spots = Spots();
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* go = w.eng.scene().CreateGameObject("Monster");
    go->SetTag("Monster");
    // No position is set here, because the loop places each agent before its first physics step.
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<engine::CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0))->SetIsTrigger(true);
    agents.push_back(go);
  }
  int frame = 0;
  for (auto _ : state) {
    // Every body moves each step, as agents do, so nothing is skipped as unchanged.
    ++frame;
    for (size_t i = 0; i < agents.size(); ++i) {
      const glm::vec3 base = spots[(i * 7) % spots.size()];
      // Each agent swings up to 1 m either side of its spot along x, at most 0.05 m a frame.
      // Adding i shifts the phase so that they do not move in step.
      agents[i]->transform()->SetPosition(
          base + glm::vec3(std::sin(0.05f * static_cast<float>(frame + static_cast<int>(i))), 0, 0));
    }
    // The player is moved by its transform and not through SimpleMove, which keeps the motor's own
    // sweep out of the figure.
    player->transform()->SetPosition({-24 + std::sin(0.05f * static_cast<float>(frame)), 0.1f, -20.5f});
    // Physics is stepped directly with a fixed 1/30 s; the engine's frame is not run, so component
    // updates stay out of the loop.
    w.physics.Step(1.0f / 30.0f);
  }
  state.counters["colliders"] = static_cast<double>(w.physics.colliders().size());
}
BENCHMARK(BM_MapPhysicsStepWithPlayerAndTenAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
