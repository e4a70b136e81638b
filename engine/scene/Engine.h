// The engine context and frame loop: scene, clocks, routines, timers, tweens, random, prefs, systems.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Timers.h"
#include "engine/scene/Tween.h"

namespace engine {

/// The stages of a frame that subsystems (input, physics, audio, rendering) hook into.
/// Frame order: Input -> Physics (step and trigger callbacks) -> Update -> routines and
/// delayed calls -> tweens -> LateUpdate -> PreRender (cameras, audio listener) -> Render
/// -> end-of-frame destroys.
enum class Stage { Input, Physics, PreRender, Render, Count };

/// A subsystem run at one stage of every frame.
class System {
 public:
  virtual ~System() = default;
  virtual void Tick(Stage stage) = 0;
};

struct EngineOptions {
  bool headless = true;       ///< virtual clock, no window, null backends
  uint64_t seed = 0;          ///< random seed; 0 picks one from the clock
  std::string dataDirectory;  ///< empty: keep saved data in memory
  std::string prefsFileName = "prefs.json";
};

/// One running game. The most recently constructed live engine is Engine::Current(), which the
/// game's single-instance managers use to find the scene; it is the only global.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  /// Distinct for every engine made in this process: "once per run" state keys on it.
  uint64_t generation() const { return generation_; }

  Scene& scene() { return *scene_; }
  /// False while the scene is being torn down (the engine's end or ClearScene): nothing may be
  /// looked up or created in it then.
  bool hasScene() const { return scene_ != nullptr; }
  /// Destroys every object now (teardown callbacks run) and starts an empty scene. Hosts call
  /// it before destroying backends that components use (physics world, audio device).
  void ClearScene();
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  Resources& resources() { return resources_; }
  RoutineScheduler& routines() { return *routines_; }
  Timers& timers() { return *timers_; }
  TweenManager& tweens() { return *tweens_; }
  Haptics& haptics() { return *haptics_; }
  AppLauncher& appLauncher() { return *appLauncher_; }
  void SetHaptics(std::unique_ptr<Haptics> h) { haptics_ = std::move(h); }
  void SetAppLauncher(std::unique_ptr<AppLauncher> l) { appLauncher_ = std::move(l); }
  const EngineOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  const std::string& dataDirectory() const { return options_.dataDirectory; }

  /// Backends made by the host (audio device, physics world, navigation, renderer, input),
  /// looked up by type. Not owned: the host keeps them alive longer than the scene.
  template <typename T>
  void Provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <typename T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Systems are not owned; they unregister themselves before they go.
  void AddSystem(Stage stage, System* system);
  void RemoveSystem(System* system);

  /// Frames per second asked for; the virtual clock advances by exactly 1 / rate.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 30; }
  int targetFrameRate() const { return targetFrameRate_; }

  /// One whole frame with `realDelta` seconds of real time.
  void Frame(float realDelta);
  /// One frame on the virtual clock.
  void Step() { Frame(1.0f / static_cast<float>(targetFrameRate_)); }
  /// Runs `frames` virtual frames (or until Quit).
  void StepFrames(int frames);
  /// Runs on the wall clock, pacing to the target frame rate, until Quit or `maxFrames` (< 0: no limit).
  void RunRealtime(int maxFrames = -1);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Called once when the frame's Update stage begins (after input and physics), before components.
  void SetPreUpdateHook(std::function<void()> hook) { preUpdate_ = std::move(hook); }

 private:
  void RunStage(Stage stage);

  EngineOptions options_;
  Time time_;
  Random random_;
  std::unique_ptr<Prefs> prefs_;
  Resources resources_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<AppLauncher> appLauncher_;
  std::array<std::vector<System*>, static_cast<size_t>(Stage::Count)> systems_;
  std::unordered_map<std::type_index, void*> services_;
  std::unique_ptr<Scene> scene_;
  int targetFrameRate_ = 60;
  bool quitRequested_ = false;
  std::function<void()> preUpdate_;
  uint64_t generation_ = 0;
};

}  // namespace engine
