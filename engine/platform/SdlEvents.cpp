// SDL2 event translation. Positions: SDL reports top-left origin; Input wants bottom-left.
#include "engine/platform/SdlEvents.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EventTap.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

// Drains the SDL queue on every Pump and turns its events into calls on Input, the window or the
// engine. Pump first brings the screen size up to date, then collects the whole batch, shows it to
// the tap if one is set, and finally passes the events in order to Impl::Handle, which translates
// keys, buttons and axes through the Map functions. Impl holds the state that outlives a frame:
// the open controller, the finger slots and which presses belong to the tap. A mouse or finger
// press is given to the tap or to Input when it begins, and its release follows the same route.
Key MapKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  // SDL orders the digit scancodes 1 to 9 and then 0, so 0 needs its own test. The range
  // arithmetic relies on Key listing its letters, digits and F keys in the same unbroken order:
  // SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1 and becomes Alpha1 + 2.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return Key::Alpha0;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    case SDL_SCANCODE_GRAVE:
      return Key::Backquote;
    // Handle drops Unknown, so a key missing from this table never reaches Input.
    default:
      return Key::Unknown;
  }
}

// Returns false for a button without a counterpart and leaves `out` unset, so the caller must test
// the result before reading it.
bool MapButton(Uint8 b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      out = GamepadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = GamepadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = GamepadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

// `sign` is set on every path, `out` only when the result is true. SDL's stick Y grows downward,
// so both Y axes get -1 to make up positive.
bool MapAxis(Uint8 a, GamepadAxis& out, float& sign) {
  sign = 1.0f;
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY;
      sign = -1.0f;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY;
      sign = -1.0f;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::LeftTrigger;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::RightTrigger;
      return true;
    default:
      return false;
  }
}

// Finger ids from SDL are 64-bit; pointers use small ints, so fingers map to slots 0..9.
constexpr int kMaxFingers = 10;

}  // namespace

struct SdlEvents::Impl {
  Engine& engine;
  Window& window;
  SDL_GameController* pad = nullptr;
  // An id here means something only while fingerUsed is true for the same slot; released slots
  // keep their old id.
  SDL_FingerID fingers[kMaxFingers] = {};
  bool fingerUsed[kMaxFingers] = {};
  bool mouseDown = false;
  EventTap* tap = nullptr;
  std::vector<SDL_Event> events;  // this frame's, kept for the tap; grows to the busiest frame once
  // Presses that began while the tap wanted them: their moves and releases stay with the tap.
  bool mouseKept = false;
  bool fingerKept[kMaxFingers] = {};

  Impl(Engine& e, Window& w) : engine(e), window(w) { events.reserve(64); }

  void Handle(Input& input, const SDL_Event& e, glm::ivec2 drawable);

  // Looks for the finger's existing slot first, then claims the lowest free one if `create` is
  // set. Returns -2 when the finger is unknown or all ten slots are taken. The slot number doubles
  // as the pointer id given to Input, so it must stay the same from press to release.
  int FingerSlot(SDL_FingerID id, bool create) {
    for (int i = 0; i < kMaxFingers; ++i) {
      if (fingerUsed[i] && fingers[i] == id) return i;
    }
    if (!create) return -2;
    for (int i = 0; i < kMaxFingers; ++i) {
      if (!fingerUsed[i]) {
        fingerUsed[i] = true;
        fingers[i] = id;
        return i;
      }
    }
    return -2;
  }

  glm::vec2 Pixels(const Input& input, float topLeftX, float topLeftY) {
    // Mouse positions are in window points; the input wants drawable pixels (high-DPI).
    const glm::ivec2 win = window.WindowSize();
    const glm::ivec2 px = window.DrawableSize();
    // A window 1280 points wide with a 2560 pixel drawable gives a scale of 2, so mouse x 100
    // becomes 200. A zero window size falls back to 1 to avoid dividing by zero.
    const float sx = win.x > 0 ? static_cast<float>(px.x) / static_cast<float>(win.x) : 1.0f;
    const float sy = win.y > 0 ? static_cast<float>(px.y) / static_cast<float>(win.y) : 1.0f;
    return input.ScreenFromTopLeft({topLeftX * sx, topLeftY * sy});
  }
};

SdlEvents::SdlEvents(Engine& engine, Window& window) : impl_(std::make_unique<Impl>(engine, window)) {
  // A failure is only logged and construction carries on, so a missing controller subsystem does
  // not stop the program here.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    Log::Warning(std::string("No game controller support: ") + SDL_GetError());
  }
}

SdlEvents::~SdlEvents() {
  if (impl_->pad) SDL_GameControllerClose(impl_->pad);
}

void SdlEvents::Pump(Input& input) {
  Impl& s = *impl_;
  const glm::ivec2 drawable = s.window.DrawableSize();
  // A zero-sized drawable is ignored, which leaves Input with its last usable size. This runs
  // before any event is handled because pointer positions are converted using the screen size.
  if (drawable.x > 0 && drawable.y > 0 && drawable != input.screenSize())
    input.SetScreenSize(drawable.x, drawable.y);
  s.events.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) s.events.push_back(e);
  // The tap sees the complete batch before the first event is handled, so its answers in Handle
  // can already take this frame's events into account.
  if (s.tap) {
    for (const SDL_Event& ev : s.events) s.tap->Observe(ev);
    s.tap->EndObserve();
  }
  for (const SDL_Event& ev : s.events) s.Handle(input, ev, drawable);
}

// Stores the pointer without taking ownership. A press already kept stays kept until its release
// even if the tap is removed, because Handle then checks the kept flags and not the tap.
void SdlEvents::SetTap(EventTap* tap) { impl_->tap = tap; }

void SdlEvents::Impl::Handle(Input& input, const SDL_Event& e, glm::ivec2 drawable) {
  Impl& s = *this;
  const bool pointerToTap = s.tap && s.tap->WantsPointer();
  // Asked anew for each event, since Keeps depends on the event itself.
  const bool keysToTap = s.tap && (s.tap->WantsKeyboard() || s.tap->Keeps(e));
  switch (e.type) {
    case SDL_QUIT:
      s.engine.Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.OnFocusLost();
      // The size is read again from the window because the event carries window points, while
      // Input works in drawable pixels.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        const glm::ivec2 d = s.window.DrawableSize();
        if (d.x > 0 && d.y > 0) input.SetScreenSize(d.x, d.y);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Only key presses are withheld for the tap. Releases still go through, so a key pressed
      // before the tap took the keyboard does not stay down in Input. Auto-repeats are dropped, so
      // holding a key counts as one press.
      if (e.key.repeat || (e.type == SDL_KEYDOWN && keysToTap)) break;
      const Key k = MapKey(e.key.keysym.scancode);
      // F11 is also forwarded to Input as a normal key. A press withheld for the tap has already
      // left the case, so it does not toggle the window.
      if (k == Key::F11 && e.type == SDL_KEYDOWN) s.window.ToggleFullscreen();
      if (k != Key::Unknown) input.OnKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // Decided once, at the press. If the tap stops wanting the pointer during a drag, the moves
      // and the release are still withheld, and Input never sees a release without its press.
      s.mouseKept = pointerToTap;
      if (s.mouseKept) break;
      s.mouseDown = true;
      input.OnPointerDown(Input::kMousePointerId,
                          s.Pixels(input, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (s.mouseKept) {
        s.mouseKept = false;
        break;
      }
      s.mouseDown = false;
      input.OnPointerUp(Input::kMousePointerId,
                        s.Pixels(input, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      // Only a kept press blocks motion; plain hovering reaches Input even while the tap wants the
      // pointer.
      if (e.motion.which == SDL_TOUCH_MOUSEID || s.mouseKept) break;
      input.OnPointerMove(Input::kMousePointerId,
                          s.Pixels(input, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger down may claim a slot. An eleventh finger gets none, and its later moves and
      // release are ignored too.
      const int slot = s.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      if (e.type == SDL_FINGERDOWN) s.fingerKept[slot] = pointerToTap;
      if (s.fingerKept[slot]) {
        // The slot must be freed here as well, since the break skips the normal release below;
        // otherwise kept touches would use up the ten slots.
        if (e.type == SDL_FINGERUP) s.fingerUsed[slot] = s.fingerKept[slot] = false;
        break;
      }
      // SDL gives finger positions as fractions of the window, so they scale by the drawable size
      // directly and bypass Pixels: 0.25 across 1280 pixels is 320.
      const glm::vec2 p = input.ScreenFromTopLeft(
          {e.tfinger.x * static_cast<float>(drawable.x), e.tfinger.y * static_cast<float>(drawable.y)});
      if (e.type == SDL_FINGERDOWN) input.OnPointerDown(slot, p);
      if (e.type == SDL_FINGERMOTION) input.OnPointerMove(slot, p);
      if (e.type == SDL_FINGERUP) {
        input.OnPointerUp(slot, p);
        // Freed only after Input has had the release, so that the next finger can reuse this
        // pointer id.
        s.fingerUsed[slot] = false;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // One controller is used at a time; others are ignored while it is open. If opening fails,
      // `pad` stays null and a later device event can try again.
      if (!s.pad) {
        s.pad = SDL_GameControllerOpen(e.cdevice.which);
        if (s.pad) input.OnGamepadConnected(true);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // For an added device `which` is a device index, but for a removed one it is an instance id,
      // hence the lookup through the joystick. Removing some other controller changes nothing.
      if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
        SDL_GameControllerClose(s.pad);
        s.pad = nullptr;
        input.OnGamepadConnected(false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis axis;
      float sign;
      if (MapAxis(e.caxis.axis, axis, sign))
        input.OnGamepadAxis(axis, sign * static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton b;
      if (MapButton(e.cbutton.button, b)) input.OnGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
