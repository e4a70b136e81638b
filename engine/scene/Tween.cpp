// Tween engine: slot storage reused without allocation, start values read when a tween begins.
#include "engine/scene/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/MathUtil.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

// Moves values from a start, read when the tween begins, to an end along an easing curve. The
// factory methods fill a Slot, Add stores it, and the returned TweenRef adjusts it through its id.
// Tick then advances the slots by the frame's scaled or unscaled delta, calling Begin once and
// Apply for each step, so Time has to be advanced before it. Setters and callbacks may add or kill
// tweens while Tick runs, so slots are found again by index and id after such calls.
float Evaluate(Ease ease, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case Ease::InExpo:
      // The power gives about 0.001 at t = 0, not 0, so the end point is returned exactly. The
      // other exponential curves do the same at their ends.
      return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack:
      // The Back curves leave the range 0 to 1 on purpose: this one dips below 0 before it rises,
      // and OutBack passes 1 before it settles.
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutBounce: {
      // Four parabolas that meet at 1. As d1 * d1 equals n1, the first reaches 7.5625 / 7.5625 = 1
      // at t = 1 / d1. The second is centred on 1.5 / d1 and half a unit wide to each side, so it
      // runs from 0.25 + 0.75 = 1 down to 0.75 and back. n1 and d1 must change together.
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
      if (t == 0 || t == 1) return t;
      constexpr float c4 = (2 * pi) / 3;
      // A sine wave that fades by 2^(-10t) around 1, so the value swings past the end before it
      // settles.
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
  }
  return t;
}

// ---- TweenRef ----
TweenRef& TweenRef::SetEase(Ease ease) {
  // The slot is looked up by id on each call, so a setter used after the tween has ended does
  // nothing and the chain still works.
  if (auto* s = manager_->Find(handle_.id)) s->ease = ease;
  return *this;
}
TweenRef& TweenRef::SetDelay(float seconds) {
  // Tick counts the delay down before anything else, so a delay set on a running tween pauses it
  // and keeps its elapsed time.
  if (auto* s = manager_->Find(handle_.id)) s->delay = seconds;
  return *this;
}
TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
  if (auto* s = manager_->Find(handle_.id)) {
    // Zero becomes one pass; a negative count repeats until the tween is killed.
    s->loops = loops == 0 ? 1 : loops;
    s->loopType = type;
  }
  return *this;
}
TweenRef& TweenRef::SetUpdate(bool unscaled) {
  if (auto* s = manager_->Find(handle_.id)) s->unscaled = unscaled;
  return *this;
}
TweenRef& TweenRef::SetTarget(const void* target) {
  if (auto* s = manager_->Find(handle_.id)) s->target = target;
  return *this;
}
TweenRef& TweenRef::SetRelative(bool relative) {
  // Read only in Begin, so it has to be set before the tween starts.
  if (auto* s = manager_->Find(handle_.id)) s->relative = relative;
  return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (auto* s = manager_->Find(handle_.id)) s->onComplete = std::move(fn);
  return *this;
}
TweenRef& TweenRef::OnUpdate(std::function<void()> fn) {
  if (auto* s = manager_->Find(handle_.id)) s->onUpdate = std::move(fn);
  return *this;
}

// ---- TweenManager ----
namespace {
// An id holds the slot index in its low 24 bits and a serial number above them: serial 5 in slot 3
// is 5 * 16777216 + 3 = 83886083. This limits the index to 16777215.
constexpr uint64_t kIndexBits = 24;
constexpr uint64_t kIndexMask = (1ull << kIndexBits) - 1;
glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm::quat constructor takes w first, while Pack stores it last.
glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
}  // namespace

TweenManager::TweenManager(const Time& time) : time_(time) {
  slots_.reserve(1024);
  freeList_.reserve(1024);
}

TweenManager::Slot* TweenManager::Find(uint64_t id) {
  if (id == 0) return nullptr;
  const size_t index = id & kIndexMask;
  // A reused slot carries a new serial, so an old handle fails the comparison instead of reaching
  // the new tween.
  if (index >= slots_.size() || slots_[index].id != id || slots_[index].killed) return nullptr;
  return &slots_[index];
}
const TweenManager::Slot* TweenManager::Find(uint64_t id) const {
  return const_cast<TweenManager*>(this)->Find(id);
}

TweenRef TweenManager::Add(Slot&& slot) {
  size_t index;
  if (!freeList_.empty()) {
    index = freeList_.back();
    freeList_.pop_back();
  } else {
    index = slots_.size();
    slots_.emplace_back();
  }
  slot.id = (nextSerial_++ << kIndexBits) | index;
  // A tween added by a callback during Tick may land in a slot that the loop has yet to reach. The
  // flag makes the loop skip it, so it starts on the next Tick.
  slot.addedInTick = inTick_;
  slots_[index] = std::move(slot);
  ++active_;
  return TweenRef(this, {slots_[index].id});
}

TweenRef TweenManager::To(Getter getter, Setter setter, const glm::vec4& end, float duration, int dims,
                          const void* target) {
  Slot s;
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  s.end = end;
  s.duration = duration;
  s.dims = dims;
  s.target = target;
  return Add(std::move(s));
}

TweenRef TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter, float end,
                             float duration, const void* target) {
  // Values of every size travel as a vec4 with the unused components at zero, so Begin and Apply
  // need one code path for all of them.
  return To([g = std::move(getter)] { return glm::vec4(g(), 0, 0, 0); },
            [st = std::move(setter)](const glm::vec4& v) { st(v.x); }, glm::vec4(end, 0, 0, 0), duration, 1,
            target);
}

TweenRef TweenManager::Float(float* value, float end, float duration) {
  // The pointer doubles as the target, so KillTarget(value) stops the tween. The float must
  // outlive it.
  return Float([value] { return *value; }, [value](float v) { *value = v; }, end, duration, value);
}

TweenRef TweenManager::Vec2(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                            const glm::vec2& end, float duration, const void* target) {
  return To([g = std::move(getter)] { return glm::vec4(g(), 0, 0); },
            [st = std::move(setter)](const glm::vec4& v) { st(glm::vec2(v)); }, glm::vec4(end, 0, 0),
            duration, 2, target);
}

TweenRef TweenManager::Vec3(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                            const glm::vec3& end, float duration, const void* target) {
  return To([g = std::move(getter)] { return glm::vec4(g(), 0); },
            [st = std::move(setter)](const glm::vec4& v) { st(glm::vec3(v)); }, glm::vec4(end, 0), duration,
            3, target);
}

TweenRef TweenManager::Color(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                             const glm::vec4& end, float duration, const void* target) {
  return To(std::move(getter), std::move(setter), end, duration, 4, target);
}

TweenRef TweenManager::Move(Transform* t, const glm::vec3& end, float duration) {
  // Both ends are in world space, and SetPosition converts through the parent at each step, so the
  // path holds even if the parent moves.
  return Vec3([t] { return t->position(); }, [t](const glm::vec3& v) { t->SetPosition(v); }, end, duration,
              t);
}
TweenRef TweenManager::LocalMove(Transform* t, const glm::vec3& end, float duration) {
  return Vec3([t] { return t->localPosition(); }, [t](const glm::vec3& v) { t->SetLocalPosition(v); }, end,
              duration, t);
}
TweenRef TweenManager::MoveY(Transform* t, float endY, float duration) {
  return Float([t] { return t->position().y; },
               [t](float y) {
                 // Reads the position afresh at each step and replaces only y, so other code can
                 // move x and z meanwhile.
                 glm::vec3 p = t->position();
                 p.y = y;
                 t->SetPosition(p);
               },
               endY, duration, t);
}
TweenRef TweenManager::LocalMoveY(Transform* t, float endY, float duration) {
  return Float([t] { return t->localPosition().y; },
               [t](float y) {
                 glm::vec3 p = t->localPosition();
                 p.y = y;
                 t->SetLocalPosition(p);
               },
               endY, duration, t);
}
TweenRef TweenManager::Scale(Transform* t, const glm::vec3& end, float duration) {
  return Vec3([t] { return t->localScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); }, end,
              duration, t);
}

TweenRef TweenManager::Rotate(Transform* t, const glm::vec3& endEuler, float duration, RotateMode mode) {
  Slot s;
  s.duration = duration;
  s.target = t;
  if (mode == RotateMode::Fast) {
    // Slerp takes the shorter way round: from 0 to 270 degrees it turns 90 degrees backwards, and
    // an end of 360 does not move at all.
    s.interp = Interp::Slerp;
    s.dims = 4;
    s.getter = [t] { return Pack(t->rotation()); };
    s.setter = [t](const glm::vec4& v) { t->SetRotation(Unpack(v)); };
    s.end = Pack(QuatFromEuler(endEuler));
  } else {
    // Interpolates the angles themselves, so whole turns count: from 90 to 450 degrees makes one
    // full turn. The start is read in the range [0, 360).
    s.interp = Interp::EulerBeyond;
    s.dims = 3;
    s.getter = [t] { return glm::vec4(t->eulerAngles(), 0); };
    s.setter = [t](const glm::vec4& v) { t->SetRotation(QuatFromEuler(glm::vec3(v))); };
    s.end = glm::vec4(endEuler, 0);
  }
  return Add(std::move(s));
}

TweenRef TweenManager::LocalRotate(Transform* t, const glm::vec3& endEuler, float duration, RotateMode mode) {
  Slot s;
  s.duration = duration;
  s.target = t;
  if (mode == RotateMode::Fast) {
    s.interp = Interp::Slerp;
    s.dims = 4;
    s.getter = [t] { return Pack(t->localRotation()); };
    s.setter = [t](const glm::vec4& v) { t->SetLocalRotation(Unpack(v)); };
    s.end = Pack(QuatFromEuler(endEuler));
  } else {
    s.interp = Interp::EulerBeyond;
    s.dims = 3;
    s.getter = [t] { return glm::vec4(t->localEulerAngles(), 0); };
    s.setter = [t](const glm::vec4& v) { t->SetLocalRotation(QuatFromEuler(glm::vec3(v))); };
    s.end = glm::vec4(endEuler, 0);
  }
  return Add(std::move(s));
}

TweenRef TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
  Slot s;
  s.duration = 0;
  s.delay = seconds;
  s.unscaled = unscaled;
  // With no dimensions Begin and Apply skip the value work, and with zero duration the tween
  // finishes on the first Tick after the delay, which calls fn as its onComplete.
  s.dims = 0;
  s.onComplete = std::move(fn);
  return Add(std::move(s));
}

void TweenManager::Begin(Slot& s) {
  s.started = true;
  if (s.dims == 0 || !s.getter) return;
  s.start = s.getter();
  if (s.interp == Interp::Slerp) {
    s.startQ = Unpack(s.start);
    // Multiplying on the right makes a relative end a turn about the object's own axes at the
    // start.
    s.endQ = s.relative ? s.startQ * Unpack(s.end) : Unpack(s.end);
    return;
  }
  // Turns the offset into an absolute end: start 2 with a relative end of 3 gives end 5 and change
  // 3.
  if (s.relative) s.end = s.start + s.end;
  s.change = s.end - s.start;
}

void TweenManager::Apply(Slot& s, float progress) {
  if (s.dims == 0 || !s.setter) return;
  // The eased value may lie outside 0 to 1, in which case the result goes past the start or the
  // end.
  const float e = Evaluate(s.ease, progress);
  glm::vec4 value;
  if (s.interp == Interp::Slerp) {
    value = Pack(glm::slerp(s.startQ, s.endQ, e));
  } else {
    value = s.start + s.change * e;
  }
  // Move the setter out while it runs: it may add tweens and reallocate the slots.
  const uint64_t id = s.id;
  const size_t index = id & kIndexMask;
  Setter setter = std::move(s.setter);
  setter(value);
  // The reference s may dangle by now, hence the index. If the setter killed its own tween the id
  // differs, and the setter must not go back into the freed slot.
  if (slots_[index].id == id) slots_[index].setter = std::move(setter);
}

void TweenManager::Free(size_t index) {
  Slot& s = slots_[index];
  // Guards against a second release, which would list the index twice and count active_ down once
  // too often.
  if (s.id == 0) return;
  s = Slot{};
  if (inTick_) {
    // Held back until Tick ends, so a tween added by a callback cannot take over the slot that
    // Tick is still working on.
    pendingFree_.push_back(static_cast<uint32_t>(index));
  } else {
    freeList_.push_back(static_cast<uint32_t>(index));
  }
  --active_;
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
  Slot* s = Find(handle.id);
  if (!s) return;
  const size_t index = handle.id & kIndexMask;
  if (complete) {
    // A tween still in its delay has no start or change yet, and Apply needs both.
    if (!s->started) Begin(*s);
    // A yoyo with an even number of loops ends where it began, so completing it applies progress
    // 0.
    const bool backwards = s->loopType == LoopType::Yoyo && s->loops > 0 && (s->loops % 2 == 0);
    Apply(slots_[index], backwards ? 0.0f : 1.0f);
    // The callback is taken out and the slot freed before the call, so the callback sees this
    // tween as inactive and may start a new one.
    std::function<void()> done = std::move(slots_[index].onComplete);
    Free(index);
    if (done) done();
    return;
  }
  Free(index);
}

int TweenManager::KillTarget(const void* target, bool complete) {
  // Without this, null would match the tweens that have no target.
  if (!target) return 0;
  int n = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id != 0 && !slots_[i].killed && slots_[i].target == target) {
      Kill({slots_[i].id}, complete);
      ++n;
    }
  }
  return n;
}

void TweenManager::KillAll() {
  // Frees without applying end values or calling onComplete.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id != 0) Free(i);
  }
}

bool TweenManager::IsActive(TweenHandle handle) const { return Find(handle.id) != nullptr; }

void TweenManager::Tick() {
  inTick_ = true;
  // The count is fixed up front, so slots appended by callbacks wait for the next Tick.
  const size_t n = slots_.size();
  for (size_t i = 0; i < n; ++i) {
    if (slots_[i].id == 0 || slots_[i].addedInTick) continue;
    const uint64_t id = slots_[i].id;
    float dt = slots_[i].unscaled ? time_.unscaledDeltaTime : time_.deltaTime;
    if (slots_[i].delay > 0) {
      slots_[i].delay -= dt;
      if (slots_[i].delay > 0) continue;
      // The part of the frame beyond the delay goes to the tween: with 0.01 s left and a frame of
      // 0.016 s, it starts with 0.006 s.
      dt = -slots_[i].delay;
      slots_[i].delay = 0;
    }
    if (!slots_[i].started) Begin(slots_[i]);
    Slot& s = slots_[i];
    s.elapsed += dt;
    bool finished = false;
    float progress = 1.0f;
    // Taken separately because the loop below would never end with a zero duration, and the
    // progress would divide by it.
    if (s.duration <= 0) {
      finished = true;
    } else {
      // A long frame can cover several loops: with duration 0.2, 5 loops and 0.5 s elapsed, two
      // are counted off and 0.1 s remains, so progress is 0.5.
      while (s.elapsed >= s.duration) {
        const bool last = s.loops >= 0 && s.loopsDone + 1 >= s.loops;
        if (last) {
          finished = true;
          break;
        }
        s.elapsed -= s.duration;
        ++s.loopsDone;
        if (s.loopType == LoopType::Incremental) {
          // Both ends shift by the same change, so a first loop from 0 to 10 is followed by one
          // from 10 to 20.
          s.start += s.change;
          s.end += s.change;
        }
      }
      if (!finished) progress = s.elapsed / s.duration;
    }
    const bool backwards = s.loopType == LoopType::Yoyo && (s.loopsDone % 2 == 1);
    if (finished && s.loopType == LoopType::Yoyo) {
      // The last loop is not added to loopsDone, so with 2 loops it is 1 here, the leg is a
      // backward one and the tween ends at its start.
      progress = backwards ? 0.0f : 1.0f;
    } else if (backwards) {
      // Mirrored before easing, so the way back retraces the same curve in reverse.
      progress = 1.0f - progress;
    }
    Apply(s, progress);
    if (slots_[i].id != id) continue;  // killed from its own setter
    if (slots_[i].onUpdate) {
      std::function<void()> fn = std::move(slots_[i].onUpdate);
      fn();
      if (slots_[i].id != id) continue;
      // Put back only after the id check, since the callback may have killed the tween.
      slots_[i].onUpdate = std::move(fn);
    }
    if (finished) {
      std::function<void()> done = std::move(slots_[i].onComplete);
      Free(i);
      if (done) done();
    }
  }
  inTick_ = false;
  for (auto& slot : slots_) slot.addedInTick = false;
  // No slot is being worked on any more, so the indices freed during the loop can be reused.
  freeList_.insert(freeList_.end(), pendingFree_.begin(), pendingFree_.end());
  pendingFree_.clear();
}

}  // namespace engine
