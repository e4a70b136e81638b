// The state machine's sameness rule and the order of exit and entry.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/monsters/StateMachine.h"

namespace {
// Named states write each callback into the log of the Owner they are handed, so a single list
// shows what ran and in which order.
struct Owner {
  std::vector<std::string> log;
};
struct Named : IState<Owner> {
  explicit Named(std::string n) : name(std::move(n)) {}
  void Enter(Owner* o) override { o->log.push_back("enter " + name); }
  void Execute(Owner* o) override { o->log.push_back("run " + name); }
  void Exit(Owner* o) override { o->log.push_back("exit " + name); }
  std::string name;
};
}  // namespace

TEST(StateMachine, FirstChangeEntersWithoutExitAndRepeatsChangeNothing) {
  Owner owner;
  Named a("a"), b("b");
  StateMachine<Owner> sm(&owner);
  sm.ExecuteStateUpdate();  // no state yet: nothing runs
  sm.ChangeState(&a);
  // The same state again must leave no "exit a" or second "enter a" in the log.
  sm.ChangeState(&a);
  sm.ExecuteStateUpdate();
  sm.ChangeState(&b);
  // Going back is a full change, with exit and entry, and makes b the previous state.
  sm.SwitchToPrevState();
  EXPECT_EQ(owner.log,
            (std::vector<std::string>{"enter a", "run a", "exit a", "enter b", "exit b", "enter a"}));
  EXPECT_EQ(sm.curState, &a);
  EXPECT_EQ(sm.prevState, &b);
}
