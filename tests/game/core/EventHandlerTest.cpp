// Event bus: newest-first order, self-unregistering handlers, equality by receiver and method, pooling.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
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

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  std::string eventName = EventID::m_end_game;
  bool unregisterSelf = false;
  void OnEndGame() {
    log->push_back(name);
    if (unregisterSelf) EventHandler::UnregisterEvent(eventName, this, &Listener::OnEndGame);
  }
  void OnOther() { log->push_back(name + "-other"); }
  void OnState(int state) { log->push_back(name + ":" + std::to_string(state)); }
};

// Each test uses its own event names: the bus is process-wide.
TEST(EventHandlerTest, NewestHandlerRunsFirst) {
  std::vector<std::string> log;
  Listener a{&log, "A", "t1"}, b{&log, "B", "t1"};
  EventHandler::RegisterEvent("t1", &a, &Listener::OnEndGame);
  EventHandler::RegisterEvent("t1", &b, &Listener::OnEndGame);
  EventHandler::ExecuteEvent("t1");
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
  EventHandler::UnregisterEvent("t1", &a, &Listener::OnEndGame);
  EventHandler::UnregisterEvent("t1", &b, &Listener::OnEndGame);
}

TEST(EventHandlerTest, SelfUnregisterDuringRaiseRunsOnceAndOthersStillRun) {
  std::vector<std::string> log;
  Listener a{&log, "A", "t2"}, b{&log, "B", "t2", true}, c{&log, "C", "t2"};
  EventHandler::RegisterEvent("t2", &a, &Listener::OnEndGame);
  EventHandler::RegisterEvent("t2", &b, &Listener::OnEndGame);
  EventHandler::RegisterEvent("t2", &c, &Listener::OnEndGame);
  EventHandler::ExecuteEvent("t2");
  EventHandler::ExecuteEvent("t2");
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
  EventHandler::UnregisterEvent("t2", &a, &Listener::OnEndGame);
  EventHandler::UnregisterEvent("t2", &c, &Listener::OnEndGame);
}

TEST(EventHandlerTest, EqualityIsByReceiverAndMethodAndEmptyNamesLeaveTheTable) {
  std::vector<std::string> log;
  Listener a{&log, "A"}, b{&log, "B"};
  EventHandler::RegisterEvent("t3", &a, &Listener::OnEndGame);
  EventHandler::RegisterEvent("t3", &a, &Listener::OnOther);
  EventHandler::RegisterEvent("t3", &b, &Listener::OnEndGame);
  // Another receiver or another method does not match; a newly built handler for the same pair does.
  EventHandler::UnregisterEvent("t3", &a, &Listener::OnEndGame);
  EventHandler::ExecuteEvent("t3");
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A-other"}));
  EventHandler::UnregisterEvent("t3", &a, &Listener::OnOther);
  EventHandler::UnregisterEvent("t3", &b, &Listener::OnEndGame);
  EXPECT_FALSE(EventHandler::HasEvent("t3"));
  log.clear();
  EventHandler::ExecuteEvent("t3");
  EventHandler::UnregisterEvent("t3", &b, &Listener::OnEndGame);  // not registered: ignored
  EXPECT_TRUE(log.empty());
  // Raising names nobody listens to does nothing.
  EventHandler::ExecuteEvent(EventID::m_revive);
  EventHandler::ExecuteEvent(EventID::m_pause);
}

TEST(EventHandlerTest, PayloadReachesHandlersAndRegisteringTwiceRunsTwice) {
  std::vector<std::string> log;
  Listener a{&log, "A"};
  EventHandler::RegisterEvent("t4", &a, &Listener::OnState);
  EventHandler::RegisterEvent("t4", &a, &Listener::OnState);
  EventHandler::ExecuteEvent("t4", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:1", "A:1"}));
  // A raise with the wrong payload type is refused per handler, not undefined behaviour.
  log.clear();
  EventHandler::ExecuteEvent("t4", std::string("x"));
  EXPECT_TRUE(log.empty());
  EventHandler::UnregisterEvent("t4", &a, &Listener::OnState);
  EXPECT_EQ(EventHandler::HandlerCount("t4"), 1u);
  EventHandler::UnregisterEvent("t4", &a, &Listener::OnState);
}

TEST(EventHandlerTest, SteadyStateRegisterAndUnregisterAllocateNothing) {
  std::vector<std::string> log;
  log.reserve(64);
  Listener a{&log, "A"}, b{&log, "B"};
  const std::string name = "change_sound_state_steady";
  // Warm up: the first use creates the pool, the list and the table node.
  for (int i = 0; i < 2; ++i) {
    EventHandler::RegisterEvent(name, &a, &Listener::OnEndGame);
    EventHandler::RegisterEvent(name, &b, &Listener::OnEndGame);
    EventHandler::UnregisterEvent(name, &a, &Listener::OnEndGame);
    EventHandler::UnregisterEvent(name, &b, &Listener::OnEndGame);
  }
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 100; ++i) {
    EventHandler::RegisterEvent(name, &a, &Listener::OnEndGame);
    EventHandler::RegisterEvent(name, &b, &Listener::OnEndGame);
    EventHandler::ExecuteEvent(name);
    EventHandler::UnregisterEvent(name, &b, &Listener::OnEndGame);
    EventHandler::UnregisterEvent(name, &a, &Listener::OnEndGame);
    log.clear();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_FALSE(EventHandler::HasEvent(name));
}

}  // namespace
