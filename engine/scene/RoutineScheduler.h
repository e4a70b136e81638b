// Runs timed routines once per frame and stops them with their owner.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Time;

/// Owns suspended routine frames. Routines are stopped by handle, by owner, or when the
/// owner's object is deactivated or destroyed (the scene calls StopAll).
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `routine` at once up to its first suspension, then keeps it until it ends.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  /// Resumes every routine whose wait is over. Called once per frame by the engine.
  void Tick();

  bool IsRunning(RoutineHandle handle) const;
  size_t count() const;
  const Time& time() const { return time_; }

  // Used by the awaiters.
  void SuspendOn(Routine::Handle h, RoutineWait wait);
  /// Runs `child` for `parent`; false when the child ended at once (the parent goes on).
  bool StartChild(Routine::Handle parent, Routine child);

 private:
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    uint64_t parentId = 0;
    bool stopped = false;
    bool running = false;
  };
  Entry* FindEntry(uint64_t id);
  void Resume(Entry& e);
  bool Ready(const Entry& e) const;
  void Finish(uint64_t id);

  const Time& time_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
