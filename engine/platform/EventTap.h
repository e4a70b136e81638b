// A hook that sees the window's events before the game's input does, and may keep presses from it.
#pragma once

union SDL_Event;

namespace engine {

/// Set on SdlEvents (an overlay such as a developer panel). Each frame the pump first shows the
/// tap every event, then calls EndObserve, then hands the events on to the input state, leaving
/// out presses that begin while the tap wants the pointer or the keyboard. A press keeps the
/// owner it began with until it ends, so a drag that starts in the game and ends over the overlay
/// still releases in the game. Releases of keys are always passed on.
class EventTap {
 public:
  virtual ~EventTap() = default;
  virtual void Observe(const SDL_Event& event) = 0;
  /// After this frame's events (also on frames without any).
  virtual void EndObserve() = 0;
  /// The overlay has the pointer: presses that begin now are its own.
  virtual bool WantsPointer() const = 0;
  /// The overlay has the keyboard: key presses that begin now are its own.
  virtual bool WantsKeyboard() const = 0;
  /// A key press the overlay keeps whatever it has (its own toggle key).
  virtual bool Keeps(const SDL_Event& /*event*/) const { return false; }
};

}  // namespace engine
