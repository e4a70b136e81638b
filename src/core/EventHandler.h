// The string-keyed event bus: handlers registered under a name run, newest first, when it is raised.
#pragma once
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"

/// A handler wrapper. One concrete type per handler signature; wrappers are pooled per type.
class InvokableActionBase {
 public:
  virtual ~InvokableActionBase() = default;
  virtual std::type_index signature() const = 0;
};

/// A bound method (receiver plus member function). Two actions are equal when receiver and
/// method are the same, so a freshly made action unregisters an earlier registration.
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
    a.receiver = static_cast<void*>(r);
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

template <typename... Args>
class InvokableAction : public InvokableActionBase {
 public:
  void Initialize(const BoundAction<Args...>& action) { m_Action = action; }
  void Invoke(Args... args) const {
    // Copied first: the handler may unregister itself, returning this wrapper to the pool.
    BoundAction<Args...> action = m_Action;
    action(args...);
  }
  bool IsAction(const BoundAction<Args...>& action) const { return m_Action == action; }
  std::type_index signature() const override { return typeid(InvokableAction<Args...>); }

 private:
  BoundAction<Args...> m_Action;
};

/// Class-level bus. Main thread only. Handlers run synchronously inside ExecuteEvent, most
/// recently registered first; a handler may unregister itself during the raise.
class EventHandler {
 public:
  EventHandler() = delete;

  template <typename... Args, typename R>
  static void RegisterEvent(const std::string& eventName, R* receiver, void (R::*method)(Args...)) {
    RegisterAction<Args...>(eventName, BoundAction<Args...>::Make(receiver, method));
  }
  template <typename... Args>
  static void RegisterAction(const std::string& eventName, const BoundAction<Args...>& action) {
    auto* wrapper = GetInvokable<InvokableAction<Args...>>();
    wrapper->Initialize(action);
    ListFor(eventName).push_back(wrapper);
  }

  template <typename... Args, typename R>
  static void UnregisterEvent(const std::string& eventName, R* receiver, void (R::*method)(Args...)) {
    UnregisterAction<Args...>(eventName, BoundAction<Args...>::Make(receiver, method));
  }
  template <typename... Args>
  static void UnregisterAction(const std::string& eventName, const BoundAction<Args...>& action) {
    auto it = Table().find(eventName);
    if (it == Table().end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
      auto* typed = dynamic_cast<InvokableAction<Args...>*>(list[i]);
      if (typed && typed->IsAction(action)) {
        ReturnInvokable(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    if (list.empty()) DropName(it);
  }

  /// Runs every handler of `eventName`, last registered first. Arguments must match the
  /// handlers' signature exactly; a mismatched handler is skipped with an error.
  template <typename... Args>
  static void ExecuteEvent(const std::string& eventName, Args... args) {
    auto it = Table().find(eventName);
    if (it == Table().end()) return;
    RaiseGuard guard;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
      if (i >= list.size()) continue;  // an earlier handler removed several entries
      auto* typed = dynamic_cast<InvokableAction<Args...>*>(list[i]);
      if (!typed) {
        engine::Log::Error("Event \"" + eventName + "\" raised with arguments its handler does not take.");
        continue;
      }
      typed->Invoke(args...);
    }
  }

  /// True when `eventName` has a list in the table (tests).
  static bool HasEvent(const std::string& eventName);
  static size_t HandlerCount(const std::string& eventName);
  /// Free wrappers waiting in the pools (tests).
  static size_t PooledCount();

 private:
  using List = std::vector<InvokableActionBase*>;
  using TableType = std::map<std::string, List, std::less<>>;
  struct RaiseGuard {
    RaiseGuard();
    ~RaiseGuard();
  };

  static TableType& Table();
  static List& ListFor(const std::string& eventName);
  static void DropName(TableType::iterator it);

  template <typename W>
  static W* GetInvokable() {
    auto& stack = Pool()[typeid(W)];
    if (!stack.empty()) {
      auto* w = static_cast<W*>(stack.back().release());
      stack.pop_back();
      return w;
    }
    return new W();
  }
  static void ReturnInvokable(InvokableActionBase* wrapper);
  static std::map<std::type_index, std::vector<std::unique_ptr<InvokableActionBase>>>& Pool();
};
