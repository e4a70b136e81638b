// Data directory resolution and version string.
#include "engine/core/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"

#ifndef HB_VERSION
// Locates the shipped content and prepares the folder for saved data, using AppName() for the
// folder and marker names. The content lookup builds an ordered candidate list from the
// environment, the executable's path and, where the build defines them, the source and build
// trees, then takes the first folder holding the marker. ResolveDataDirectory settles on one
// location, creates it and proves it writable. Nothing is cached, so each call reads the
// environment again.
#define HB_VERSION "0.0.0"
#endif

namespace engine {

#ifndef HB_APP_NAME
#define HB_APP_NAME "app"
#endif

const char* AppVersion() { return HB_VERSION; }

const char* AppName() { return HB_APP_NAME; }

std::string ContentMarker() { return std::string(AppName()) + "-content"; }

namespace {

std::filesystem::path Executable() {
  std::error_code ec;
  // The error_code form returns an empty path on failure instead of throwing, and the caller tests
  // for that.
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// The candidates of the rule, in order; only the first applies when HB_CONTENT_DIR is set.
std::vector<std::filesystem::path> ContentCandidates() {
  namespace fs = std::filesystem;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HB_CONTENT_DIR"); env && *env) return {fs::path(env)};
  std::vector<fs::path> out;
  const fs::path exe = Executable();
  if (!exe.empty()) out.push_back(exe.parent_path() / ".." / "share" / AppName() / "content");
#if defined(HB_SOURCE_DIR) && defined(HB_BUILD_DIR)
  // Only a binary that lives in its build tree may use the sources it was built from.
  const std::string exeText = exe.lexically_normal().string();
  const std::string buildText = fs::path(HB_BUILD_DIR).lexically_normal().string();
  // The added slash keeps siblings out: with a build tree /src/build, /src/build/app matches but
  // /src/build2/app does not.
  if (!exe.empty() && exeText.rfind(buildText + "/", 0) == 0)
    out.push_back(fs::path(HB_SOURCE_DIR) / "content");
#endif
  return out;
}

}  // namespace

std::string ContentDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::path& candidate : ContentCandidates()) {
    // A candidate that cannot be examined counts as having no marker, because the error goes into
    // ec and is not read.
    if (fs::is_regular_file(candidate / ContentMarker(), ec)) return candidate.lexically_normal().string();
  }
  return {};
}

std::string ContentSearchDescription() {
  std::string text = "looked for a folder holding the marker file \"" + ContentMarker() + "\" in";
  const char* env = std::getenv("HB_CONTENT_DIR");
  const auto candidates = ContentCandidates();
  for (size_t i = 0; i < candidates.size(); ++i) {
    text += (i ? ", " : " ") + candidates[i].lexically_normal().string();
  }
  if (env && *env) text += " (from HB_CONTENT_DIR)";
  return text;
}

std::string ResolveDataDirectory(const std::string& overrideDir) {
  namespace fs = std::filesystem;
  fs::path dir;
  if (!overrideDir.empty()) {
    // The override is used as it stands, without the application name appended.
    dir = overrideDir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = fs::path(xdg) / AppName();
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".local" / "share" / AppName();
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
  // One probe here, so a read-only directory is reported once instead of by every writer.
  std::string probe = (dir / ".write-test-XXXXXX").string();
  // mkstemp replaces the X's inside probe itself, so the unlink below removes exactly the file
  // made here.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    Log::Warning("Cannot write to the data directory " + dir.string() + " (" + std::strerror(errno) +
                 "); saved data is kept in memory for this run.");
    return {};
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return dir.string();
}

}  // namespace engine
