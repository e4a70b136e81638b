// Application facts and small platform services with local defaults: version, data directory, haptics, app launch.
#pragma once
#include <string>

namespace engine {

/// The application's version string (from the build).
const char* AppVersion();

/// The persistent data directory: `overrideDir` when given, else $XDG_DATA_HOME/hushbox or
/// ~/.local/share/hushbox. The directory is created; when that fails a warning is logged and
/// the empty string is returned (callers then keep their data in memory).
std::string ResolveDataDirectory(const std::string& overrideDir);

/// The folder of the shipped content (map, levels, sounds): $HB_CONTENT_DIR, else "content"
/// next to or one level above the executable, else the source tree's. Empty when none exists.
std::string ContentDirectory();

/// Vibrates the device once. The desktop default does nothing but count, so tests can see it.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Vibrate() { ++count_; }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

/// Starts another installed application by package name.
class AppLauncher {
 public:
  virtual ~AppLauncher() = default;
  /// True when the package is installed (a desktop has no such apps).
  virtual bool IsInstalled(const std::string& /*package*/) { return false; }
  /// Returns false when it could not launch.
  virtual bool Launch(const std::string& /*package*/) { return false; }
};

}  // namespace engine
