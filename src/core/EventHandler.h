// The event bus: each event is declared once with its payload types; handlers registered on it
// run, newest first, when it is raised. A raise or a handler that disagrees with the declaration
// does not compile.
#pragma once
#include <array>  // listeners often hold their subscriptions in one
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

class EventHandler;
class EventSubscription;

/// What the bus needs of an event without knowing its payload: its name, and removal of one
/// registration by the id its subscription holds.
class EventBase {
 public:
  explicit constexpr EventBase(std::string_view name) : name_(name) {}
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  constexpr std::string_view name() const { return name_; }
  virtual std::size_t HandlerCount() const = 0;

 protected:
  ~EventBase();
  /// Keeps the bus's table of names in step with whether this event has handlers.
  void Listed(bool hasHandlers);

 private:
  friend class EventSubscription;
  virtual void RemoveById(std::uint64_t id) = 0;

  std::string_view name_;
  bool listed_ = false;
};

/// A bound method: receiver plus member function. Two actions are equal when receiver and
/// method are the same, so a freshly made action matches an earlier registration.
template <typename... Args>
struct BoundAction {
  using Thunk = void (*)(void* receiver, const unsigned char* method, Args... args);
  void* receiver = nullptr;
  Thunk thunk = nullptr;
  alignas(std::max_align_t) unsigned char method[32] = {};

  template <typename R, typename M>
  static BoundAction Make(R* r, M m) {
    static_assert(sizeof(M) <= sizeof(method), "member function pointer too large");
    BoundAction a;
    a.receiver = const_cast<void*>(static_cast<const void*>(r));
    std::memcpy(a.method, &m, sizeof(M));
    a.thunk = [](void* recv, const unsigned char* bytes, Args... args) {
      M fn;
      std::memcpy(&fn, bytes, sizeof(M));
      (static_cast<R*>(recv)->*fn)(args...);
    };
    return a;
  }
  bool operator==(const BoundAction& o) const {
    return receiver == o.receiver && thunk == o.thunk && std::memcmp(method, o.method, sizeof method) == 0;
  }
  void operator()(Args... args) const { thunk(receiver, method, args...); }
};

/// One event and its handlers. Declared once (see EventID); raised and listened to only through
/// EventHandler with exactly these payload types, to which arguments convert as usual.
template <typename... Args>
class Event final : public EventBase {
 public:
  using EventBase::EventBase;
  ~Event() = default;

  std::size_t HandlerCount() const override { return live_; }

 private:
  friend class EventHandler;
  struct Entry {
    BoundAction<Args...> action;
    std::uint64_t id;  // 0: removed during a raise, erased when the raise ends
  };

  void Add(const BoundAction<Args...>& action, std::uint64_t id) {
    // The vector keeps its capacity when emptied: steady-state registering allocates nothing.
    handlers_.push_back(Entry{action, id});
    if (++live_ == 1) Listed(true);
  }
  void EraseAt(std::size_t i) {
    // While a raise walks the list, entries are only marked, so no index moves under the walk.
    if (raising_ > 0) {
      handlers_[i].id = 0;
      dirty_ = true;
    } else {
      handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (--live_ == 0) Listed(false);
  }
  void RemoveById(std::uint64_t id) override {
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      if (handlers_[i].id == id) {
        EraseAt(i);
        return;
      }
    }
  }
  void RemoveFirst(const BoundAction<Args...>& action) {
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      if (handlers_[i].id != 0 && handlers_[i].action == action) {
        EraseAt(i);
        return;
      }
    }
  }
  void Raise(Args... args) {
    // Walks from the end over the length at the start: handlers registered during the raise
    // (appended) do not run in it, and removed ones (marked) are skipped.
    struct Walk {
      Event& e;
      explicit Walk(Event& ev) : e(ev) { ++e.raising_; }
      ~Walk() {
        if (--e.raising_ == 0 && e.dirty_) {
          std::erase_if(e.handlers_, [](const Entry& x) { return x.id == 0; });
          e.dirty_ = false;
        }
      }
    } walk(*this);
    for (std::size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i].id == 0) continue;
      // Copied first: the handler may grow the list.
      const BoundAction<Args...> action = handlers_[i].action;
      action(args...);
    }
  }

  std::vector<Entry> handlers_;
  std::size_t live_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
};

/// A registration held by its listener: removes the handler when destroyed or reset. Movable;
/// an empty subscription does nothing. Components also reset theirs in OnDestroy, since the
/// scene frees a destroyed component only after its destroy pass.
class [[nodiscard]] EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(EventSubscription&& o) noexcept : event_(std::exchange(o.event_, nullptr)), id_(o.id_) {}
  EventSubscription& operator=(EventSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      event_ = std::exchange(o.event_, nullptr);
      id_ = o.id_;
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { Reset(); }

  /// Removes the handler now (nothing if it was already removed through UnregisterEvent).
  void Reset() {
    if (event_) std::exchange(event_, nullptr)->RemoveById(id_);
  }
  explicit operator bool() const { return event_ != nullptr; }

 private:
  friend class EventHandler;
  EventSubscription(EventBase* event, std::uint64_t id) : event_(event), id_(id) {}

  EventBase* event_ = nullptr;
  std::uint64_t id_ = 0;
};

/// The bus. Main thread only. Handlers run synchronously inside ExecuteEvent, most recently
/// registered first; a handler may unregister itself during the raise.
class EventHandler {
 public:
  EventHandler() = delete;

  /// Registers `receiver->method` on `event`; the handler stays until the subscription goes.
  /// The method must accept the event's payload (C++ conversions apply).
  template <typename... Args, typename Recv, typename C, typename... P>
  requires std::is_base_of_v<C, Recv> && std::is_invocable_v<void (C::*)(P...), Recv*, Args...>
  static EventSubscription RegisterEvent(Event<Args...>& event, Recv* receiver, void (C::*method)(P...)) {
    return Add(event, BoundAction<Args...>::Make(receiver, method));
  }
  template <typename... Args, typename Recv, typename C, typename... P>
  requires std::is_base_of_v<C, Recv> && std::is_invocable_v<void (C::*)(P...) const, const Recv*, Args...>
  static EventSubscription RegisterEvent(Event<Args...>& event, const Recv* receiver,
                                         void (C::*method)(P...) const) {
    return Add(event, BoundAction<Args...>::Make(receiver, method));
  }

  /// Removes the first registration (in registration order) of the same receiver and method.
  /// Not registered: nothing happens. Its subscription then holds nothing.
  template <typename... Args, typename Recv, typename C, typename... P>
  static void UnregisterEvent(Event<Args...>& event, Recv* receiver, void (C::*method)(P...)) {
    event.RemoveFirst(BoundAction<Args...>::Make(receiver, method));
  }

  /// Runs every handler of `event`, last registered first. Allocates nothing.
  template <typename... Args>
  static void ExecuteEvent(Event<Args...>& event, std::type_identity_t<Args>... args) {
    event.Raise(args...);
  }

  /// True when an event of this name has handlers, i.e. is in the table (tests).
  static bool HasEvent(std::string_view name);

 private:
  friend class EventBase;
  template <typename... Args>
  static EventSubscription Add(Event<Args...>& event, const BoundAction<Args...>& action) {
    HB_ASSERT(action.receiver != nullptr, "a handler registered without its receiver");
    const std::uint64_t id = ++nextId_;
    event.Add(action, id);
    return EventSubscription(&event, id);
  }
  static void List(EventBase* event, bool listed);

  static inline std::uint64_t nextId_ = 0;
};
