// Input state: queued platform events applied once per frame, with one-frame edges.
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/LayoutGeneration.h"

namespace engine {

namespace {

// clang-format off
constexpr const char* kKeyNames[] = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Up", "Down", "Left", "Right",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "Backslash", "Backquote"};
// clang-format on
static_assert(std::size(kKeyNames) == kKeyCount, "one name per Key");

// Queues platform events as they arrive and turns them into per-frame state when BeginFrame runs.
// The On* calls show the raw event to the tap, if one is set, then check it and append it to
// pending_; axis values and the screen size bypass the queue. BeginFrame clears the previous
// frame's edges, takes the queue and applies it in arrival order, recording pointer changes in
// frameEvents_. A separate NotifyListeners call hands the result to the listeners, and the getters
// read the same state until the next BeginFrame.
bool IsTrigger(GamepadAxis axis) {
  return axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
}

}  // namespace

const char* KeyName(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < std::size(kKeyNames) ? kKeyNames[index] : "Unknown";
}

// The match is exact and case-sensitive. The loop starts at 1 because index 0 is "Unknown", which
// is also the result when nothing matches.
Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kKeyNames); ++i) {
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

InputListener::~InputListener() {
  // Detaching here keeps the Input from calling a listener that no longer exists.
  if (attachedTo_) attachedTo_->RemoveListener(this);
}

Input::Input() {
  // Reserved once so a burst of events in one frame does not allocate in steady state.
  pending_.reserve(64);
  // BeginFrame swaps this vector with pending_, so both need the capacity.
  applying_.reserve(64);
  frameEvents_.reserve(64);
}

Input::~Input() {
  LayoutGeneration::Advance();  // listeners (event systems) lose their screen size
  for (InputListener* l : listeners_) {
    // Clears the back pointer so that a listener outliving this Input does not call RemoveListener
    // on it from its destructor.
    if (l) l->attachedTo_ = nullptr;
  }
}

// --- feeding -------------------------------------------------------------------------------

void Input::OnPointerDown(int id, glm::vec2 position) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::PointerDown, 0, true, id, position.x, position.y});
  pending_.push_back({EventType::PointerDown, true, 0, id, position});
}

void Input::OnPointerMove(int id, glm::vec2 position) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::PointerMove, 0, false, id, position.x, position.y});
  // Merge with this pointer's previous queued event when that was a move too: the UI and the
  // game only care where a pointer got to during a frame.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    // A focus loss cancels held pointers, so a later move must not be folded into an event queued
    // before it.
    if (it->type == EventType::FocusLost) break;
    const bool pointerEvent = it->type == EventType::PointerDown || it->type == EventType::PointerMove ||
                              it->type == EventType::PointerUp || it->type == EventType::PointerCancel;
    // Events of other pointers and of keys are stepped over. With moves queued for pointer 1, then
    // pointer 2, another move of pointer 1 updates its first entry in place.
    if (!pointerEvent || it->id != id) continue;
    if (it->type == EventType::PointerMove) {
      it->position = position;
      return;
    }
    // This pointer's latest event is a press or a lift, so the move needs its own entry to stay
    // after it.
    break;
  }
  pending_.push_back({EventType::PointerMove, false, 0, id, position});
}

void Input::OnPointerUp(int id, glm::vec2 position) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::PointerUp, 0, false, id, position.x, position.y});
  pending_.push_back({EventType::PointerUp, false, 0, id, position});
}

void Input::OnKey(Key key, bool down) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::Key, static_cast<uint8_t>(key), down, 0, 0.0f, 0.0f});
  // Checked after the tap has seen the event. The code later indexes keys_ without another check,
  // so no out-of-range value may enter the queue.
  if (key == Key::Unknown || static_cast<int>(key) >= kKeyCount) return;
  pending_.push_back({EventType::Key, down, static_cast<uint8_t>(key), 0, {}});
}

void Input::OnGamepadAxis(GamepadAxis axis, float value) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::Axis, static_cast<uint8_t>(axis), false, 0, value, 0.0f});
  const auto index = static_cast<size_t>(axis);
  if (index >= pendingAxes_.size()) return;
  // std::clamp would let a NaN through, since its comparisons with NaN are false.
  if (std::isnan(value)) value = 0.0f;
  // Triggers run from 0 to 1, sticks from -1 to 1. Only the latest value before BeginFrame
  // survives: 0.2 then 0.7 reads as 0.7.
  pendingAxes_[index] = std::clamp(value, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
}

void Input::OnGamepadButton(GamepadButton button, bool down) {
  if (tap_)
    tap_->OnRawEvent({RawInputEvent::Kind::Button, static_cast<uint8_t>(button), down, 0, 0.0f, 0.0f});
  if (static_cast<int>(button) >= kGamepadButtonCount) return;
  pending_.push_back({EventType::Button, down, static_cast<uint8_t>(button), 0, {}});
}

void Input::OnGamepadConnected(bool connected) {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::Connect, 0, connected, 0, 0.0f, 0.0f});
  pending_.push_back({EventType::Connect, connected, 0, 0, {}});
  // Axes are not queued, so they are zeroed here; held buttons are released when the queued event
  // is applied.
  if (!connected) pendingAxes_.fill(0.0f);
}

void Input::OnFocusLost() {
  if (tap_) tap_->OnRawEvent({RawInputEvent::Kind::FocusLost, 0, false, 0, 0.0f, 0.0f});
  pending_.push_back({EventType::FocusLost, false, 0, 0, {}});
}

void Input::SetScreenSize(int width, int height) {
  if (tap_)
    tap_->OnRawEvent({RawInputEvent::Kind::ScreenSize, 0, false, 0, static_cast<float>(width),
                      static_cast<float>(height)});
  // A refused size leaves the previous one in force. The tap has already been given the event.
  if (width < 1 || height < 1) {
    Log::Error("Input: refused screen size " + std::to_string(width) + "x" + std::to_string(height) +
               " (both sides must be at least 1 pixel).");
    return;
  }
  // UI canvases size themselves from the screen.
  if (screenSize_ != glm::ivec2(width, height)) LayoutGeneration::Advance();
  screenSize_ = {width, height};
}

// Replays a raw event through the same On* calls that report to the tap, so a set tap sees it
// again. The fields follow the layout those calls use: x carries an axis value, and x and y carry
// the screen width and height.
void Input::Feed(const RawInputEvent& e) {
  using K = RawInputEvent::Kind;
  switch (e.kind) {
    case K::PointerDown:
      OnPointerDown(e.id, {e.x, e.y});
      break;
    case K::PointerMove:
      OnPointerMove(e.id, {e.x, e.y});
      break;
    case K::PointerUp:
      OnPointerUp(e.id, {e.x, e.y});
      break;
    case K::Key:
      OnKey(static_cast<Key>(e.code), e.down);
      break;
    case K::Axis:
      OnGamepadAxis(static_cast<GamepadAxis>(e.code), e.x);
      break;
    case K::Button:
      OnGamepadButton(static_cast<GamepadButton>(e.code), e.down);
      break;
    case K::Connect:
      OnGamepadConnected(e.down);
      break;
    case K::FocusLost:
      OnFocusLost();
      break;
    case K::ScreenSize:
      SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
      break;
  }
}

glm::vec2 Input::ScreenFromTopLeft(glm::vec2 topLeft) const {
  // Flips y to a bottom-left origin: on a screen 1080 high, y = 100 from the top becomes 980.
  return {topLeft.x, static_cast<float>(screenSize_.y) - topLeft.y};
}

// --- the frame -----------------------------------------------------------------------------

void Input::ApplyEdge(uint8_t& bits, bool down) {
  if (down) {
    if (!(bits & kHeld)) bits |= kHeld | kPressed;
  } else if (bits & kHeld) {
    bits = static_cast<uint8_t>((bits & ~kHeld) | kReleased);
  }
}

PointerState* Input::Slot(int id) {
  for (int i = 0; i < pointerCount_; ++i) {
    if (pointers_[static_cast<size_t>(i)].id == id) return &pointers_[static_cast<size_t>(i)];
  }
  return nullptr;
}

PointerState* Input::AddSlot(int id) {
  // A pointer lifted this frame still occupies its slot until the next BeginFrame, so it counts
  // towards the limit.
  if (pointerCount_ >= kMaxPointers) {
    if (!overflowWarned_) {
      overflowWarned_ = true;
      Log::Warning("Input: more than " + std::to_string(kMaxPointers) + " pointers at once; pointer " +
                   std::to_string(id) + " ignored.");
    }
    return nullptr;
  }
  PointerState& p = pointers_[static_cast<size_t>(pointerCount_++)];
  // Slots are reused, so the old contents are reset before the id is set.
  p = PointerState{};
  p.id = id;
  return &p;
}

void Input::ApplyPointer(const QueuedEvent& e) {
  // May be null. A slot that is present but not held belongs to a pointer lifted earlier in this
  // frame.
  PointerState* p = Slot(e.id);
  // Updated even when the event is otherwise ignored, such as a hover or an up without a press.
  if (e.id == kMousePointerId) mousePosition_ = e.position;
  switch (e.type) {
    case EventType::PointerDown: {
      if (p && p->held) {
        // A second down without an up (a lost event): keep the press, report a move.
        const glm::vec2 d = e.position - p->position;
        p->delta += d;
        p->position = e.position;
        frameEvents_.push_back({PointerPhase::Move, e.id, e.position, d, true});
        return;
      }
      if (!p) p = AddSlot(e.id);
      if (!p) return;
      // When the pointer was already lifted this frame, the jump to the new press joins the
      // frame's delta. A fresh slot has no earlier position, so it contributes zero.
      const glm::vec2 d =
          p->pressedThisFrame || p->releasedThisFrame ? e.position - p->position : glm::vec2(0);
      p->delta += d;
      p->position = e.position;
      p->pressPosition = e.position;
      p->held = true;
      p->pressedThisFrame = true;
      p->cancelled = false;
      frameEvents_.push_back({PointerPhase::Down, e.id, e.position, glm::vec2(0), true});
      return;
    }
    case EventType::PointerMove: {
      if (!p || !p->held) {
        // Only the mouse has a position without being pressed: report the hover.
        if (e.id == kMousePointerId) {
          // The first hover has nothing to be measured from, so it reports no movement.
          const glm::vec2 d = mouseHovered_ ? e.position - mouseFramePosition_ : glm::vec2(0);
          mouseHovered_ = true;
          mouseFramePosition_ = e.position;
          frameEvents_.push_back({PointerPhase::Move, e.id, e.position, d, false});
        }
        return;
      }
      const glm::vec2 d = e.position - p->position;
      p->delta += d;
      p->position = e.position;
      frameEvents_.push_back({PointerPhase::Move, e.id, e.position, d, true});
      return;
    }
    case EventType::PointerUp:
    case EventType::PointerCancel: {
      if (!p || !p->held) return;  // an up for a pointer that never went down
      const glm::vec2 d = e.position - p->position;
      p->delta += d;
      p->position = e.position;
      // The slot stays in place after the lift so that GetPointerUp can find it for the rest of
      // the frame.
      p->held = false;
      p->releasedThisFrame = true;
      // A cancel also sets releasedThisFrame; this flag is what tells it from an ordinary up.
      p->cancelled = e.type == EventType::PointerCancel;
      frameEvents_.push_back(
          {p->cancelled ? PointerPhase::Cancel : PointerPhase::Up, e.id, e.position, d, false});
      return;
    }
    default:
      return;
  }
}

void Input::BeginFrame() {
  // Runs before the queue is taken, so events fed from inside this call still belong to the frame
  // now starting.
  if (tap_) tap_->OnFrameStart(*this);
  // Forget the previous frame: lifted pointers go, edges and deltas reset.
  int kept = 0;
  // Compacts in place and keeps the order. kept never passes i, so no slot is overwritten before
  // it has been read.
  for (int i = 0; i < pointerCount_; ++i) {
    PointerState p = pointers_[static_cast<size_t>(i)];
    if (!p.held) continue;
    p.pressedThisFrame = false;
    p.releasedThisFrame = false;
    p.delta = glm::vec2(0);
    pointers_[static_cast<size_t>(kept++)] = p;
  }
  pointerCount_ = kept;
  // Masking drops the pressed and released bits but keeps what is held down.
  for (auto& k : keys_) k &= kHeld;
  for (auto& b : buttons_) b &= kHeld;
  anyKeyDown_ = false;
  frameEvents_.clear();

  // Events fed by listeners or handlers while applying land in the next frame.
  applying_.clear();
  applying_.swap(pending_);
  for (const QueuedEvent& e : applying_) {
    switch (e.type) {
      case EventType::Key: {
        uint8_t& bits = keys_[e.code];
        ApplyEdge(bits, e.down);
        // Tests the edge rather than the event, so a repeated down for a key held since an earlier
        // frame does not count. Gamepad buttons do not set this flag.
        if (bits & kPressed) anyKeyDown_ = true;
        break;
      }
      case EventType::Button:
        ApplyEdge(buttons_[e.code], e.down);
        break;
      case EventType::Connect:
        gamepadConnected_ = e.down;
        if (!e.down) {
          // Buttons held at the disconnect get a release edge instead of staying down.
          for (auto& b : buttons_) ApplyEdge(b, false);
        }
        break;
      case EventType::FocusLost:
        ReleaseEverything();
        break;
      default:
        ApplyPointer(e);
        break;
    }
  }
  applying_.clear();
  // Copied once here, so axis readings stay constant for the whole frame however many values
  // arrive meanwhile.
  axes_ = pendingAxes_;
}

void Input::ReleaseEverything() {
  for (auto& k : keys_) ApplyEdge(k, false);
  for (auto& b : buttons_) ApplyEdge(b, false);
  for (int i = 0; i < pointerCount_; ++i) {
    const PointerState& p = pointers_[static_cast<size_t>(i)];
    // Cancelling at the pointer's own position gives a zero delta. It changes flags but neither
    // adds nor removes slots, so the loop and the reference p stay valid.
    if (p.held) ApplyPointer({EventType::PointerCancel, false, 0, p.id, p.position});
  }
}

void Input::NotifyListeners() {
  ++notifyDepth_;
  // Indexed because a callback may add a listener and reallocate the vector; one added now is also
  // called in this pass. Entries removed meanwhile are null.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    if (listeners_[i]) listeners_[i]->OnInputFrame(*this);
  }
  // Only the outermost call compacts, since an inner one would shift entries under the loop still
  // running.
  if (--notifyDepth_ == 0) std::erase(listeners_, nullptr);
}

void Input::AddListener(InputListener* listener) {
  if (!listener || listener->attachedTo_ == this) return;
  // A listener belongs to at most one Input, so it leaves the old one first; adding it again to
  // the same Input does nothing.
  if (listener->attachedTo_) listener->attachedTo_->RemoveListener(listener);
  listener->attachedTo_ = this;
  LayoutGeneration::Advance();  // an event system's screen size comes from its input
  listeners_.push_back(listener);
}

void Input::RemoveListener(InputListener* listener) {
  if (!listener || listener->attachedTo_ != this) return;
  listener->attachedTo_ = nullptr;
  LayoutGeneration::Advance();
  // During notification the slot is blanked and compacted afterwards, so the loop stays valid.
  for (auto& l : listeners_) {
    if (l == listener) l = nullptr;
  }
  if (notifyDepth_ == 0) std::erase(listeners_, nullptr);
}

// --- reading -------------------------------------------------------------------------------

const PointerState* Input::FindPointer(int id) const {
  for (int i = 0; i < pointerCount_; ++i) {
    if (pointers_[static_cast<size_t>(i)].id == id) return &pointers_[static_cast<size_t>(i)];
  }
  return nullptr;
}

bool Input::GetPointerDown(int id) const {
  const PointerState* p = FindPointer(id);
  // Also true for a pointer pressed and lifted within this frame, when GetPointer is already
  // false.
  return p && p->pressedThisFrame;
}

bool Input::GetPointer(int id) const {
  const PointerState* p = FindPointer(id);
  return p && p->held;
}

bool Input::GetPointerUp(int id) const {
  const PointerState* p = FindPointer(id);
  return p && p->releasedThisFrame;
}

int Input::touchCount() const {
  int n = 0;
  for (int i = 0; i < pointerCount_; ++i) {
    const PointerState& p = pointers_[static_cast<size_t>(i)];
    // The mouse shares the pointer slots but is not a touch, and lifted pointers are left out
    // although their slots remain.
    if (p.held && p.id != kMousePointerId) ++n;
  }
  return n;
}

float Input::GetAxis(GamepadAxis axis) const {
  const auto index = static_cast<size_t>(axis);
  return index < axes_.size() ? axes_[index] : 0.0f;
}

uint8_t Input::KeyBits(Key key) const {
  const auto index = static_cast<size_t>(key);
  // An out-of-range key reads as neither held, pressed nor released.
  return index < keys_.size() ? keys_[index] : 0;
}

uint8_t Input::ButtonBits(GamepadButton b) const {
  const auto index = static_cast<size_t>(b);
  return index < buttons_.size() ? buttons_[index] : 0;
}

}  // namespace engine
