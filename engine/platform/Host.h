// One running application with its backends: the engine, input, audio, physics, navigation,
// textures and meshes, and (windowed) the window, renderer, event pump and UI painter.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;
class Input;
class AudioDevice;
class NullAudioDevice;
class PhysicsWorld;
class NavMesh;
class TextureLibrary;
class EventTap;
class RenderSystem;
class Window;

struct HostOptions {
  bool headless = true;
  uint64_t seed = 0;    ///< 0: from the clock
  std::string dataDir;  ///< resolved already; empty keeps saved data in memory
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hiddenWindow = false;  ///< windowed but not shown (screenshots)
  std::string title;          ///< the window's title
  /// Adds the application's own textures to the library, before anything paints them.
  std::function<void(TextureLibrary&)> registerTextures;
};

/// Owns the engine and every backend its components use, in an order that lets the scene's
/// teardown still reach them. The one navigation mesh is the host's: components reach it as
/// engine().Get<NavMesh>(). Headless hosts open no window or GL context and record sound
/// (recordingAudio) for tests; textures and meshes exist headless too (materials name them;
/// pixels are only painted on upload).
class Host {
 public:
  explicit Host(const HostOptions& options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  /// False when the windowed front end could not start; error() says why in one line.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  Engine& engine() { return *engine_; }
  Input& input() { return *input_; }
  AudioDevice& audio() { return *audio_; }
  /// The recording device of a headless host, else null.
  NullAudioDevice* recordingAudio();
  PhysicsWorld& physics();
  NavMesh& navMesh();
  TextureLibrary& textures();

  /// The window, renderer system and overlay seams of a windowed host; null / no-ops headless.
  Window* window();
  RenderSystem* renderSystem();
  /// The event pump shows every event to `tap` first (see EventTap); null removes it.
  void SetEventTap(EventTap* tap);
  /// Called after each frame is drawn and before the screenshot and presenting: an overlay
  /// draws over everything here.
  void SetOverlayDraw(std::function<void()> draw);

  /// Runs `frames` frames on the virtual clock.
  void Step(int frames = 1);
  /// Presses the active, interactable button named `name` through the UI event path (a pointer
  /// down and up at its centre, applied over the next frame). False when there is none.
  bool Tap(const std::string& name);

  /// Windowed: runs on the wall clock until quit or `maxFrames`; writes the last frame to
  /// `screenshotPath` when given. Returns the exit code.
  int RunWindowed(int maxFrames, const std::string& screenshotPath);

 private:
  struct Systems;
  struct Display;
  bool OpenDisplay(const HostOptions& options);
  std::string error_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Systems> systems_;
  std::unique_ptr<Display> display_;
};

}  // namespace engine
