// The simulator's process pool: a child that crashes, hangs or exits badly is reported as such
// and never stops the others; each running child has a slot of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "src/tools/Sim.h"
#include "src/tools/SimPool.h"

namespace {

// RunChildren works through six commands by way of two callbacks: the first returns the command
// for an index and notes the slot it was given, the second stores the outcome and frees that slot.
// The checks run once RunChildren has returned, when each index should have been reported. The
// second test starts no process: it fills SimRun rows by hand and looks for whole lines in the
// text from SimTable.
TEST(SimPoolTest, ReportsEveryChildsEndAndKeepsGoing) {
  using End = game::ChildOutcome::End;
  const std::vector<std::vector<std::string>> commands = {
      {"/bin/sh", "-c", "kill -SEGV $$"},
      {"/bin/sleep", "30"},
      {"/bin/sh", "-c", "echo '{\"result\":\"win\"}'"},
      {"/bin/sh", "-c", "exit 3"},
      {"/nonexistent/worker"},
      {"/bin/echo", "last"},
  };
  std::vector<game::ChildOutcome> got(commands.size());
  std::vector<bool> seen(commands.size(), false);
  std::set<int> slotsInUse;
  bool slotClash = false;
  std::vector<int> slotOf(commands.size(), -1);
  game::RunChildren(
      commands.size(), 3, 3.0, "",
      [&](size_t i, int slot) {
        // insert reports false when the slot is still held by a child whose end has not been
        // reported; |= keeps one clash on record through later good starts.
        slotClash |= !slotsInUse.insert(slot).second;
        slotOf[i] = slot;
        return commands[i];
      },
      [&](size_t i, const game::ChildOutcome& c) {
        got[i] = c;
        seen[i] = true;
        slotsInUse.erase(slotOf[i]);
      });
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_FALSE(slotClash);
  EXPECT_EQ(got[0].end, End::Signalled);
  EXPECT_EQ(got[0].code, SIGSEGV);
  EXPECT_EQ(got[1].end, End::TimedOut);
  // Left alone the sleeper takes 30 seconds, so an end below 10 shows it was cut short, not waited
  // for.
  EXPECT_LT(got[1].wallSeconds, 10.0);
  EXPECT_EQ(got[2].end, End::Exited);
  EXPECT_EQ(got[2].output, "{\"result\":\"win\"}\n");
  EXPECT_EQ(got[3].end, End::Exited);
  EXPECT_EQ(got[3].code, 3);
  // posix_spawn reports a missing program either at once or as the child's exit status 127.
  EXPECT_TRUE(got[4].end == End::NotStarted || (got[4].end == End::Exited && got[4].code == 127));
  EXPECT_EQ(got[5].output, "last\n");
}

TEST(SimPoolTest, TableRanksLossCausesAndTakesPercentilesOfWins) {
  std::vector<game::SimRun> runs;
  for (int i = 1; i <= 10; ++i) {
    game::SimRun r;
    r.level = 3;
    r.seed = static_cast<unsigned long long>(i);
    r.result = "win";
    // Clear times run 10, 20 up to 100, so the table's 50.0 and 90.0 are times from the list; an
    // interpolated median would be 55.
    r.clearTime = 10.0 * i;
    runs.push_back(r);
  }
  auto loss = [&](const char* result, const char* cause) {
    game::SimRun r;
    r.level = 4;
    r.result = result;
    r.cause = cause;
    runs.push_back(r);
  };
  loss("lose", "time ran out");
  loss("lose", "caught by Blue");
  loss("lose", "caught by Blue");
  loss("hang", "still running");
  const std::string t = game::SimTable(runs);
  EXPECT_NE(t.find("    3    10  100.0      50.0   90.0  -"), std::string::npos) << t;
  // Causes are sorted by count, not by order of arrival, and a result other than "lose" is put
  // before its cause. With no win in four runs the time columns show dashes.
  EXPECT_NE(
      t.find(
          "    4     4    0.0         -      -  caught by Blue x2; hang: still running x1; time ran out x1"),
      std::string::npos)
      << t;
}

}  // namespace
