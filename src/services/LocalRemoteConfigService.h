// The local remote configuration: a JSON object of keys read from a file on each fetch.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "src/services/IRemoteConfigService.h"

/// Reads `path` on every fetch, like a server with no cache. A missing file is a successful fetch
/// of no values (said once, at info level). An unreadable, oversized, too deeply nested or
/// malformed file is a failed fetch (reason Error) with a warning; the previously active values stay.
/// Values: booleans as JSON true/false (or the strings "true"/"false"), integers as JSON
/// integers (or decimal strings). A key of the wrong type counts as undefined, with a warning.
class LocalRemoteConfigService : public IRemoteConfigService {
 public:
  explicit LocalRemoteConfigService(std::string path) : path_(std::move(path)) {}

  RemoteFetchResult Fetch() override;
  void Activate() override;
  std::optional<bool> GetBoolean(const std::string& key) const override;
  std::optional<int64_t> GetLong(const std::string& key) const override;
  std::string LastFetchTime() const override { return lastFetchTime_; }

  const std::string& path() const { return path_; }

 private:
  void Warn(const std::string& problem);

  std::string path_;
  std::map<std::string, std::string> fetched_;  // key -> JSON text of the value
  std::map<std::string, std::string> active_;
  std::string lastFetchTime_;
  std::string lastProblem_;
  bool saidMissing_ = false;
};
