// Event bus: newest-first order, self-unregistering handlers, subscriptions that unregister,
// equality by receiver and method, payload conversions, and no allocation in steady state.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "src/core/EventHandler.h"
#include "src/core/EventID.h"

namespace {

std::atomic<long> g_allocations{0};
bool g_counting = false;

}  // namespace

// Counts allocations in this test binary while g_counting is set. The replaced operators pair
// new with free on purpose, which gcc cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Base {
  virtual ~Base() = default;
  int id = 0;
};
struct Derived : Base {};

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  EventSubscription self;             // dropped from inside its own handler when set
  EventSubscription* drop = nullptr;  // another registration this handler drops
  void OnEvent() {
    log->push_back(name);
    if (self) self.Reset();
    if (drop) drop->Reset();
  }
  void OnOther() { log->push_back(name + "-other"); }
  void OnBase(const Base* b) { log->push_back(name + ":" + std::to_string(b->id)); }
  void OnNumber(long n) { log->push_back(name + ":" + std::to_string(n)); }
  void OnConst() const { log->push_back(name + "-const"); }
};

// A raise must match the declared payload; a handler must accept it.
template <typename E, typename... A>
concept Raisable = requires(E& e, A... a) {
  EventHandler::ExecuteEvent(e, a...);
};
template <typename E, typename M>
concept Registrable = requires(E& e, Listener* l, M m) {
  EventHandler::RegisterEvent(e, l, m);
};
static_assert(Raisable<Event<Base*>, Derived*>);
static_assert(!Raisable<Event<Base*>, int*>);
static_assert(!Raisable<Event<Base*>>);
static_assert(!Raisable<Event<>, int>);
static_assert(!Raisable<const Event<Base*>, Base*>);
static_assert(Registrable<Event<Base*>, void (Listener::*)(const Base*)>);
static_assert(!Registrable<Event<const Base*>, void (Listener::*)(Derived*)>);
static_assert(!Registrable<Event<>, void (Listener::*)(long)>);
static_assert(!Registrable<Event<END_STATE>, void (Listener::*)(long)>);  // scoped enums stay typed
static_assert(Raisable<decltype(EventID::m_player_arrested), Monster*>);
static_assert(!Raisable<decltype(EventID::m_end_state), int>);

TEST(EventHandlerTest, NewestFirstAndSelfUnregisterDuringRaise) {
  std::vector<std::string> log;
  Event<> e{"order"};
  Listener a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, d{&log, "D"};
  EventSubscription sa = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
  EventSubscription sd = EventHandler::RegisterEvent(e, &d, &Listener::OnEvent);
  b.self = EventHandler::RegisterEvent(e, &b, &Listener::OnEvent);
  c.drop = &sd;
  EventSubscription sc = EventHandler::RegisterEvent(e, &c, &Listener::OnEvent);
  EventHandler::ExecuteEvent(e);
  EventHandler::ExecuteEvent(e);
  // B ran once and removed itself; D, removed by C before its turn, never ran; nobody ran
  // twice in a raise; the rest ran in both, newest first.
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
  EXPECT_EQ(e.HandlerCount(), 2u);
}

// A handler registered while the event is being raised waits for the next raise.
struct Registrar {
  Event<>* event;
  std::vector<std::string>* log;
  Listener* late;
  EventSubscription added;
  void OnEvent() {
    log->push_back("R");
    if (!added) added = EventHandler::RegisterEvent(*event, late, &Listener::OnEvent);
  }
};

TEST(EventHandlerTest, HandlersRegisteredDuringARaiseRunFromTheNextOne) {
  std::vector<std::string> log;
  Event<> e{"late"};
  Listener late{&log, "L"};
  Registrar r{&e, &log, &late};
  EventSubscription s = EventHandler::RegisterEvent(e, &r, &Registrar::OnEvent);
  EventHandler::ExecuteEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"R"}));
  EventHandler::ExecuteEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"R", "L", "R"}));
}

TEST(EventHandlerTest, SubscriptionsUnregisterWhenDestroyedResetOrReplacedAndMove) {
  std::vector<std::string> log;
  Event<> e{"raii_subscription"};
  Listener a{&log, "A"}, b{&log, "B"};
  EventSubscription moved;
  {
    EventSubscription sa = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
    moved = EventHandler::RegisterEvent(e, &b, &Listener::OnEvent);
    EXPECT_TRUE(EventHandler::HasEvent("raii_subscription"));
    EventSubscription other = std::move(moved);
    EXPECT_FALSE(moved);
    moved = std::move(other);  // back again: still one registration of B
    EXPECT_EQ(e.HandlerCount(), 2u);
  }
  EventHandler::ExecuteEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"B"}));
  // Assigning a new registration drops the old one; resetting drops the last; the name leaves
  // the table once nobody listens.
  moved = EventHandler::RegisterEvent(e, &a, &Listener::OnOther);
  EXPECT_EQ(e.HandlerCount(), 1u);
  moved.Reset();
  moved.Reset();
  EXPECT_EQ(e.HandlerCount(), 0u);
  EXPECT_FALSE(EventHandler::HasEvent("raii_subscription"));
  log.clear();
  EventHandler::ExecuteEvent(e);
  EXPECT_TRUE(log.empty());
  // Names nobody listens to are raised without effect.
  EventHandler::ExecuteEvent(EventID::m_revive);
  EventHandler::ExecuteEvent(EventID::m_pause);
}

TEST(EventHandlerTest, UnregisterByReceiverAndMethodRemovesTheFirstMatch) {
  std::vector<std::string> log;
  Event<> e{"by_method"};
  Listener a{&log, "A"}, b{&log, "B"};
  EventSubscription first = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
  EventSubscription other = EventHandler::RegisterEvent(e, &a, &Listener::OnOther);
  EventSubscription second = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
  EventSubscription bs = EventHandler::RegisterEvent(e, &b, &Listener::OnEvent);
  // Another receiver or another method does not match; the same pair, built anew, does.
  EventHandler::UnregisterEvent(e, &a, &Listener::OnEvent);
  EventHandler::ExecuteEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "A-other"}));
  // The subscription of the removed registration no longer owns one: dropping it keeps the rest.
  first.Reset();
  EXPECT_EQ(e.HandlerCount(), 3u);
  EventHandler::UnregisterEvent(e, &b, &Listener::OnOther);  // not registered: ignored
  EXPECT_EQ(e.HandlerCount(), 3u);
}

TEST(EventHandlerTest, PayloadConvertsAsInCppAndRegisteringTwiceRunsTwice) {
  std::vector<std::string> log;
  Event<Base*> arrested{"arrested_like"};
  Event<int> number{"number"};
  Event<> plain{"plain"};
  Listener a{&log, "A"};
  const Listener k{&log, "K"};
  EventSubscription s1 = EventHandler::RegisterEvent(arrested, &a, &Listener::OnBase);
  EventSubscription s2 = EventHandler::RegisterEvent(arrested, &a, &Listener::OnBase);
  EventSubscription s3 = EventHandler::RegisterEvent(number, &a, &Listener::OnNumber);
  EventSubscription s4 = EventHandler::RegisterEvent(plain, &k, &Listener::OnConst);
  Derived d;
  d.id = 7;
  EventHandler::ExecuteEvent(arrested, &d);  // derived pointer to base, base to const base
  EventHandler::ExecuteEvent(number, 3);     // int payload to a long parameter
  EventHandler::ExecuteEvent(plain);
  EXPECT_EQ(log, (std::vector<std::string>{"A:7", "A:7", "A:3", "K-const"}));
}

TEST(EventHandlerTest, SteadyStateRegisterRaiseAndUnregisterAllocateNothing) {
  std::vector<std::string> log;
  log.reserve(64);
  Event<> e{"steady"};
  Listener a{&log, "A"}, b{&log, "B"};
  // Warm up: the first use sizes the handler list and the table.
  for (int i = 0; i < 2; ++i) {
    EventSubscription sa = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
    EventSubscription sb = EventHandler::RegisterEvent(e, &b, &Listener::OnEvent);
  }
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 100; ++i) {
    EventSubscription sa = EventHandler::RegisterEvent(e, &a, &Listener::OnEvent);
    EventSubscription sb = EventHandler::RegisterEvent(e, &b, &Listener::OnEvent);
    EventHandler::ExecuteEvent(e);
    EventHandler::UnregisterEvent(e, &b, &Listener::OnEvent);
    log.clear();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_FALSE(EventHandler::HasEvent("steady"));
}

}  // namespace
