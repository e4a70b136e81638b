// Application facts and small platform services with local defaults: version, data directory, haptics, app
// launch.
#pragma once
#include <string>

namespace engine {

/// The application's version string (from the build).
const char* AppVersion();
/// The application's name (from the build; "app" when the build names none). It names the data
/// folder, the installed content folder and the content marker file.
const char* AppName();

/// The persistent data directory: `overrideDir` when given, else $XDG_DATA_HOME/<AppName()> or
/// ~/.local/share/<AppName()>. The directory is created; when that fails a warning is logged and
/// the empty string is returned (callers then keep their data in memory).
std::string ResolveDataDirectory(const std::string& overrideDir);

/// The name of the marker file every content folder holds, "<AppName()>-content"; a folder
/// without it is not ours.
std::string ContentMarker();

/// The folder of the shipped content (map, levels, sounds), by one rule:
///   1. $HB_CONTENT_DIR when set (and nothing else: a wrong value is an error, not a fallback);
///   2. the install location, <executable's folder>/../share/<AppName()>/content;
///   3. in a development build (the executable inside its build tree), the source tree's content/.
/// A folder counts only when it holds the marker file. Empty when none does.
std::string ContentDirectory();

/// One line saying where ContentDirectory() looked, for the message when it found nothing.
std::string ContentSearchDescription();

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
