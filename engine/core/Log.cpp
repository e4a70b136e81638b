// Log backed by spdlog; listeners let tests assert on the exact texts the game logs.
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> consoleSink;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;

  LogState() {
    consoleSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    consoleSink->set_pattern("[%l] %v");
    logger = std::make_shared<spdlog::logger>("hushbox", consoleSink);
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    s.logger->log(ToSpd(level), "{}", message);
    listeners.reserve(s.listeners.size());
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(level, message);
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  try {
    auto fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    fileSink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    std::lock_guard lock(s.mutex);
    s.logger->sinks().push_back(fileSink);
    return true;
  } catch (const std::exception& e) {
    Warning(std::string("Cannot open the log file ") + path + ": " + e.what());
    return false;
  }
}

void Log::SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleSink->set_level(ToSpd(level));
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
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
