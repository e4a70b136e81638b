// Files that come from outside or must survive a crash: bounded reads of regular files only,
// and whole-file replacement through an exclusive temporary file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class ReadStatus { Ok, Missing, Refused };

/// Size caps per kind of file, far above what the shipped or saved files need.
struct FileLimits {
  static constexpr std::size_t kPrefs = 1u << 20;           // 1 MiB
  static constexpr std::size_t kRemoteConfig = 256u << 10;  // 256 KiB
  static constexpr std::size_t kSettings = 256u << 10;      // 256 KiB
  static constexpr std::size_t kContent = 16u << 20;        // 16 MiB: map, levels, monsters, rooms
  static constexpr std::size_t kAudio = 32u << 20;          // 32 MiB
};

/// Deepest array/object nesting the JSON loaders accept.
constexpr int kMaxJsonDepth = 64;

/// Reads the whole file at `path` into `out`. Only a regular file of at most `maxBytes` bytes is
/// read; FIFOs, devices and directories are refused without blocking. `kind` names the file in
/// the error ("preferences file"). Missing: the file does not exist; Refused: `error` says why.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, const char* kind, std::string& out,
                           std::string& error);

/// True when the arrays and objects of the JSON text nest at most `maxDepth` deep. Checked before
/// parsing, because deeply nested values are destroyed and printed recursively.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

/// Replaces the file at `path` with `bytes`: written to a temporary file of its own beside it
/// (created exclusively, so a planted link is never followed and concurrent writers never share
/// one), synced, then renamed over `path` (which replaces a link at `path`, never writes through
/// it). A crash leaves the old file or the new one, never half of one. False with `error` set
/// when it fails; the temporary file is then removed.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
