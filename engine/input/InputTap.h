// A tap on what the input is fed: records a session's events, or feeds recorded ones back.
#pragma once
#include <cstdint>

namespace engine {

class Input;

/// One call of Input's feeding side, as plain data.
struct RawInputEvent {
  enum class Kind : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    Key,
    Axis,
    Button,
    Connect,
    FocusLost,
    ScreenSize
  };
  Kind kind = Kind::PointerMove;
  uint8_t code = 0;  ///< Key, GamepadButton or GamepadAxis
  bool down = false;
  int id = 0;      ///< pointer id
  float x = 0.0f;  ///< position x, axis value, or screen width
  float y = 0.0f;  ///< position y, or screen height
};

/// Told of every event fed to the input, and of the start of every input frame (before that
/// frame's events are applied, so a tap can feed the frame's events itself).
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnRawEvent(const RawInputEvent& e) = 0;
  virtual void OnFrameStart(Input& input) = 0;
};

}  // namespace engine
