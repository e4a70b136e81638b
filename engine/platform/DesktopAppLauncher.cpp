// Desktop entries found the XDG way and started with fork and exec: the child forks once more and
// exits, so the launched program is nobody's zombie, and a pipe that closes on exec tells the
// game whether the exec happened.
#include "engine/platform/DesktopAppLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr size_t kMaxIdLength = 255;  // a file name's limit on Linux, less ".desktop"

// Ids come from a file: show them printable and short in the log.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > 80) out += "...";
  return out;
}

std::vector<std::string> SplitPath(const char* value) {
  std::vector<std::string> out;
  std::string_view rest(value ? value : "");
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view part = rest.substr(0, colon);
    if (!part.empty()) out.emplace_back(part);
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  return out;
}

// The program's absolute path: as given when it has a slash, else the first on PATH.
std::string FindProgram(const std::string& name) {
  std::error_code ec;
  auto runnable = [&](const std::filesystem::path& p) {
    return std::filesystem::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  for (const std::string& dir : SplitPath(std::getenv("PATH"))) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (runnable(p)) return p.string();
  }
  return {};
}

// Runs argv[0] (an absolute path) detached. False with `error` when the exec did not happen.
bool SpawnDetached(const std::vector<std::string>& args, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    error = std::strerror(errno);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    close(pipeFds[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execv(argv[0], argv.data());
      const int e = errno;
      (void)!write(pipeFds[1], &e, sizeof e);
      _exit(127);
    }
    if (grandchild < 0) {
      const int e = errno;
      (void)!write(pipeFds[1], &e, sizeof e);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Closed without a word once the exec succeeded; an errno otherwise.
  int execErrno = 0;
  ssize_t got;
  while ((got = read(pipeFds[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
  }
  close(pipeFds[0]);
  if (got == static_cast<ssize_t>(sizeof execErrno)) {
    error = std::strerror(execErrno);
    return false;
  }
  return true;
}
}  // namespace

DesktopAppLauncher::DesktopAppLauncher() : DesktopAppLauncher(Options{}) {}

DesktopAppLauncher::DesktopAppLauncher(Options options) : options_(std::move(options)) {
  if (options_.applicationDirs.empty()) options_.applicationDirs = DefaultApplicationDirs();
  if (options_.launchers.empty()) options_.launchers = {{"gio", "launch", "%f"}, {"gtk-launch", "%i"}};
}

std::vector<std::string> DesktopAppLauncher::DefaultApplicationDirs() {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') {
    dirs.push_back((fs::path(home) / "applications").string());
  } else if (const char* h = std::getenv("HOME"); h && *h == '/') {
    dirs.push_back((fs::path(h) / ".local" / "share" / "applications").string());
  }
  std::vector<std::string> data = SplitPath(std::getenv("XDG_DATA_DIRS"));
  if (data.empty()) data = {"/usr/local/share", "/usr/share"};
  for (const std::string& d : data) {
    if (!d.empty() && d[0] == '/') dirs.push_back((fs::path(d) / "applications").string());
  }
  return dirs;
}

bool DesktopAppLauncher::IsValidId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength || id[0] == '.' || id[0] == '-') return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string DesktopAppLauncher::Resolve(std::string_view id) const {
  if (!IsValidId(id)) return {};
  std::error_code ec;
  for (const std::string& dir : options_.applicationDirs) {
    const std::filesystem::path entry = std::filesystem::path(dir) / (std::string(id) + ".desktop");
    if (std::filesystem::is_regular_file(entry, ec)) return entry.string();
  }
  return {};
}

bool DesktopAppLauncher::Launch(const std::string& id) {
  if (!IsValidId(id)) {
    Log::Warning("app launcher: refused the application id \"" + Printable(id) +
                 "\" (a desktop entry's id has only letters, digits, '.', '_' and '-')");
    return false;
  }
  const std::string entry = Resolve(id);
  if (entry.empty()) {
    Log::Warning("app launcher: no application \"" + id + "\" is installed (no " + id +
                 ".desktop in any applications folder)");
    return false;
  }
  // The first launcher program that is there.
  std::vector<std::string> args;
  for (const Command& command : options_.launchers) {
    const std::string program = command.empty() ? std::string() : FindProgram(command[0]);
    if (program.empty()) continue;
    args.push_back(program);
    for (size_t i = 1; i < command.size(); ++i)
      args.push_back(command[i] == "%f" ? entry : command[i] == "%i" ? id : command[i]);
    break;
  }
  if (!args.empty()) {
    std::string error;
    if (!SpawnDetached(args, error)) {
      Log::Warning("app launcher: could not start " + args[0] + " for \"" + id + "\": " + error);
      return false;
    }
    Log::Info("app launcher: started \"" + id + "\" with " + args[0]);
    return true;
  }
  Log::Warning("app launcher: no desktop launcher program (gio or gtk-launch) to start \"" + id + "\"");
  return false;
}

}  // namespace engine
