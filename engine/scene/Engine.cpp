// Engine context and the fixed frame order.
#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Live engines in construction order; engines may die in any order, so none is ever left
// pointing at a dead one.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
// Only counts up, so a new engine does not reuse the number of a destroyed one.
uint64_t g_generations = 0;
}  // namespace

Engine* Engine::Current() {
  auto& engines = LiveEngines();
  // With engines A and then B alive this gives B; once B is destroyed it gives A again.
  return engines.empty() ? nullptr : engines.back();
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (options_.seed == 0) {
    // The forced low bit keeps the picked seed from being 0, the value that asks for a clock seed.
    // Storing it in options_ lets the log line and options() report the seed really in use.
    options_.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
  }
  random_.Seed(options_.seed);
  std::string prefsPath;
  if (!options_.dataDirectory.empty()) {
    prefsPath = (std::filesystem::path(options_.dataDirectory) / options_.prefsFileName).string();
  }
  prefs_ = std::make_unique<Prefs>(prefsPath);
  routines_ = std::make_unique<RoutineScheduler>(time_);
  timers_ = std::make_unique<Timers>(time_);
  tweens_ = std::make_unique<TweenManager>(time_);
  haptics_ = std::make_unique<Haptics>();
  appLauncher_ = std::make_unique<AppLauncher>();
  generation_ = ++g_generations;
  LiveEngines().push_back(this);
  if (Log::DebugEnabled(LogCategory::Scene)) {
    Log::Debug(LogCategory::Scene, "Engine " + std::to_string(generation_) + " started with seed " +
                                       std::to_string(options_.seed) + ".");
  }
  // Made last, so the services and the LiveEngines entry already exist when the scene receives
  // this engine.
  scene_ = std::make_unique<Scene>(this);
}

Engine::~Engine() {
  // Goes first, while the services are alive and this engine is still listed, because teardown
  // callbacks may use both.
  scene_.reset();
  std::erase(LiveEngines(), this);
}

void Engine::ClearScene() {
  // The separate reset matters: it nulls the pointer before deleting the old scene, so hasScene()
  // is false during teardown. Assigning the new scene directly would leave it true.
  scene_.reset();
  scene_ = std::make_unique<Scene>(this);
}

void Engine::AddSystem(Stage stage, System* system) {
  auto& list = systems_[static_cast<size_t>(stage)];
  // A system is listed once per stage, but may be added to several stages.
  if (std::find(list.begin(), list.end(), system) == list.end()) list.push_back(system);
}

void Engine::RemoveSystem(System* system) {
  for (auto& list : systems_) std::erase(list, system);
}

void Engine::RunStage(Stage stage) {
  auto& list = systems_[static_cast<size_t>(stage)];
  // Indexing stays valid when a Tick adds a system and the list reallocates; one added to this
  // stage still runs this frame.
  for (size_t i = 0; i < list.size(); ++i) list[i]->Tick(stage);
}

void Engine::Frame(float realDelta) {
  time_.Advance(realDelta);
  RunStage(Stage::Input);
  RunStage(Stage::Physics);
  if (preUpdate_) preUpdate_();
  scene_->RunUpdate();
  routines_->Tick();
  timers_->Tick();
  tweens_->Tick();
  scene_->RunLateUpdate();
  RunStage(Stage::PreRender);
  RunStage(Stage::Render);
  scene_->FlushDestroyed();
}

void Engine::StepFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::RunRealtime(int maxFrames) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  for (int frame = 0; !quitRequested_ && (maxFrames < 0 || frame < maxFrames); ++frame) {
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // The first frame has no earlier one to measure against, so it gets the nominal step, 1/60 s
    // at the default rate.
    Frame(frame == 0 ? 1.0f / static_cast<float>(targetFrameRate_) : dt);
    // Pace to the target rate; vsync, when on, usually already waited inside Render.
    const auto budget = std::chrono::duration<double>(1.0 / targetFrameRate_);
    const auto spent = clock::now() - now;
    // At 60 fps the budget is about 16.7 ms, so a 10 ms frame sleeps about 6.7 ms. The sleep
    // counts towards the next dt, since `last` was taken at the frame's start.
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
}

}  // namespace engine
