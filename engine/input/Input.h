// Per-frame input state: pointers (touch fingers and the mouse), keyboard, one gamepad, screen size.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputTap.h"

namespace engine {

/// Keyboard keys, independent of the windowing library (the platform layer maps its codes).
// clang-format off
enum class Key : uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right,
  Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash, Backquote,
  Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// "A", "Alpha1", "F5", "Space", "LeftShift"... ("Unknown" for values outside the enum).
const char* KeyName(Key key);
/// The key whose KeyName is `name` (case-sensitive), or Key::Unknown.
Key KeyFromName(std::string_view name);

/// Sticks in [-1, 1] with +x right and +y UP (the platform negates a library's downward y);
/// triggers in [0, 1].
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

/// Face buttons by position (South is A on an Xbox pad, Cross on a PlayStation pad).
enum class GamepadButton : uint8_t {
  South,
  East,
  West,
  North,
  LeftShoulder,
  RightShoulder,
  Back,
  Start,
  Guide,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

/// One pointer (a finger, or the mouse while its left button is held).
/// Positions are screen pixels with the origin at the BOTTOM-LEFT corner and y up.
struct PointerState {
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};  ///< where it went down
  glm::vec2 delta{0.0f};          ///< movement since the previous frame
  bool held = false;              ///< down now
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  bool cancelled = false;  ///< released by focus loss rather than lifted
};

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

/// One pointer event of the frame, in the order the platform reported it. Consecutive moves of
/// one pointer are merged. A Move with `held` false is the mouse hovering with no button down.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  bool held = false;
};

class Input;

/// Something told once per input frame, after the frame's events were applied (the UI event
/// system). Detaches itself when destroyed; an Input that goes first detaches its listeners.
class InputListener {
 public:
  InputListener() = default;
  InputListener(const InputListener&) = delete;
  InputListener& operator=(const InputListener&) = delete;
  virtual void OnInputFrame(const Input& input) = 0;
  /// The input this listener is attached to, or null.
  Input* attachedInput() const { return attachedTo_; }

 protected:
  virtual ~InputListener();

 private:
  friend class Input;
  Input* attachedTo_ = nullptr;
};

/// Input state for one frame. The platform layer (and tests, the same way) feeds events at any
/// time; they are queued and take effect together at the next BeginFrame, so every reader sees
/// one consistent state during a frame. Edges (pressed/released this frame) last one frame.
/// The mouse acts as the finger kMousePointerId while its left button is held.
/// Screen positions: pixels, origin bottom-left, y up (ScreenFromTopLeft converts).
class Input {
 public:
  static constexpr int kMousePointerId = -1;
  /// Ten fingers, the mouse and synthetic pointers, with headroom.
  static constexpr int kMaxPointers = 16;

  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- fed by the platform layer (or tests) ---
  void OnPointerDown(int id, glm::vec2 position);
  void OnPointerMove(int id, glm::vec2 position);
  void OnPointerUp(int id, glm::vec2 position);
  void OnKey(Key key, bool down);
  /// Values are clamped to the axis range; NaN reads as 0.
  void OnGamepadAxis(GamepadAxis axis, float value);
  void OnGamepadButton(GamepadButton button, bool down);
  /// A disconnect releases the pad's buttons and centres its axes.
  void OnGamepadConnected(bool connected);
  /// The window lost focus: held keys and buttons are released and held pointers cancelled
  /// (they will never see their own up events).
  void OnFocusLost();
  /// Takes effect at once (layout reads it). Sizes below 1 are refused with an error.
  void SetScreenSize(int width, int height);
  /// Feeds `e` through the matching call above.
  void Feed(const RawInputEvent& e);
  /// Told of everything fed and of each frame's start (null: none). Not owning.
  void SetTap(InputTap* tap) { tap_ = tap; }
  InputTap* tap() const { return tap_; }
  /// Converts a top-left-origin window position (as most windowing libraries report it).
  glm::vec2 ScreenFromTopLeft(glm::vec2 topLeft) const;

  /// Starts an input frame: forgets the previous frame's edges, deltas and lifted pointers, then
  /// applies every event fed since the previous call, in order. InputSystem calls it.
  void BeginFrame();
  /// Tells the listeners about this frame (InputSystem calls it right after BeginFrame).
  void NotifyListeners();
  void AddListener(InputListener* listener);
  void RemoveListener(InputListener* listener);

  // --- read by game code ---
  /// Pointers known this frame: held ones and those released this frame.
  int pointerCount() const { return pointerCount_; }
  const PointerState& pointerAt(int index) const { return pointers_.at(static_cast<size_t>(index)); }
  /// The pointer with `id`, or null when it is neither held nor released this frame.
  const PointerState* FindPointer(int id) const;
  bool GetPointerDown(int id) const;  ///< went down this frame
  bool GetPointer(int id) const;      ///< held now
  bool GetPointerUp(int id) const;    ///< went up (or was cancelled) this frame
  /// Held fingers, the mouse excluded.
  int touchCount() const;
  /// Last known mouse position, buttons held or not.
  glm::vec2 mousePosition() const { return mousePosition_; }
  /// This frame's pointer events in order (for the UI event system).
  const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

  bool GetKeyDown(Key key) const { return (KeyBits(key) & kPressed) != 0; }
  bool GetKey(Key key) const { return (KeyBits(key) & kHeld) != 0; }
  bool GetKeyUp(Key key) const { return (KeyBits(key) & kReleased) != 0; }
  bool anyKeyDown() const { return anyKeyDown_; }

  bool gamepadConnected() const { return gamepadConnected_; }
  float GetAxis(GamepadAxis axis) const;
  glm::vec2 leftStick() const { return {GetAxis(GamepadAxis::LeftX), GetAxis(GamepadAxis::LeftY)}; }
  glm::vec2 rightStick() const { return {GetAxis(GamepadAxis::RightX), GetAxis(GamepadAxis::RightY)}; }
  bool GetButtonDown(GamepadButton b) const { return (ButtonBits(b) & kPressed) != 0; }
  bool GetButton(GamepadButton b) const { return (ButtonBits(b) & kHeld) != 0; }
  bool GetButtonUp(GamepadButton b) const { return (ButtonBits(b) & kReleased) != 0; }

  /// Pixels; (0, 0) until the platform sets it (canvases then use their reference resolution).
  glm::ivec2 screenSize() const { return screenSize_; }

 private:
  enum Bits : uint8_t { kHeld = 1, kPressed = 2, kReleased = 4 };
  enum class EventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    Key,
    Button,
    Connect,
    FocusLost
  };
  struct QueuedEvent {
    EventType type;
    bool down;
    uint8_t code;  // Key or GamepadButton
    int id;
    glm::vec2 position;
  };

  uint8_t KeyBits(Key key) const;
  uint8_t ButtonBits(GamepadButton b) const;
  PointerState* Slot(int id);
  PointerState* AddSlot(int id);
  void ApplyPointer(const QueuedEvent& e);
  void ReleaseEverything();
  static void ApplyEdge(uint8_t& bits, bool down);

  std::array<PointerState, kMaxPointers> pointers_{};
  int pointerCount_ = 0;
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 mouseFramePosition_{0.0f};
  bool mouseHovered_ = false;
  std::vector<QueuedEvent> pending_;
  std::vector<QueuedEvent> applying_;
  std::vector<PointerEvent> frameEvents_;
  std::array<uint8_t, kKeyCount> keys_{};
  bool anyKeyDown_ = false;
  std::array<uint8_t, kGamepadButtonCount> buttons_{};
  std::array<float, kGamepadAxisCount> axes_{};
  std::array<float, kGamepadAxisCount> pendingAxes_{};
  bool gamepadConnected_ = false;
  glm::ivec2 screenSize_{0, 0};
  std::vector<InputListener*> listeners_;
  int notifyDepth_ = 0;
  bool overflowWarned_ = false;
  InputTap* tap_ = nullptr;
};

}  // namespace engine
