// Data directory resolution and version string.
#include "engine/core/Platform.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

#ifndef HB_VERSION
#define HB_VERSION "0.0.0"
#endif

namespace engine {

const char* AppVersion() { return HB_VERSION; }

std::string ContentDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* env = std::getenv("HB_CONTENT_DIR"); env && *env) return env;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"}) {
      if (fs::is_directory(candidate, ec)) return candidate.string();
    }
  }
#ifdef HB_SOURCE_DIR
  if (fs::is_directory(fs::path(HB_SOURCE_DIR) / "content", ec)) return (fs::path(HB_SOURCE_DIR) / "content").string();
#endif
  return {};
}

std::string ResolveDataDirectory(const std::string& overrideDir) {
  namespace fs = std::filesystem;
  fs::path dir;
  if (!overrideDir.empty()) {
    dir = overrideDir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = fs::path(xdg) / "hushbox";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".local" / "share" / "hushbox";
  } else {
    Log::Warning("No HOME or XDG_DATA_HOME: saved data is kept in memory for this run.");
    return {};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    Log::Warning("Cannot create the data directory " + dir.string() + " (" + ec.message() +
                 "); saved data is kept in memory for this run.");
    return {};
  }
  return dir.string();
}

}  // namespace engine
