// Physics throughput: ray casts on a 120 x 120 map of ~60 walls, and one frame's physics step with a
// walking player motor and ten kinematic agents carrying trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace {

using namespace engine;

constexpr float kHalfMap = 60.0f;

/// The map: a floor, four border walls and 56 inner walls on a 7 x 8 grid, half of them turned
/// 90 degrees, lengths 6 to 12 m (seeded, so every run sees the same map).
struct MapWorld {
  Engine engine;
  PhysicsWorld physics{engine};
  std::mt19937 rng{1234};
  int walls = 0;

  MapWorld() {
    engine.SetTargetFrameRate(30);
    Box({0, -0.5f, 0}, {2 * kHalfMap, 1, 2 * kHalfMap});
    Box({0, 1.5f, kHalfMap}, {2 * kHalfMap, 3, 0.4f});
    Box({0, 1.5f, -kHalfMap}, {2 * kHalfMap, 3, 0.4f});
    Box({kHalfMap, 1.5f, 0}, {0.4f, 3, 2 * kHalfMap});
    Box({-kHalfMap, 1.5f, 0}, {0.4f, 3, 2 * kHalfMap});
    walls = 4;
    std::uniform_real_distribution<float> length(6.0f, 12.0f);
    for (int gx = 0; gx < 7; ++gx) {
      for (int gz = 0; gz < 8; ++gz) {
        const glm::vec3 c(-45.0f + 15.0f * static_cast<float>(gx), 1.5f,
                          -45.0f + 13.0f * static_cast<float>(gz));
        const float len = length(rng);
        Box(c, (gx + gz) % 2 == 0 ? glm::vec3(len, 3, 0.3f) : glm::vec3(0.3f, 3, len));
        ++walls;
      }
    }
    physics.SyncTransforms();
  }
  GameObject* Box(const glm::vec3& pos, const glm::vec3& size) {
    GameObject* go = engine.scene().CreateGameObject("wall");
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>(size);
    return go;
  }
};

struct Ray {
  glm::vec3 origin;
  glm::vec3 dir;
};

std::vector<Ray> MakeRays(std::mt19937& rng, size_t n) {
  std::uniform_real_distribution<float> pos(-kHalfMap + 1, kHalfMap - 1);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  std::vector<Ray> rays(n);
  for (Ray& r : rays) {
    const float a = angle(rng);
    r.origin = {pos(rng), 1.2f, pos(rng)};
    r.dir = {std::sin(a), 0.0f, std::cos(a)};
  }
  return rays;
}

/// 10,000 horizontal rays at eye height from random points in random directions, `range` long.
void RunRays(benchmark::State& state, float range) {
  MapWorld map;
  const std::vector<Ray> rays = MakeRays(map.rng, 10000);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (const Ray& r : rays) hits += map.physics.Raycast(r.origin, r.dir, range, kAllLayers, &hit) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["walls"] = static_cast<double>(map.walls);
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(rays.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}

void BM_Raycast10k_Sight12m(benchmark::State& state) { RunRays(state, 12.0f); }
void BM_Raycast10k_AcrossMap(benchmark::State& state) { RunRays(state, 170.0f); }
BENCHMARK(BM_Raycast10k_Sight12m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast10k_AcrossMap)->Unit(benchmark::kMillisecond);

/// The map plus a player walking a square, ten agents circling with trigger volumes (catch zones),
/// and twenty door zones. One iteration is one frame: move the agents by transform, move the
/// player, step physics (sync, triggers, callbacks).
class CountingZone : public Component {
 public:
  int* events;
  explicit CountingZone(int* e) : events(e) {}
  void OnTriggerEnter(Collider*) override { ++*events; }
  void OnTriggerExit(Collider*) override { ++*events; }
};

void BM_PhysicsStep_PlayerAndTenAgents(benchmark::State& state) {
  MapWorld map;
  int events = 0;
  GameObject* player = map.engine.scene().CreateGameObject("MainCharacter");
  player->SetTag("MainCharacter");
  player->transform()->SetPosition({-52, 0, -52});
  CharacterMotor* motor = player->AddComponent<CharacterMotor>(0.4f, 1.8f);
  std::vector<GameObject*> agents;
  for (int i = 0; i < 10; ++i) {
    GameObject* a = map.engine.scene().CreateGameObject("agent");
    a->SetTag("Monster");
    a->transform()->SetPosition({-40.0f + 9.0f * static_cast<float>(i), 0, 0});
    auto* zone = a->AddComponent<SphereCollider>(1.0f, glm::vec3(0, 1, 0));
    zone->SetIsTrigger(true);
    a->AddComponent<CountingZone>(&events);
    agents.push_back(a);
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* door = map.Box(
        {-50.0f + 5.0f * static_cast<float>(i), 1, -52.0f + 4.0f * static_cast<float>(i % 5)}, {2, 2, 1.5f});
    door->GetComponent<Collider>()->SetIsTrigger(true);
    door->AddComponent<CountingZone>(&events);
  }
  map.physics.Step(1.0f / 30.0f);
  map.engine.time().deltaTime = 1.0f / 30.0f;
  int frame = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frame++) / 30.0f;
    for (size_t i = 0; i < agents.size(); ++i) {
      const float a = t * 0.5f + static_cast<float>(i);
      const glm::vec3 c(-40.0f + 9.0f * static_cast<float>(i), 0, 0);
      agents[i]->transform()->SetPosition(c + glm::vec3(std::sin(a) * 4.0f, 0, std::cos(a) * 4.0f));
    }
    // A 16 s square walk along the south rooms at 4 m/s.
    const int leg = (frame / 120) % 4;
    const glm::vec3 v = leg == 0   ? glm::vec3(4, 0, 0)
                        : leg == 1 ? glm::vec3(0, 0, 4)
                        : leg == 2 ? glm::vec3(-4, 0, 0)
                                   : glm::vec3(0, 0, -4);
    motor->SimpleMove(v);
    map.physics.Step(1.0f / 30.0f);
  }
  state.counters["trigger_events_per_frame"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
  state.counters["colliders"] = static_cast<double>(map.physics.colliders().size());
}
BENCHMARK(BM_PhysicsStep_PlayerAndTenAgents)->Unit(benchmark::kMicrosecond);

/// The motor's share of a frame: one SimpleMove against the map.
void BM_MotorSimpleMove(benchmark::State& state) {
  MapWorld map;
  GameObject* player = map.engine.scene().CreateGameObject("MainCharacter");
  player->transform()->SetPosition({-52, 0, -52});
  CharacterMotor* motor = player->AddComponent<CharacterMotor>(0.4f, 1.8f);
  map.engine.time().deltaTime = 1.0f / 30.0f;
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame++) * 0.01f;
    motor->SimpleMove({std::sin(a) * 4.0f, 0, std::cos(a) * 4.0f});
  }
}
BENCHMARK(BM_MotorSimpleMove)->Unit(benchmark::kMicrosecond);

}  // namespace
