// Log backed by spdlog; listeners let tests assert on the exact texts the game logs.
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Keeps the logger, its sinks and the listeners in one shared state whose mutex guards changes and
// writes. Info, Warning, Error and Debug all end in Write, which logs under the lock and calls the
// listeners after releasing it. Debug lines must first pass a bit mask set by EnableDebug, either
// directly or from HB_LOG_DEBUG at the first DebugEnabled query. OpenFile and CloseFile swap the
// file sink on the same logger.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> consoleSink;
  std::shared_ptr<spdlog::sinks::sink> fileSink;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;

  LogState() {
    consoleSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    consoleSink->set_pattern("[%l] %v");
    logger = std::make_shared<spdlog::logger>("app", consoleSink);
    // Debug lines are filtered per category before they get here.
    logger->set_level(spdlog::level::debug);
    // Warnings and errors are flushed at once, so the line AssertFailed logs is out before it
    // aborts.
    logger->flush_on(spdlog::level::warn);
  }
};

// Built on first use, so logging works even during another file's static initialization.
LogState& State() {
  static LogState state;
  return state;
}

constexpr std::string_view kCategoryNames[] = {"general", "scene",    "render", "audio", "physics",
                                               "nav",     "input",    "ui",     "game",  "world",
                                               "player",  "services", "bot"};
// The table is indexed by enum value. This catches a missing name but not a wrong order, so keep
// both lists in step.
static_assert(std::size(kCategoryNames) == static_cast<size_t>(LogCategory::Count));

// One bit per category; read on every Debug call, so it is a plain atomic, not under the mutex.
std::atomic<unsigned> g_debugMask{0};

// The static initializer runs once, even with several threads. EnableDebug must not call
// DebugEnabled, which would re-enter it.
void ReadDebugEnvironmentOnce() {
  static const bool done = [] {
    if (const char* env = std::getenv("HB_LOG_DEBUG")) Log::EnableDebug(env);
    return true;
  }();
  (void)done;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) { Write(level, LogCategory::General, message); }

std::string_view Log::CategoryName(LogCategory category) {
  const auto i = static_cast<size_t>(category);
  // Count and out-of-range values fall back to "general" instead of reading past the table.
  return i < std::size(kCategoryNames) ? kCategoryNames[i] : "general";
}

bool Log::DebugEnabled(LogCategory category) {
  ReadDebugEnvironmentOnce();
  // Relaxed order is enough because the mask publishes no other data.
  return (g_debugMask.load(std::memory_order_relaxed) >> static_cast<unsigned>(category)) & 1u;
}

void Log::Debug(LogCategory category, std::string_view message) {
  if (DebugEnabled(category)) Write(LogLevel::Debug, category, message);
}

bool Log::EnableDebug(std::string_view categories) {
  unsigned mask = 0;
  bool ok = true;
  while (!categories.empty()) {
    const size_t comma = categories.find(',');
    std::string_view name = categories.substr(0, comma);
    categories = comma == std::string_view::npos ? std::string_view{} : categories.substr(comma + 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // Blank items are skipped, so "nav,,render" equals "nav,render".
    if (name.empty()) continue;
    if (name == "all") {
      mask = (1u << static_cast<unsigned>(LogCategory::Count)) - 1u;
      continue;
    }
    bool found = false;
    for (size_t i = 0; i < std::size(kCategoryNames); ++i) {
      if (kCategoryNames[i] == name) {
        // "nav,render" sets bits 5 and 2, giving a mask of 36.
        mask |= 1u << i;
        found = true;
      }
    }
    if (!found) {
      ok = false;
      Warning("Unknown log category \"" + std::string(name) +
              "\" (known: all, general, scene, render, audio, "
              "physics, nav, input, ui, game, world, player, services, bot).");
    }
  }
  // Replaces the earlier selection rather than adding to it. Known names still take effect when
  // another name was unknown.
  g_debugMask.store(mask, std::memory_order_relaxed);
  return ok;
}

void Log::Write(LogLevel level, LogCategory category, std::string_view message) {
  LogState& s = State();
  // Listeners are copied under the lock and called without it: the mutex is not recursive, so a
  // listener that logs or removes itself would otherwise deadlock.
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (category == LogCategory::General) {
      s.logger->log(ToSpd(level), "{}", message);
    } else {
      s.logger->log(ToSpd(level), "[{}] {}", CategoryName(category), message);
    }
    listeners.reserve(s.listeners.size());
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  // Listeners get the bare message, without the category prefix.
  for (auto& l : listeners) l(level, message);
}

bool Log::OpenFile(const std::string& path, std::size_t maxBytes) {
  LogState& s = State();
  try {
    // Opened before the old sink is touched, so if this throws the earlier file stays in use.
    auto fileSink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, 1);
    fileSink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    std::lock_guard lock(s.mutex);
    // On the first call fileSink is null and nothing is erased.
    std::erase(s.logger->sinks(), s.fileSink);
    s.fileSink = fileSink;
    s.logger->sinks().push_back(fileSink);
    return true;
  } catch (const std::exception& e) {
    // The lock is already released when the handler runs, so Warning can take it.
    Warning(std::string("Cannot open the log file ") + path + ": " + e.what());
    return false;
  }
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.logger->sinks(), s.fileSink);
  s.fileSink.reset();
}

void Log::SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleSink->set_level(ToSpd(level));
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused, so a stale id cannot remove a newer listener.
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
