// A small process pool on posix_spawn and poll: no shell, no threads.
#include "src/tools/SimPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

// Runs a numbered list of commands as child processes, at most `jobs` at once, and reports how
// each one ended. RunChildren fills free slots through Spawn, waits briefly for output, collects
// it with Drain, and reaps children that have ended or run too long. Everything happens on the
// caller's thread, so a slow `command` or `done` callback delays the reading and the timeouts of
// the others. The results arrive in the order the children end, not in index order.
extern char** environ;

namespace game {

namespace {

using Clock = std::chrono::steady_clock;
// Tested before a block is added, so the kept output can pass 1 MiB by up to one read. Drain goes
// on reading beyond it and drops the rest, so the child never blocks on a full pipe.
constexpr size_t kOutputCap = 1u << 20;

struct Running {
  size_t index = 0;
  int slot = 0;
  pid_t pid = -1;
  // The read end of the child's stdout, -1 once it is closed. That can come before the child
  // itself has ended.
  int fd = -1;
  Clock::time_point start;
  ChildOutcome outcome;
};

bool Spawn(const std::vector<std::string>& command, const std::string& stderrPath, Running& r) {
  int fds[2];
  // Close-on-exec keeps the pipe ends out of the other children; one that held a write end would
  // delay the end of output.
  if (command.empty() || pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // Opened for appending because the children share this file.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                   stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  // The pointers refer to the strings in `command`, which must live until the spawn call is over.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read end would never report end of output.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    return false;
  }
  r.pid = pid;
  r.fd = fds[0];
  r.start = Clock::now();
  return true;
}

// Reads until the pipe is empty for now or closed. This needs the non-blocking mode set in
// RunChildren; without it the read would wait and hold up the other children.
void Drain(Running& r) {
  char buf[8192];
  for (;;) {
    const ssize_t n = read(r.fd, buf, sizeof buf);
    if (n > 0) {
      if (r.outcome.output.size() < kOutputCap) r.outcome.output.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    close(r.fd);  // end of output (or an error reading it)
    r.fd = -1;
    return;
  }
}

}  // namespace

void RunChildren(size_t count, int jobs, double timeoutSeconds, const std::string& stderrPath,
                 const std::function<std::vector<std::string>(size_t, int)>& command,
                 const std::function<void(size_t, const ChildOutcome&)>& done) {
  if (jobs < 1) jobs = 1;
  std::vector<Running> running;
  std::vector<bool> slotBusy(static_cast<size_t>(jobs), false);
  size_t next = 0;
  std::vector<pollfd> pfds;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      Running r;
      r.index = next++;
      // There is a free slot here, since fewer than `jobs` children run and each holds one. With 0
      // and 2 taken, the next gets 1.
      r.slot = static_cast<int>(std::find(slotBusy.begin(), slotBusy.end(), false) - slotBusy.begin());
      if (!Spawn(command(r.index, r.slot), stderrPath, r)) {
        ChildOutcome failed;
        failed.end = ChildOutcome::End::NotStarted;
        failed.code = errno;
        done(r.index, failed);
        continue;
      }
      // Affects the read end alone; the child's writes still block as usual.
      fcntl(r.fd, F_SETFL, fcntl(r.fd, F_GETFL) | O_NONBLOCK);
      slotBusy[static_cast<size_t>(r.slot)] = true;
      running.push_back(std::move(r));
    }
    pfds.clear();
    for (const Running& r : running) {
      if (r.fd >= 0) pfds.push_back({r.fd, POLLIN, 0});
    }
    // Wakes on output or after 50 ms, so exits and timeouts are noticed for silent children too.
    // With no open pipe left it is a plain pause.
    poll(pfds.data(), pfds.size(), 50);
    for (size_t i = 0; i < running.size();) {
      Running& r = running[i];
      if (r.fd >= 0) Drain(r);
      const double elapsed = std::chrono::duration<double>(Clock::now() - r.start).count();
      int status = 0;
      pid_t w = waitpid(r.pid, &status, WNOHANG);
      // Applies only while the child still runs, so one that ended just before the check keeps its
      // real status.
      if (w == 0 && elapsed > timeoutSeconds) {
        kill(r.pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait is short, and it leaves no zombie behind.
        waitpid(r.pid, &status, 0);
        r.outcome.end = ChildOutcome::End::TimedOut;
        w = r.pid;
      } else if (w == r.pid) {
        if (r.fd >= 0) Drain(r);  // what it wrote just before it ended
        if (WIFSIGNALED(status)) {
          r.outcome.end = ChildOutcome::End::Signalled;
          r.outcome.code = WTERMSIG(status);
        } else {
          r.outcome.end = ChildOutcome::End::Exited;
          r.outcome.code = WEXITSTATUS(status);
        }
      }
      if (w != r.pid) {
        ++i;
        continue;
      }
      if (r.fd >= 0) close(r.fd);
      r.outcome.wallSeconds = elapsed;
      // Index and outcome are taken out first because the erase makes r refer to another element
      // or none. i stays put, as the next child moves into its place.
      const size_t index = r.index;
      slotBusy[static_cast<size_t>(r.slot)] = false;
      ChildOutcome outcome = std::move(r.outcome);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      done(index, outcome);
    }
  }
}

}  // namespace game
