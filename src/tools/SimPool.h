// Runs many child processes, a few at a time, each with its own command line and wall-time limit.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace game {

/// How one child ended.
struct ChildOutcome {
  enum class End { Exited, Signalled, TimedOut, NotStarted };
  End end = End::NotStarted;
  int code = 0;        ///< exit status, or the signal number
  std::string output;  ///< everything it wrote to stdout (capped at 1 MiB)
  double wallSeconds = 0.0;
};

/// Starts children 0 to count-1 in order, at most `jobs` at once: `command(i, slot)` gives child
/// i's command line (argv[0] is the program's path; no shell is involved), where `slot` (0 to
/// jobs-1) is one no other running child holds. Stdout is piped, stderr goes to `stderrPath`
/// (empty: /dev/null). A child still running after `timeoutSeconds` is killed and reported as
/// TimedOut. `done(i, outcome)` is called as each ends, in the order they end. Nothing a child
/// does stops the others.
void RunChildren(size_t count, int jobs, double timeoutSeconds, const std::string& stderrPath,
                 const std::function<std::vector<std::string>(size_t, int)>& command,
                 const std::function<void(size_t, const ChildOutcome&)>& done);

}  // namespace game
