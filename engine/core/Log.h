// Process-wide log: debug, info, warning and error lines to stderr and to a file in the data
// directory. Debug lines carry the subsystem they come from and are off unless asked for.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The subsystem a line comes from; debug output is switched on per category.
enum class LogCategory {
  General,
  Scene,
  Render,
  Audio,
  Physics,
  Nav,
  Input,
  UI,
  Game,
  World,
  Player,
  Services,
  Bot,
  Count
};

/// The engine's log. Lines go to stderr and, once OpenFile() succeeded, to a file.
/// Thread-safe: the remote-configuration worker may log.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);
  static void Write(LogLevel level, LogCategory category, std::string_view message);

  /// A debug line of `category`, written only while debug output is on for it. Callers that
  /// build costly texts check DebugEnabled first.
  static void Debug(LogCategory category, std::string_view message);
  static bool DebugEnabled(LogCategory category);
  /// Turns debug output on for a comma-separated list of category names ("nav,render") or
  /// "all"; an empty list turns it off. Unknown names are warned about. Returns false then.
  /// The HB_LOG_DEBUG environment variable is read the same way at start-up.
  static bool EnableDebug(std::string_view categories);
  static std::string_view CategoryName(LogCategory category);

  /// The log file's size before it is rotated.
  static constexpr std::size_t kDefaultFileBytes = 4u << 20;  // 4 MiB
  /// Also write every line to `path` (appended). When the file reaches `maxBytes` it is renamed
  /// to the one previous file (`app.1.log` beside `app.log`) and a new one is started, so
  /// the log never takes more than about twice `maxBytes`. Returns false and warns when it cannot.
  /// A second call replaces the first file.
  static bool OpenFile(const std::string& path, std::size_t maxBytes = kDefaultFileBytes);
  /// Stops writing to the file (stderr and listeners go on).
  static void CloseFile();
  /// Lines below this level are not written to stderr (the file keeps them all).
  static void SetConsoleLevel(LogLevel level);

  /// Tests watch the log through a listener; returns an id for RemoveListener.
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace engine
