// Delayed and repeating calls on either clock, cancelled by handle or by target.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Time;

struct TimerHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Calls functions later. A repeating call with repeats < 0 runs until cancelled.
/// Calls run in the frame's routine stage, in order of their due time.
class Timers {
 public:
  explicit Timers(const Time& time) : time_(time) {}

  TimerHandle Delay(float seconds, std::function<void()> fn, Clock clock = Clock::Game,
                    const void* target = nullptr);
  /// First call after `interval` seconds (or `firstDelay` when >= 0), then every `interval`.
  TimerHandle Repeat(float interval, std::function<void()> fn, Clock clock = Clock::Game, int repeats = -1,
                     float firstDelay = -1.0f, const void* target = nullptr);
  void Cancel(TimerHandle handle);
  void CancelTarget(const void* target);
  bool IsPending(TimerHandle handle) const;
  void Tick();
  size_t count() const;

 private:
  struct Entry {
    uint64_t id = 0;
    double due = 0;
    float interval = 0;
    int remaining = 0;  // calls left; < 0 endless
    Clock clock = Clock::Game;
    const void* target = nullptr;
    std::function<void()> fn;
  };
  const Time& time_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace engine
