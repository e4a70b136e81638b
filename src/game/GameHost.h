// One running game with its backends: the engine, input, audio, physics and (windowed) the display.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Input;
class AudioDevice;
class NullAudioDevice;
class PhysicsWorld;
class NavMesh;
}  // namespace engine

namespace game {

struct HostOptions {
  bool headless = true;
  uint64_t seed = 0;        ///< 0: from the clock
  std::string dataDir;      ///< resolved already; empty keeps saved data in memory
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hiddenWindow = false;  ///< windowed but not shown (screenshots)
};

/// Owns the engine and every backend the game's components use, in an order that lets the
/// scene's teardown still reach them. Headless hosts record sound (recordingAudio) for tests.
class GameHost {
 public:
  explicit GameHost(const HostOptions& options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  /// False when the windowed front end could not start; error() says why in one line.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  engine::Engine& engine() { return *engine_; }
  engine::Input& input() { return *input_; }
  engine::AudioDevice& audio() { return *audio_; }
  /// The recording device of a headless host, else null.
  engine::NullAudioDevice* recordingAudio();
  engine::PhysicsWorld& physics() { return *physics_; }

  /// Places the start-up scene; the next frame runs the start-up order.
  void Boot();
  /// Runs `frames` frames on the virtual clock.
  void Step(int frames = 1);
  /// Presses the active, interactable button named `name` through the UI event path (a pointer
  /// down and up at its centre, applied over the next frame). False when there is none.
  bool Tap(const std::string& name);

  /// Windowed: runs on the wall clock until quit or `maxFrames`; writes the last frame to
  /// `screenshotPath` when given. Returns the exit code.
  int RunWindowed(int maxFrames, const std::string& screenshotPath);

 private:
  struct Display;
  bool OpenDisplay(const HostOptions& options);
  std::string error_;
  std::unique_ptr<engine::Input> input_;
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<engine::Engine> engine_;
  struct Systems;
  std::unique_ptr<Systems> systems_;
  engine::PhysicsWorld* physics_ = nullptr;
  std::shared_ptr<engine::NavMesh> navMesh_;
  std::unique_ptr<Display> display_;
};

}  // namespace game
