// Shared test helpers of the services tests: a temporary data directory and a thread-safe log capture.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "src/core/Constant.h"

namespace services_test {

namespace fs = std::filesystem;

struct DataDir {
  DataDir()
      : path(fs::temp_directory_path() /
             ("hb-svc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataDir() { fs::remove_all(path); }
  engine::EngineOptions Options(uint64_t seed = 1) const {
    engine::EngineOptions o;
    o.dataDirectory = path.string();
    o.seed = seed;
    return o;
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary | std::ios::trunc) << text;
  }
  static inline int counter = 0;
  fs::path path;
};

/// Log lines with their level and thread; the remote-configuration worker logs too.
struct LogCapture {
  struct Line {
    engine::LogLevel level;
    std::string text;
    std::thread::id thread;
  };
  LogCapture() {
    id = engine::Log::AddListener([this](engine::LogLevel level, std::string_view m) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back({level, std::string(m), std::this_thread::get_id()});
    });
  }
  ~LogCapture() { engine::Log::RemoveListener(id); }
  std::vector<Line> Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& l : Snapshot()) n += l.text == text;
    return n;
  }
  int CountContaining(const std::string& part, engine::LogLevel level) const {
    int n = 0;
    for (auto& l : Snapshot()) n += l.level == level && l.text.find(part) != std::string::npos;
    return n;
  }
  std::optional<Line> Find(const std::string& text) const {
    for (auto& l : Snapshot())
      if (l.text == text) return l;
    return std::nullopt;
  }
  int id;
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

/// The shared ad settings start every test from the game's defaults.
struct ConstantReset {
  ConstantReset() { Reset(); }
  ~ConstantReset() { Reset(); }
  static void Reset() {
    Constant::isAllowToSpamAds = false;
    Constant::gapTimeInter = 30;
  }
};

/// Steps until `seconds` of real time have passed (virtual clock).
inline void StepSeconds(engine::Engine& e, double seconds) {
  const double until = e.time().unscaledTime + seconds - 1e-6;
  while (e.time().unscaledTime < until) e.Step();
}

}  // namespace services_test
