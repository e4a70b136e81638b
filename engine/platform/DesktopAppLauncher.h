// Starts another desktop application by the id of its desktop entry, through the desktop's own
// launcher program, never through a shell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

/// The desktop's AppLauncher. An id names a desktop entry: `<id>.desktop` in one of the
/// applications folders of the XDG data directories. Ids are checked before anything else: only
/// letters, digits, '.', '_' and '-', not starting with '.' or '-', at most 255 characters, so no
/// path separator, shell character or option ever reaches the file system or a command line.
/// Launching runs the first launcher program found on PATH (`gio launch <entry file>`, else
/// `gtk-launch <id>`) as a detached process with an argument vector; the game does not wait.
class DesktopAppLauncher final : public AppLauncher {
 public:
  /// One launcher program and its arguments; "%f" stands for the entry's file, "%i" for the id.
  using Command = std::vector<std::string>;

  struct Options {
    /// Searched in order; empty: DefaultApplicationDirs().
    std::vector<std::string> applicationDirs;
    /// Tried in order, the first whose program is found is used; empty: gio, then gtk-launch.
    std::vector<Command> launchers;
  };

  DesktopAppLauncher();
  explicit DesktopAppLauncher(Options options);

  /// $XDG_DATA_HOME/applications (default ~/.local/share/applications), then each
  /// $XDG_DATA_DIRS/applications (default /usr/local/share and /usr/share).
  static std::vector<std::string> DefaultApplicationDirs();
  static bool IsValidId(std::string_view id);

  /// The entry's file, or empty: a refused id or no such regular file.
  std::string Resolve(std::string_view id) const;

  bool IsInstalled(const std::string& id) override { return !Resolve(id).empty(); }
  /// False, with a warning naming the cause, for a refused id, an id with no entry, no launcher
  /// program, or a launcher that could not be started.
  bool Launch(const std::string& id) override;

 private:
  Options options_;
};

}  // namespace engine
