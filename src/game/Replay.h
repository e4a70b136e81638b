// Exact replays: a session's seed, starting data and input stream, played back headless to the
// same frame-by-frame state.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace game {
class GameHost;
struct CommandLine;

/// A hash of what the scene holds (every object's name, activity and pose). Equal hashes after
/// the same frames mean the runs have not parted.
uint64_t StateHash(engine::Engine& engine);

/// This executable's identity ("hushbox 0.1.0 exe <hash of the binary>") and the content's
/// (a hash of every file under the content folder, with their paths).
const std::string& BuildId();
std::string ContentId();

/// Records a session from before its first frame: the seed, the options that shape the session
/// (--level, --minigame, --monster, --look-lock), the screen size,
/// the data folder's settings files, and every frame's real time step and input events, with a
/// state hash every kHashEvery frames. When the game logs an error, the replay so far is written
/// once into <data dir>/replays/.
class SessionRecorder {
 public:
  static constexpr int kHashEvery = 30;
  SessionRecorder(engine::Engine& engine, engine::Input& input, const CommandLine& options,
                  const std::string& dataDir);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  /// Writes the replay (through a temporary file and a rename). False with `error` set when not.
  bool Save(const std::string& path, std::string& error);
  /// Where the error replay went (empty while none was written).
  const std::string& errorReplay() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// What playing a replay came to.
struct ReplayOutcome {
  int exitCode = 0;     ///< 0 same result, 1 the run parted from the recording, 2 the file is refused
  std::string message;  ///< one line
  uint64_t finalHash = 0;
  int frames = 0;
};

/// Plays `path` back headless and checks every recorded state hash. `applyOptions` is called
/// once the game has booted with the recorded session's options, to apply them as the session
/// did (null: only the level option is applied).
using ApplySessionOptions = std::function<void(GameHost&, const CommandLine&)>;
ReplayOutcome PlayReplay(const std::string& path, const ApplySessionOptions& applyOptions = {});

}  // namespace game
