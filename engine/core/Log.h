// Process-wide log: info, warning and error lines to stderr and to a file in the data directory.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log. Lines go to stderr and, once OpenFile() succeeded, to a file.
/// Thread-safe: the remote-configuration worker may log.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// Also write every line to `path` (appended). Returns false and warns when it cannot.
  static bool OpenFile(const std::string& path);
  /// Lines below this level are not written to stderr (the file keeps them all).
  static void SetConsoleLevel(LogLevel level);

  /// Tests watch the log through a listener; returns an id for RemoveListener.
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace engine
