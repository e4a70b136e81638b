// Small file operations in the application's persistent data directory.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

/// Stateless. The directory is the running engine's data directory (Engine::dataDirectory()).
/// File names must be a single plain name: no path separators, not "." or "..", no NUL, not empty;
/// anything else would leave the directory and is refused with an Error.
class DataController {
 public:
  DataController() = delete;

  /// Thrown for a refused file name, a missing data directory, and write or read failures.
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  /// True for a name that stays inside the data directory (see above).
  static bool IsSafeFileName(std::string_view fileName);

  /// The data directory, "/", and the file name. Throws Error for a refused name or when the
  /// engine has no data directory.
  static std::string GetFilePath(const std::string& fileName);
  /// Creates or truncates the file and writes `data`. Throws Error on failure.
  static void WriteToFile(const std::string& fileName, const std::string& data);
  /// The whole text of the file. A missing file logs "File not found!" and returns "". Throws
  /// Error for a refused name or when the file exists but cannot be read.
  static std::string ReadFromFile(const std::string& fileName);
};
