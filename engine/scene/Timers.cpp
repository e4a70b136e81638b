// Delayed and repeating calls; callbacks may add or cancel timers while they run.
#include "engine/scene/Timers.h"

#include <algorithm>

#include "engine/scene/Time.h"

namespace engine {

namespace {
constexpr double kDueEpsilon = 1e-5;  // frame sums drift just below the exact due time
}

TimerHandle Timers::Delay(float seconds, std::function<void()> fn, Clock clock, const void* target) {
  return Repeat(seconds, std::move(fn), clock, 1, seconds, target);
}

TimerHandle Timers::Repeat(float interval, std::function<void()> fn, Clock clock, int repeats,
                           float firstDelay, const void* target) {
  Entry e;
  e.id = nextId_++;
  e.interval = interval;
  e.remaining = repeats == 0 ? 1 : repeats;
  e.clock = clock;
  e.target = target;
  e.due = time_.Now(clock == Clock::Real) + (firstDelay >= 0 ? firstDelay : interval);
  e.fn = std::move(fn);
  entries_.push_back(std::move(e));
  return {entries_.back().id};
}

void Timers::Cancel(TimerHandle handle) {
  for (auto& e : entries_) {
    if (e.id == handle.id && handle.id != 0) {
      e.id = 0;
      return;
    }
  }
}

void Timers::CancelTarget(const void* target) {
  if (!target) return;
  for (auto& e : entries_) {
    if (e.target == target) e.id = 0;
  }
}

bool Timers::IsPending(TimerHandle handle) const {
  return handle.id != 0 &&
         std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id; });
}

size_t Timers::count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e.id != 0; }));
}

void Timers::Tick() {
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].id == 0) continue;
    const double now = time_.Now(entries_[i].clock == Clock::Real);
    if (now + kDueEpsilon < entries_[i].due) continue;
    const uint64_t id = entries_[i].id;
    // Move the callable out: the call may append timers and reallocate the vector.
    std::function<void()> fn = std::move(entries_[i].fn);
    fn();
    Entry& e = entries_[i];
    if (e.id != id) continue;  // cancelled from inside its own call
    if (e.remaining > 0 && --e.remaining == 0) {
      e.id = 0;
      continue;
    }
    e.fn = std::move(fn);
    // A zero interval would fire every frame forever at the same instant; step at least one frame.
    e.due = e.interval > 0 ? e.due + e.interval : now;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
}

}  // namespace engine
