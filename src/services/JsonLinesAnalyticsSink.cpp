// Writes analytics events as JSON lines; an unwritable file is reported once and events are dropped.
#include "src/services/JsonLinesAnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// Turns each logged event into one line of JSON text and appends it to a file that is opened only
// when the first event arrives. LogEvent carries the whole path: check the state, open the file if
// needed, build the object, write and flush. An error on that path goes through Fail, which sets a
// flag that nothing here resets, so a sink that has failed stays silent for the rest of its life.
std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
  return std::string(buf, n) + millis;
}

}  // namespace

// Owns the stream, so dropping the unique_ptr closes it. The type is complete only in this source
// file, which is why the constructor and destructor are defined here and not in the header.
struct JsonLinesAnalyticsSink::File {
  std::FILE* fp = nullptr;
  ~File() {
    if (fp) std::fclose(fp);
  }
};

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path) : path_(std::move(path)) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() = default;

std::string JsonLinesAnalyticsSink::PathIn(const std::string& dataDirectory, const char* fileName) {
  if (dataDirectory.empty()) return {};
  return (std::filesystem::path(dataDirectory) / fileName).string();
}

// May run before a file was ever opened; resetting an empty pointer does nothing.
void JsonLinesAnalyticsSink::Fail(const std::string& why) {
  failed_ = true;
  file_.reset();
  engine::Log::Warning("Analytics file \"" + path_ + "\" " + why + "; events are dropped from now on");
}

void JsonLinesAnalyticsSink::LogEvent(std::string_view name,
                                      const std::vector<AnalyticsParameter>& parameters) {
  if (failed_ || path_.empty()) return;
  if (!file_) {
    std::error_code ec;
    if (std::filesystem::is_directory(path_, ec)) return Fail("is a directory");
    auto f = std::make_unique<File>();
    // Never through a link (a planted one would append outside the data directory), and only to
    // a regular file (a FIFO would block the game).
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    // fstat looks at the descriptor already opened, not at the path again, so the file checked is
    // the file written. O_NONBLOCK makes opening a FIFO without a reader fail at once; one with a
    // reader is turned away by S_ISREG.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) ::close(fd);
      return Fail("cannot be opened for appending (it must be a regular file, not a link)");
    }
    // From here the stream owns the descriptor, and File's destructor closes both.
    f->fp = ::fdopen(fd, "ab");
    if (!f->fp) {
      ::close(fd);
      return Fail("cannot be opened for appending");
    }
    file_ = std::move(f);
  }
  // Starting from an object makes an event without parameters print {} and not null. A repeated
  // name keeps its first position but takes the last value.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) {
    if (const auto* s = std::get_if<std::string>(&p.value)) {
      params[p.name] = *s;
    } else {
      params[p.name] = std::get<double>(p.value);
    }
  }
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["event"] = std::string(name);
  line["params"] = std::move(params);
  // Names are the game's own, but a bad byte must not throw out of logging.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  // dump escapes line breaks inside strings, so the newline added above is the only one in the
  // text and one event stays one line.
  if (std::fwrite(text.data(), 1, text.size(), file_->fp) != text.size() || std::fflush(file_->fp) != 0) {
    Fail("cannot be written");
  }
}
