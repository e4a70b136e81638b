// Timed routines: C++20 coroutines owned by a component, resumed by the frame loop.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

/// Which clock a wait or timer counts on: game time is scaled by timeScale, real time is not.
enum class Clock { Game, Real };

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, Child } kind = Kind::None;
  double wakeAt = 0;                // for the two timed kinds
  uint64_t frameSuspended = 0;      // never resumes in the frame it suspended in
  std::function<bool()> predicate;  // for Until
  uint64_t childId = 0;             // for Child
};

/// The coroutine type of a timed routine. Write a member function returning Routine and
/// start it with Component::StartCoroutine; `co_await Wait(1.0f)` etc. suspend it.
class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine frame over (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

  /// `co_await child()` inside a routine runs the child as a routine of the same owner and
  /// resumes when it has finished.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

/// A routine's identity, to stop it. Zero means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
  RoutineWait::Kind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (stands still while timeScale is 0). Wait(0) waits one frame.
inline detail::WaitAwaiter Wait(float seconds) { return {RoutineWait::Kind::GameSeconds, seconds, {}}; }
/// Waits `seconds` of real, unscaled time.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
  return {RoutineWait::Kind::RealSeconds, seconds, {}};
}
/// Resumes on the next frame.
inline detail::WaitAwaiter NextFrame() { return {RoutineWait::Kind::NextFrame, 0, {}}; }
/// Resumes on the first later frame on which `predicate` is true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {RoutineWait::Kind::Until, 0, std::move(predicate)};
}

}  // namespace engine
