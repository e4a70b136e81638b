// Engine core and game core throughput: idle components, tweens, event raises, headless boot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include "engine/scene/Engine.h"
#include "src/core/EventHandler.h"

#include "src/game/GameHost.h"

namespace {

// Overrides Update, so it has work to do in a frame, while IdleComponent below adds nothing to the
// base class.
class Ticker : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

class IdleComponent : public engine::Component {};

void BM_FrameWith10000IdleComponents(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject* go = engine.scene().CreateGameObject("idle");
    // Odd indices get an idle component and even ones a Ticker, so the 10000 objects split into
    // 5000 of each.
    if (i % 2) {
      go->AddComponent<IdleComponent>();
    } else {
      go->AddComponent<Ticker>();
    }
  }
  // One frame runs before timing starts, which keeps first-frame work out of the result.
  engine.Step();
  for (auto _ : state) engine.Step();
}
BENCHMARK(BM_FrameWith10000IdleComponents)->Unit(benchmark::kMicrosecond);

void BM_10000LiveTweensOneFrame(benchmark::State& state) {
  engine::Engine engine;
  std::vector<float> values(10000, 0.0f);
  // Each tween is given the address of a vector element, so the vector is filled to its full size
  // first and must not grow while tweens run.
  for (float& v : values) engine.tweens().Float(&v, 1.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
  engine.Step();
  for (auto _ : state) engine.Step();
  state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
}
BENCHMARK(BM_10000LiveTweensOneFrame)->Unit(benchmark::kMicrosecond);

struct Handler {
  int calls = 0;
  void OnEvent() { ++calls; }
};

void BM_EventRaiseWith10Handlers(benchmark::State& state) {
  Event<> event{"bench_event"};
  std::vector<Handler> handlers(10);
  // Declared after the event and the handlers, so the subscriptions are destroyed first, while the
  // objects they were made from still exist.
  std::vector<EventSubscription> subscriptions;
  for (auto& h : handlers) subscriptions.push_back(EventHandler::RegisterEvent(event, &h, &Handler::OnEvent));
  for (auto _ : state) EventHandler::ExecuteEvent(event);
}
BENCHMARK(BM_EventRaiseWith10Handlers)->Unit(benchmark::kNanosecond);

// The whole game: backends, start-up scene, map and the first frame (navmesh from the cache,
// as on every launch after the first).
void BM_HeadlessBootToFirstFrame(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "hb-bench-boot").string();
  std::filesystem::create_directories(dir);
  game::HostOptions o;
  o.seed = 1;
  o.dataDir = dir;
  {
    // The inner scope destroys this host before timing begins, leaving only what it wrote to the
    // data folder for the timed boots to reuse.
    game::GameHost warm(o);
    warm.Boot();
    warm.Step();
  }
  for (auto _ : state) {
    // The host lives inside the loop body, so its construction and its destruction are timed along
    // with the boot and the frame.
    game::GameHost host(o);
    host.Boot();
    host.Step();
  }
}
BENCHMARK(BM_HeadlessBootToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
