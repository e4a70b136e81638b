// Routine scheduling: resume on wake, nested routines, stop by owner without touching a running frame.
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
// Frame-time sums drift below the exact wake time (30 x 1/30 != 1); this keeps a 1 s wait 30 frames.
constexpr double kWakeEpsilon = 1e-5;
}  // namespace

// The child's frame passes to the scheduler here. The result follows the coroutine protocol: true
// keeps the parent suspended, false lets it run on at once.
bool Routine::await_suspend(Handle parent) {
  RoutineScheduler* s = parent.promise().scheduler;
  return s->StartChild(parent, std::move(*this));
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineScheduler* s = h.promise().scheduler;
  RoutineWait w;
  w.kind = kind;
  w.frameSuspended = s->time().frameCount;
  // The wake time is fixed at suspension: a 2 s wait begun at game time 5 is due once game time
  // reaches 7, however timeScale changes meanwhile.
  if (kind == RoutineWait::Kind::GameSeconds) w.wakeAt = s->time().time + seconds;
  if (kind == RoutineWait::Kind::RealSeconds) w.wakeAt = s->time().unscaledTime + seconds;
  w.predicate = std::move(predicate);
  s->SuspendOn(h, std::move(w));
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
  // Dead entries carry id 0, so without this guard the lookup for a routine with no parent could
  // match one of them.
  if (id == 0) return nullptr;
  for (auto& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (auto& e : entries_) {
    if (e.id == handle.id && handle.id != 0) return !e.stopped;
  }
  return false;
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return e.id != 0 && !e.stopped; }));
}

void RoutineScheduler::SuspendOn(Routine::Handle h, RoutineWait wait) { h.promise().wait = std::move(wait); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_.push_back(Entry{id, h, owner, 0, false, false});
  Resume(entries_.back());
  return {id};
}

bool RoutineScheduler::StartChild(Routine::Handle parent, Routine child) {
  Routine::Handle h = child.Release();
  Entry* p = FindEntry(parent.promise().id);
  const uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  RoutineWait w;
  w.kind = RoutineWait::Kind::Child;
  w.childId = id;
  parent.promise().wait = std::move(w);
  entries_.push_back(Entry{id, h, p ? p->owner : nullptr, parent.promise().id, false, false});
  Resume(entries_.back());
  // A missing entry means the child ended during its first run. Finish left the parent alone then,
  // because it is still marked running, so returning false carries it on instead.
  if (FindEntry(id)) return true;
  parent.promise().wait = {};
  return false;
}

void RoutineScheduler::Resume(Entry& entry) {
  const uint64_t id = entry.id;
  Routine::Handle h = entry.handle;
  entry.running = true;
  h.promise().wait = {};
  ++depth_;
  h.resume();
  --depth_;
  Entry* e = FindEntry(id);  // the vector may have grown during the resume
  if (!e) return;
  e->running = false;
  if (h.done() || e->stopped) Finish(id);
}

void RoutineScheduler::Finish(uint64_t id) {
  Entry* e = FindEntry(id);
  if (!e || !e->handle) return;
  Routine::Handle h = e->handle;
  // A child that threw also counts as completed, since the exception leaves it at its final
  // suspend point, and its parent resumes after the error is logged.
  const bool completed = h.done() && !e->stopped;
  const uint64_t parentId = e->parentId;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      Log::Error(std::string("A routine failed: ") + ex.what());
    } catch (...) {
      Log::Error("A routine failed with an unknown error.");
    }
  }
  h.destroy();
  // The emptied handle keeps the destructor from destroying the frame twice, and the slot stays in
  // place so that loops over indices remain valid.
  e->handle = {};
  e->id = 0;  // dead; removed at the end of Tick
  // A finished child hands control back to its waiting parent at once.
  Entry* parent = FindEntry(parentId);
  if (completed && parent && !parent->stopped && !parent->running &&
      parent->handle.promise().wait.kind == RoutineWait::Kind::Child &&
      parent->handle.promise().wait.childId == id) {
    Resume(*parent);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  Entry* e = FindEntry(handle.id);
  if (!e || e->stopped) return;
  // Set before the recursion, so that a repeated Stop for this id returns early and no finishing
  // child can resume this routine.
  e->stopped = true;
  // Children of a stopped routine go with it.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id != 0 && entries_[i].parentId == handle.id) Stop({entries_[i].id});
  }
  e = FindEntry(handle.id);
  // The frame of a running routine must not be destroyed under it, so Resume finishes it once it
  // has suspended.
  if (e && !e->running) Finish(handle.id);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id != 0 && entries_[i].owner == owner && !entries_[i].stopped) Stop({entries_[i].id});
  }
}

bool RoutineScheduler::Ready(const Entry& e) const {
  const RoutineWait& w = e.handle.promise().wait;
  // A wait begun in frame 10 fails this check throughout frame 10, so Wait(0), already due by the
  // clock, resumes in frame 11.
  if (time_.frameCount <= w.frameSuspended) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameSeconds:
      return time_.time + kWakeEpsilon >= w.wakeAt;
    case RoutineWait::Kind::RealSeconds:
      return time_.unscaledTime + kWakeEpsilon >= w.wakeAt;
    case RoutineWait::Kind::Until:
      return !w.predicate || w.predicate();
    case RoutineWait::Kind::Child:
      return false;
  }
  return false;
}

void RoutineScheduler::Tick() {
  // Taking the size up front makes routines started during the pass wait for the next Tick.
  // Entries are indexed afresh each time because a resume can reallocate the vector.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].id == 0 || entries_[i].running) continue;
    if (entries_[i].stopped) {
      Finish(entries_[i].id);
      continue;
    }
    if (Ready(entries_[i])) Resume(entries_[i]);
  }
  // Erasing shifts the entries, so it is put off while a routine is on the stack: a Tick called
  // from inside one would upset the outer loop's indices.
  if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
}

}  // namespace engine
