// Replay files are JSON lines: a header, one line per frame ([dt] or [dt, [[kind, code, down,
// id, x, y], ...]]), a {"frame": N, "hash": H} line every few frames, and {"end": N, "hash": H}.
#include "src/game/Replay.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "src/data/PlayerData.h"
#include "src/game/CommandLine.h"
#include "src/game/GameHost.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Written into the header by Write and required to be equal by Load, whose refusal text spells the
// number out, so the two change together.
constexpr int kFormat = 1;
// Settings files of the data folder that shape a session; logs, analytics and caches do not.
constexpr uintmax_t kSettingsFileCap = 1u << 20;
// Load compares the file size with this before reading a line; its message names the same figure
// in words.
constexpr size_t kReplayCap = 256u << 20;
// An error replay is written again for later errors at most this often (frames).
constexpr size_t kErrorRewriteFrames = 300;

// A running hash: each byte is xored in and then multiplied through, so the same bytes in another
// order give another result. Whoever feeds it must therefore visit things in a repeatable order.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes of v, so T must be a plain value without padding or pointers. Floats
  // count by their exact bits: 0.0 and -0.0 differ here although they compare equal.
  template <typename T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The length goes in first so that neighbouring texts cannot run together: "ab" then "c" hashes
  // differently from "a" then "bc".
  void Text(const std::string& s) {
    Value(s.size());
    Bytes(s.data(), s.size());
  }
};

// A fast hash of a large file, eight bytes at a time.
uint64_t FileHash(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened hashes to 0 instead of raising an error.
  if (!in) return 0;
  uint64_t h = 0x9e3779b97f4a7c15ull;
  std::vector<char> buf(1u << 20);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count;
    // gcount says how many there are.
    const size_t n = static_cast<size_t>(in.gcount());
    size_t i = 0;
    // Whole words first, leftover bytes after: a 20-byte file gives two words and four single
    // bytes. The buffer size is a multiple of eight, so a full buffer leaves no tail.
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, buf.data() + i, 8);
      h = (h ^ w) * 0xff51afd7ed558ccdull;
      // Multiplying only carries changes towards the high bits; the shift brings them back down so
      // that later words meet them.
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
  }
  return h;
}

// Pads to exactly 16 digits, the length ParseHex insists on; the 17th char holds the terminator.
std::string Hex(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Sixteen hex digits fill 64 bits exactly, so the length test also rules out overflow. The end
// pointer must reach the end of the text, which refuses "12g4..." where strtoull would stop early.
// On false, out may already have been overwritten.
bool ParseHex(const Json& j, uint64_t& out) {
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if (s.size() != 16) return false;
  char* end = nullptr;
  out = std::strtoull(s.c_str(), &end, 16);
  return end == s.c_str() + s.size();
}

// A frame owns no events, only a slice of the one shared list. Three frames with 2, 0 and 3 events
// have first = 0, 2, 2 and count = 2, 0, 3.
struct Frame {
  float dt = 0.0f;
  uint32_t first = 0;  // into events
  uint32_t count = 0;
};

// The settings files to carry: regular, small, JSON, at the top of the data folder.
std::map<std::string, std::string> SettingsFiles(const std::string& dataDir) {
  std::map<std::string, std::string> files;
  if (dataDir.empty()) return files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dataDir, ec)) {
    // is_regular_file follows links, so links need their own test to be left out.
    if (!e.is_regular_file(ec) || e.is_symlink(ec) || e.path().extension() != ".json") continue;
    // When the size cannot be read, file_size returns the largest uintmax_t, so such a file is
    // skipped here too.
    if (e.file_size(ec) > kSettingsFileCap) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[e.path().filename().string()] = text.str();
  }
  return files;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old file or the complete new one. Being in the same folder keeps the rename within
// one file system, and the process id keeps two running games off each other's temporary file.
bool WriteAtomically(const fs::path& path, const std::string& text, std::string& error) {
  const fs::path tmp =
      path.parent_path() / ("." + path.filename().string() + ".partial-" + std::to_string(getpid()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output can fail as late as the flush, so the stream is tested only after it. The
    // enclosing block then closes the file before the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + path.string();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // The message is built before the remove, which reuses ec and would overwrite the reason.
    error = "cannot write " + path.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

// Recorder and player both call this, and their results are compared for exact equality, so the
// smallest float difference counts as parting. Objects are hashed in the order ForEachObject
// visits them. State outside name, activity, position and rotation shows up only once it affects
// one of these.
uint64_t StateHash(engine::Engine& engine) {
  Hasher h;
  engine.scene().ForEachObject([&h](engine::GameObject* go) {
    h.Text(go->name());
    h.Value(go->activeSelf());
    const glm::vec3 p = go->transform()->position();
    const glm::quat q = go->transform()->rotation();
    h.Value(p);
    h.Value(q);
  });
  return h.h;
}

const std::string& BuildId() {
  // Computed on the first call and kept, since it reads the whole executable. If the /proc link
  // cannot be read, the hash part is sixteen zeros.
  static const std::string id = [] {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return std::string(engine::AppName()) + " " + HB_VERSION + " exe " + Hex(ec ? 0 : FileHash(self));
  }();
  return id;
}

std::string ContentId() {
  const fs::path root = engine::ContentDirectory();
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory iteration has no fixed order, so without the sort the same content could give
  // different ids.
  std::sort(files.begin(), files.end());
  Hasher h;
  for (const fs::path& f : files) {
    // The path relative to the root goes in, so moving the whole content folder keeps the id while
    // renaming a file inside it changes it.
    h.Text(fs::relative(f, root, ec).generic_string());
    h.Value(FileHash(f));
  }
  return Hex(h.h);
}

// ---- recording ----------------------------------------------------------------------------

struct SessionRecorder::Impl : engine::InputTap {
  // Both references are used up to the end of ~SessionRecorder, so the engine and the input must
  // outlive the recorder.
  engine::Engine& engine;
  engine::Input& input;
  int level = 0;
  std::string minigame, monster;
  bool lookLock = false;
  std::string dataDir;
  std::map<std::string, std::string> files;
  glm::ivec2 screen{0};
  std::vector<Frame> frames;
  std::vector<engine::RawInputEvent> events;
  std::vector<std::pair<int, uint64_t>> hashes;  // (frames played, hash after them)
  // Index of the first event not yet given to a frame; OnFrameStart closes the slice that begins
  // here.
  uint32_t pendingFirst = 0;
  // Counted by the log listener and read by the frame code. The listener does no more than count,
  // so the replay is written from OnFrameStart or the destructor and not from inside a log call.
  std::atomic<int> errors{0};
  // The value of errors at the last write attempt; 0 also means that no attempt has been made.
  int errorsWritten = 0;
  size_t writtenAtFrame = 0;
  // Set by the first successful write and reused by later ones, so a session keeps rewriting one
  // file.
  std::string errorPath;
  int listener = -1;

  Impl(engine::Engine& e, engine::Input& in) : engine(e), input(in) {}

  void OnRawEvent(const engine::RawInputEvent& e) override { events.push_back(e); }
  // The scene is as the previous frame left it (only the clock has moved on), so the frames so
  // far, their hash and an error replay of them are all taken here.
  void OnFrameStart(engine::Input&) override {
    // The current frame is not pushed yet, so this counts finished frames: at the start of the
    // 31st it is 30, and the pair (30, hash) is stored. Feeder compares at the same point.
    const int played = static_cast<int>(frames.size());
    if (played > 0 && played % kHashEvery == 0) hashes.emplace_back(played, StateHash(engine));
    // Rewritten as later errors come, at most every few seconds, so it reaches the last one.
    const int seen = errors.load(std::memory_order_relaxed);
    // The first error is written at the next frame start, later ones only after the interval. With
    // a write at frame 100, an error at frame 150 waits until 400 frames are recorded, and that
    // write covers every error up to then.
    if (seen != errorsWritten &&
        (errorsWritten == 0 || frames.size() >= writtenAtFrame + kErrorRewriteFrames))
      WriteErrorReplay(seen);
    const auto n = static_cast<uint32_t>(events.size());
    // Takes the events that arrived since the previous frame start. With pendingFirst 3 and five
    // events held, the frame gets {dt, 3, 2}.
    frames.push_back({engine.time().unscaledDeltaTime, pendingFirst, n - pendingFirst});
    pendingFirst = n;
  }

  // The newest few error replays are kept; older ones go.
  static void PruneErrorReplays(const fs::path& dir) {
    constexpr size_t kKept = 10;
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      if (e.path().filename().string().rfind("error-", 0) == 0 && e.path().extension() == ".hbreplay")
        found.push_back(e.path());
    }
    if (found.size() <= kKept) return;
    std::sort(found.begin(), found.end());  // names start with the time
    // Removes from the oldest end: of 12 files, indexes 0 and 1 go and ten stay. The replay just
    // written is among those counted.
    for (size_t i = 0; i + kKept < found.size(); ++i) fs::remove(found[i], ec);
  }

  void WriteErrorReplay(int seen) {
    // Marked before the attempt, so a failed write is not tried again every frame; only a further
    // error asks for another.
    errorsWritten = seen;
    writtenAtFrame = frames.size();
    if (dataDir.empty()) return;
    std::error_code ec;
    const fs::path dir = fs::path(dataDir) / "replays";
    // After a failed first write errorPath is still empty, so the next attempt makes a new name
    // with a new time stamp.
    fs::path path = errorPath;
    if (path.empty()) {
      fs::create_directories(dir, ec);
      char stamp[32];
      const std::time_t now = std::time(nullptr);
      // UTC with fixed-width fields, so sorting by name in PruneErrorReplays is sorting by time.
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
      path = dir / ("error-" + std::string(stamp) + "-" + std::to_string(getpid()) + ".hbreplay");
    }
    std::string error;
    if (Write(path, error)) {
      if (errorPath.empty()) {
        errorPath = path.string();
        PruneErrorReplays(dir);
        engine::Log::Info("replay of this session written to " + errorPath);
      }
    } else {
      // A warning, not an error: it must not ask for another replay.
      engine::Log::Warning("the replay of this session could not be saved: " + error);
    }
  }

  // Builds the whole text in memory and then writes it in one go. The end hash comes from the live
  // scene, so call this only while the scene is as the last recorded frame left it. Events that
  // have arrived since that frame started belong to no frame yet and are not written.
  bool Write(const fs::path& path, std::string& error) {
    Json head;
    head["hushbox_replay"] = kFormat;
    head["build"] = BuildId();
    head["content"] = ContentId();
    head["seed"] = engine.options().seed;
    head["level"] = level;
    head["minigame"] = minigame;
    head["monster"] = monster;
    head["look_lock"] = lookLock;
    head["screen"] = {screen.x, screen.y};
    head["hash_every"] = kHashEvery;
    head["files"] = files;
    std::string text = head.dump() + "\n";
    size_t nextHash = 0;
    // The frames recorded so far; the one in progress has no hash after it yet.
    for (size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      // A float widens to the JSON library's double without loss and is printed with enough digits
      // to read back the same, so playback gets the exact time step.
      Json line = Json::array({f.dt});
      if (f.count) {
        Json evs = Json::array();
        for (uint32_t k = 0; k < f.count; ++k) {
          const engine::RawInputEvent& e = events[f.first + k];
          evs.push_back({static_cast<int>(e.kind), e.code, e.down, e.id, e.x, e.y});
        }
        line.push_back(std::move(evs));
      }
      text += line.dump() + "\n";
      // A hash line follows the frame it was taken after: at i = 29 the 30th frame line is out,
      // and the line for frame 30 comes next. Load relies on this position.
      for (; nextHash < hashes.size() && hashes[nextHash].first == static_cast<int>(i + 1); ++nextHash) {
        text +=
            Json({{"frame", hashes[nextHash].first}, {"hash", Hex(hashes[nextHash].second)}}).dump() + "\n";
      }
    }
    text += Json({{"end", frames.size()}, {"hash", Hex(StateHash(engine))}}).dump() + "\n";
    return WriteAtomically(path, text, error);
  }
};

SessionRecorder::SessionRecorder(engine::Engine& engine, engine::Input& input, const CommandLine& options,
                                 const std::string& dataDir)
    : impl_(std::make_unique<Impl>(engine, input)) {
  impl_->level = options.level;
  impl_->minigame = options.minigame;
  impl_->monster = options.monster;
  impl_->lookLock = options.lookLock;
  impl_->dataDir = dataDir;
  // Read now, before the game can change them, so that playback starts from the files this session
  // started with.
  impl_->files = SettingsFiles(dataDir);
  impl_->screen = input.screenSize();
  impl_->frames.reserve(1u << 14);
  impl_->events.reserve(1u << 12);
  // The input and the log listener below both keep a plain pointer to Impl. It lives on the heap
  // at a fixed address, and the destructor must undo both registrations.
  input.SetTap(impl_.get());
  Impl* self = impl_.get();
  impl_->listener = engine::Log::AddListener([self](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) self->errors.fetch_add(1, std::memory_order_relaxed);
  });
}

SessionRecorder::~SessionRecorder() {
  // Goes first, so that no later log call can reach an Impl that is being destroyed.
  engine::Log::RemoveListener(impl_->listener);
  // Errors since the last write reach the file before the session ends. A destructor must not
  // throw: a replay that cannot be written is only a lost diagnostic.
  try {
    // The frame interval is not applied here, as there will be no later frame to write at.
    if (const int seen = impl_->errors.load(); seen != impl_->errorsWritten) impl_->WriteErrorReplay(seen);
  } catch (...) {
    std::fputs("error replay: could not be written at the end of the session\n", stderr);
  }
  // Another tap may have been set since; it is left in place.
  if (impl_->input.tap() == impl_.get()) impl_->input.SetTap(nullptr);
}

bool SessionRecorder::Save(const std::string& path, std::string& error) { return impl_->Write(path, error); }

const std::string& SessionRecorder::errorReplay() const { return impl_->errorPath; }

// ---- playing back -------------------------------------------------------------------------

namespace {

// What Load fills and Feeder plays. After a refusal it may be half filled and must not be used.
struct Loaded {
  uint64_t seed = 0;
  int level = 0;
  std::string minigame, monster;
  bool lookLock = false;
  glm::ivec2 screen{0};
  std::map<std::string, std::string> files;
  std::vector<Frame> frames;
  std::vector<engine::RawInputEvent> events;
  std::vector<std::pair<int, uint64_t>> hashes;
  uint64_t endHash = 0;
};

// Reads and checks the whole file first: a damaged replay is refused before anything plays.
std::string Load(const std::string& path, Loaded& r) {
  // An empty return text means success; anything else is the one-line reason for refusing.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return "replay " + path + " is not a readable file";
  if (fs::file_size(path, ec) > kReplayCap) return "replay " + path + " is over 256 MiB";
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int n = 0;
  // Captures n by reference, so each message names the line being read at that moment.
  auto damaged = [&](const std::string& why) {
    return "replay " + path + " is damaged at line " + std::to_string(n) + ": " + why;
  };
  if (!std::getline(in, line)) return "replay " + path + " is empty";
  ++n;
  // With exceptions off, bad JSON gives a discarded value that is neither object nor array, so the
  // type tests here and in the loop below also catch syntax errors.
  Json head = Json::parse(line, nullptr, false);
  if (!head.is_object() || !head.contains("hushbox_replay"))
    return "replay " + path + " is not a Hushbox replay";
  if (head["hushbox_replay"] != kFormat)
    return damaged("replay format " + head["hushbox_replay"].dump() + " is not 1");
  if (!head.contains("build") || !head["build"].is_string() || !head.contains("content") ||
      !head["content"].is_string() || !head.contains("seed") || !head["seed"].is_number_unsigned() ||
      !head.contains("level") || !head["level"].is_number_integer() || !head.contains("screen") ||
      !head["screen"].is_array() || head["screen"].size() != 2 || !head.contains("files") ||
      !head["files"].is_object())
    return damaged("the header lacks the build, content, seed, level, screen or files");
  const std::string build = head["build"].get<std::string>(), content = head["content"].get<std::string>();
  // State hashes match bit for bit only if the same code runs on the same content, so another
  // build or other content is refused up front instead of being reported as a parted run.
  if (build != BuildId())
    return "replay " + path + " was recorded by another build (" + build + "); this is " + BuildId();
  if (content != ContentId())
    return "replay " + path + " was recorded with other content (" + content + "); this content is " +
           ContentId();
  r.seed = head["seed"].get<uint64_t>();
  r.level = head["level"].get<int>();
  for (const char* key : {"minigame", "monster"}) {
    if (head.contains(key) && !head[key].is_string())
      return damaged(std::string("the ") + key + " option is not text");
  }
  r.minigame = head.value("minigame", std::string());
  r.monster = head.value("monster", std::string());
  if (head.contains("look_lock") && !head["look_lock"].is_boolean())
    return damaged("the look_lock option is not true or false");
  r.lookLock = head.value("look_lock", false);
  if (!head["screen"][0].is_number_integer() || !head["screen"][1].is_number_integer())
    return damaged("the screen size is not two whole numbers");
  r.screen = {head["screen"][0].get<int>(), head["screen"][1].get<int>()};
  for (const auto& [name, text] : head["files"].items()) {
    // PlayReplay joins these names to its scratch folder. Without a slash or a leading dot, which
    // also bars "..", each file lands directly in that folder.
    if (!text.is_string() || name.empty() || name.find('/') != std::string::npos || name[0] == '.')
      return damaged("a carried file has a bad name or body");
    r.files[name] = text.get<std::string>();
  }
  bool ended = false;
  while (std::getline(in, line)) {
    ++n;
    if (ended) return damaged("lines after the end");
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("end")) {
      // The count must equal the frames read, so a lost or repeated frame line is noticed. A
      // missing hash reads as null here, which ParseHex refuses.
      if (!j["end"].is_number_unsigned() || j["end"].get<size_t>() != r.frames.size() ||
          !ParseHex(j["hash"], r.endHash))
        return damaged("the end line does not match the frames");
      ended = true;
      continue;
    }
    if (j.is_object()) {
      uint64_t h = 0;
      // The line must stand right after the frame it names: {"frame": 30} is accepted only when
      // exactly 30 frames have been read.
      if (!j.contains("frame") || !j["frame"].is_number_unsigned() ||
          j["frame"].get<size_t>() != r.frames.size() || !j.contains("hash") || !ParseHex(j["hash"], h))
        return damaged("a bad hash line");
      r.hashes.emplace_back(static_cast<int>(r.frames.size()), h);
      continue;
    }
    if (!j.is_array() || j.empty() || j.size() > 2 || !j[0].is_number()) return damaged("not a frame");
    Frame f;
    f.dt = j[0].get<float>();
    f.first = static_cast<uint32_t>(r.events.size());
    // Written as a negated range so that a value for which both comparisons are false would be
    // refused as well.
    if (!(f.dt >= 0.0f && f.dt <= 1.0f)) return damaged("a frame's time step is outside 0 to 1 s");
    if (j.size() == 2) {
      if (!j[1].is_array()) return damaged("a frame's events are not a list");
      for (const Json& e : j[1]) {
        if (!e.is_array() || e.size() != 6 || !e[0].is_number_integer() || !e[1].is_number_integer() ||
            !e[2].is_boolean() || !e[3].is_number_integer() || !e[4].is_number() || !e[5].is_number())
          return damaged("an event is not [kind, code, down, id, x, y]");
        const int kind = e[0].get<int>(), code = e[1].get<int>();
        // ScreenSize serves as the highest kind, so a kind added after it would be refused until
        // this test changes. The code limit matches the uint8_t it is cast to.
        if (kind < 0 || kind > static_cast<int>(engine::RawInputEvent::Kind::ScreenSize) || code < 0 ||
            code > 255)
          return damaged("an event of unknown kind or code");
        engine::RawInputEvent ev;
        ev.kind = static_cast<engine::RawInputEvent::Kind>(kind);
        ev.code = static_cast<uint8_t>(code);
        ev.down = e[2].get<bool>();
        ev.id = e[3].get<int>();
        ev.x = e[4].get<float>();
        ev.y = e[5].get<float>();
        r.events.push_back(ev);
      }
    }
    // The slice began at the list's size before this frame, so the growth is the count, and 0 for
    // a line with only a time step.
    f.count = static_cast<uint32_t>(r.events.size()) - f.first;
    r.frames.push_back(f);
  }
  if (!ended)
    return "replay " + path + " is truncated: it stops after " + std::to_string(r.frames.size()) +
           " frames without its end line";
  return {};
}

// Feeds each frame its recorded events, and checks the state hashes at the point of the frame
// where the recorder took them.
struct Feeder : engine::InputTap {
  // Kept by reference: the Loaded must outlive the feeder.
  const Loaded& r;
  engine::Engine& engine;
  // Frames started so far, and so also the index of the next one to feed.
  size_t frame = 0;
  size_t nextHash = 0;
  // 0 doubles as "not parted"; the recorder takes its first hash after frame 30, so its own hashes
  // never need 0.
  int partedAt = 0;  // frames played when a hash first differed
  uint64_t partedHash = 0, expected = 0;
  Feeder(const Loaded& l, engine::Engine& e) : r(l), engine(e) {}
  void OnRawEvent(const engine::RawInputEvent&) override {}
  void OnFrameStart(engine::Input& input) override {
    if (frame >= r.frames.size()) return;
    // Compared before this frame's events go in, as the recorder hashes before it stores the
    // frame. A hash after the very last frame is not reached here, since no further frame starts;
    // the end hash covers it.
    if (!partedAt && nextHash < r.hashes.size() && r.hashes[nextHash].first == static_cast<int>(frame)) {
      const uint64_t h = StateHash(engine);
      if (h != r.hashes[nextHash].second) {
        partedAt = static_cast<int>(frame);
        partedHash = h;
        expected = r.hashes[nextHash].second;
      }
      ++nextHash;
    }
    const Frame& f = r.frames[frame++];
    for (uint32_t k = 0; k < f.count; ++k) input.Feed(r.events[f.first + k]);
  }
};

}  // namespace

// Load, scratch folder, host, options, then frame by frame to the end or the first differing hash.
// A refused file returns 2 before any host exists; a scratch folder that cannot be made returns 1.
ReplayOutcome PlayReplay(const std::string& path, const ApplySessionOptions& applyOptions) {
  ReplayOutcome out;
  Loaded r;
  if (std::string error = Load(path, r); !error.empty()) {
    out.exitCode = 2;
    out.message = error;
    return out;
  }
  // The session's settings files in a scratch data folder of its own.
  char tmpl[] = "/tmp/hushbox-replay-XXXXXX";
  // mkdtemp fills in the X's in place, so tmpl has to be a writable array, and base points into
  // it.
  const char* base = mkdtemp(tmpl);
  if (!base) {
    out.exitCode = 1;
    out.message = std::string("cannot make a scratch folder in /tmp: ") + std::strerror(errno);
    return out;
  }
  const fs::path scratch(base);
  for (const auto& [name, text] : r.files) {
    std::ofstream(scratch / name, std::ios::binary) << text;
  }
  {
    HostOptions o;
    o.headless = true;
    o.seed = r.seed;
    o.dataDir = scratch.string();
    // At least one pixel each way, whatever size the header holds.
    o.width = std::max(1, r.screen.x);
    o.height = std::max(1, r.screen.y);
    GameHost host(o);
    engine::Engine& engine = host.engine();
    host.Boot();
    CommandLine options;
    options.headless = true;
    options.level = r.level;
    options.minigame = r.minigame;
    options.monster = r.monster;
    options.lookLock = r.lookLock;
    // Without a callback only a level above 0 is applied; minigame, monster and look lock then
    // have no effect.
    if (applyOptions) {
      applyOptions(host, options);
    } else if (r.level > 0) {
      if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(r.level);
    }
    Feeder feeder(r, engine);
    // Attached before the first Frame call below, so that frame 0 already gets its events.
    host.input().SetTap(&feeder);
    // Feeder only notes a mismatch, so the frame that finds it still runs to its end and the loop
    // stops after it. A bad hash for frame 60 is found as the 61st starts, and 60 is what gets
    // reported.
    for (size_t i = 0; i < r.frames.size() && !feeder.partedAt; ++i) engine.Frame(r.frames[i].dt);
    if (feeder.partedAt) {
      out.exitCode = 1;
      out.frames = feeder.partedAt;
      out.message = "replay " + path + " parted from the recording after frame " +
                    std::to_string(feeder.partedAt) + " (state " + Hex(feeder.partedHash) + ", recorded " +
                    Hex(feeder.expected) + ")";
      host.input().SetTap(nullptr);
      std::error_code ec;
      fs::remove_all(scratch, ec);
      return out;
    }
    out.frames = static_cast<int>(r.frames.size());
    out.finalHash = StateHash(engine);
    // The feeder is declared after the host and so is destroyed first; the input must not keep a
    // pointer to it.
    host.input().SetTap(nullptr);
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  // Covers the frames after the last periodic hash: in a run of 100 these stand at 30, 60 and 90,
  // so a change in the final ten shows only here.
  if (out.finalHash != r.endHash) {
    out.exitCode = 1;
    out.message = "replay " + path + " ended in another state (" + Hex(out.finalHash) + ", recorded " +
                  Hex(r.endHash) + ")";
  } else {
    out.message = "replay " + path + ": " + std::to_string(out.frames) + " frames, same state (" +
                  Hex(out.finalHash) + ")";
  }
  return out;
}

}  // namespace game
