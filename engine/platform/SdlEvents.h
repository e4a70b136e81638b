// Translates the SDL event queue into engine input, window and quit requests.
#pragma once
#include <memory>

namespace engine {

class Engine;
class EventTap;
class Input;
class Window;

/// Polls SDL events once per frame (set as the InputSystem's pump). Touch fingers become
/// pointers, the mouse is one more finger while its left button is held (mouse events SDL
/// makes up from touches are dropped so a tap counts once), keys and one game controller feed
/// the input state, F11 toggles fullscreen, closing the window asks the engine to quit.
class SdlEvents {
 public:
  SdlEvents(Engine& engine, Window& window);
  ~SdlEvents();
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  void Pump(Input& input);
  /// Events go through `tap` first (null: none). The tap must outlive its setting.
  void SetTap(EventTap* tap);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
