// Tweens: animate any value over time with easing, delays, loops and completion callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Routine.h"

namespace engine {

class Time;
class Transform;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic
};
/// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };
/// Fast turns the shortest way; FastBeyond360 turns through the Euler difference as given.
enum class RotateMode { Fast, FastBeyond360 };

struct TweenHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class TweenManager;

/// Fluent settings of one tween, valid until the tween ends. Settings apply when the tween
/// starts playing (after its delay); the start value is read then.
class TweenRef {
 public:
  TweenRef(TweenManager* manager, TweenHandle handle) : manager_(manager), handle_(handle) {}
  TweenRef& SetEase(Ease ease);
  TweenRef& SetDelay(float seconds);
  /// loops < 0: endless. One loop is one pass from start to end.
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: counts real, unscaled time.
  TweenRef& SetUpdate(bool unscaled);
  TweenRef& SetTarget(const void* target);
  /// The end value is added to the start value.
  TweenRef& SetRelative(bool relative = true);
  TweenRef& OnComplete(std::function<void()> fn);
  TweenRef& OnUpdate(std::function<void()> fn);
  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }  // NOLINT(google-explicit-constructor)

 private:
  TweenManager* manager_;
  TweenHandle handle_;
};

/// Runs every live tween once per frame. Tweens keep running on hidden objects unless killed;
/// the engine kills the tweens of a destroyed object's transform and components.
class TweenManager {
 public:
  explicit TweenManager(const Time& time);

  /// Values are up to four floats; `dims` says how many are used.
  using Getter = std::function<glm::vec4()>;
  using Setter = std::function<void(const glm::vec4&)>;
  TweenRef To(Getter getter, Setter setter, const glm::vec4& end, float duration, int dims,
              const void* target = nullptr);

  TweenRef Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                 const void* target = nullptr);
  TweenRef Float(float* value, float end, float duration);
  TweenRef Vec2(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                const glm::vec2& end, float duration, const void* target);
  TweenRef Vec3(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                const glm::vec3& end, float duration, const void* target);
  /// Colours as RGBA.
  TweenRef Color(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 const glm::vec4& end, float duration, const void* target);

  TweenRef Move(Transform* t, const glm::vec3& end, float duration);
  TweenRef LocalMove(Transform* t, const glm::vec3& end, float duration);
  TweenRef MoveY(Transform* t, float endY, float duration);
  TweenRef LocalMoveY(Transform* t, float endY, float duration);
  TweenRef Rotate(Transform* t, const glm::vec3& endEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
  TweenRef LocalRotate(Transform* t, const glm::vec3& endEuler, float duration,
                       RotateMode mode = RotateMode::Fast);
  TweenRef Scale(Transform* t, const glm::vec3& end, float duration);
  /// A call after `seconds` that belongs to the tween system (killed like a tween).
  TweenRef DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

  /// Stops a tween. With complete, it jumps to its end value and runs its completion callback.
  void Kill(TweenHandle handle, bool complete = false);
  /// Stops every tween whose target is `target`; returns how many.
  int KillTarget(const void* target, bool complete = false);
  void KillAll();
  bool IsActive(TweenHandle handle) const;
  size_t activeCount() const { return active_; }

  void Tick();

 private:
  friend class TweenRef;
  enum class Interp { Lerp, Slerp, EulerBeyond };
  struct Slot {
    uint64_t id = 0;  // 0: free
    bool started = false;
    bool relative = false;
    bool unscaled = false;
    bool killed = false;
    bool addedInTick = false;
    int dims = 1;
    Interp interp = Interp::Lerp;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int loopsDone = 0;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    glm::vec4 start{0}, end{0}, change{0};
    glm::quat startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};
    const void* target = nullptr;
    Getter getter;
    Setter setter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
  };
  Slot* Find(uint64_t id);
  const Slot* Find(uint64_t id) const;
  TweenRef Add(Slot&& slot);
  void Begin(Slot& s);
  void Apply(Slot& s, float progress);
  void Free(size_t index);

  const Time& time_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeList_;
  std::vector<uint32_t> pendingFree_;
  bool inTick_ = false;
  uint64_t nextSerial_ = 1;
  size_t active_ = 0;
};

}  // namespace engine
