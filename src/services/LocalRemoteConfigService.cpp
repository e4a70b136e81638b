// Local remote configuration: parses the file on each fetch; problems are warnings, never crashes.
#include "src/services/LocalRemoteConfigService.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

// Serves configuration values from a local JSON file in two stages. Fetch parses the file into
// fetched_, Activate copies that map to active_, and the getters read only active_, so new values
// stay invisible until Activate runs. Both maps hold each value as JSON text, which a getter
// parses again to judge its type. A failed fetch leaves both maps and the last fetch time
// untouched.
std::string UtcNow() {
  const std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return std::string(buf, n);
}

// A default RemoteFetchResult means success, which is why Fetch returns {} when it worked. A
// failure has to set both the outcome and the status.
RemoteFetchResult Failed() {
  RemoteFetchResult r;
  r.outcome = FetchTaskOutcome::Faulted;
  r.status = LastFetchStatus::Failure;
  r.reason = FetchFailureReason::Error;
  return r;
}

}  // namespace

void LocalRemoteConfigService::Warn(const std::string& problem) {
  // Retries meet the same problem again and again: say it once, until it changes.
  if (problem == lastProblem_) return;
  lastProblem_ = problem;
  engine::Log::Warning("Remote configuration: " + problem + "; the current values stay");
}

RemoteFetchResult LocalRemoteConfigService::Fetch() {
  std::string text, error;
  // An empty path is never handed to the file reader; it takes the same branch as a missing file.
  switch (path_.empty() ? engine::ReadStatus::Missing
                        : engine::ReadRegularFile(path_, engine::FileLimits::kRemoteConfig,
                                                  "remote configuration file", text, error)) {
    case engine::ReadStatus::Missing:
      // No local file is a configuration without values, not a failure to retry.
      if (!saidMissing_)
        engine::Log::Info(path_.empty()
                              ? std::string("Remote configuration: no data directory; no remote values")
                              : "Remote configuration: no file \"" + path_ + "\"; no remote values");
      saidMissing_ = true;
      // Emptying the map means the next Activate also drops values that an earlier fetch had
      // found.
      fetched_.clear();
      lastFetchTime_ = UtcNow();
      // Forgetting the problem after a good fetch lets the same one be reported again if it comes
      // back.
      lastProblem_.clear();
      return {};
    case engine::ReadStatus::Refused:
      Warn(error);
      return Failed();
    case engine::ReadStatus::Ok:
      break;
  }
  // The depth is checked on the raw text, before a tree is built; dump() below recurses once per
  // nesting level.
  if (!engine::JsonDepthWithin(text)) {
    Warn("\"" + path_ + "\" is nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
    return Failed();
  }
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    Warn("\"" + path_ + "\" is not a JSON object");
    return Failed();
  }
  // Old values go only after every check has passed.
  fetched_.clear();
  // dump keeps the type visible in the text: the number 30 is stored as 30, the string "30" with
  // its quotes.
  for (auto it = root.begin(); it != root.end(); ++it) fetched_[it.key()] = it.value().dump();
  lastFetchTime_ = UtcNow();
  lastProblem_.clear();
  return {};
}

void LocalRemoteConfigService::Activate() { active_ = fetched_; }

std::optional<bool> LocalRemoteConfigService::GetBoolean(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  const nlohmann::json v = nlohmann::json::parse(it->second, nullptr, false);
  // Numbers do not count as booleans: 1 falls through to the warning and gives nullopt.
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) {
    if (v.get<std::string>() == "true") return true;
    if (v.get<std::string>() == "false") return false;
  }
  engine::Log::Warning("Remote configuration: \"" + key + "\" is not a boolean (" + it->second + ")");
  return std::nullopt;
}

std::optional<int64_t> LocalRemoteConfigService::GetLong(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  const nlohmann::json v = nlohmann::json::parse(it->second, nullptr, false);
  // A number written with a fraction, such as 30.0, is not an integer here and ends in the
  // warning.
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    int64_t out = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole string must be used up: "30" gives 30, while "30s" stops at the s and is refused.
    // Text that is empty, starts with a space or overflows int64_t is refused too.
    if (res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty()) return out;
  }
  engine::Log::Warning("Remote configuration: \"" + key + "\" is not a whole number (" + it->second + ")");
  return std::nullopt;
}
