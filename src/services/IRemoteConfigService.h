// The remote-configuration seam: fetch, judge the last fetch, activate and read typed values.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// How the fetch task itself ended.
enum class FetchTaskOutcome { Completed, Faulted, Canceled };
/// The service's view of the last fetch.
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Throttled, Error };

struct RemoteFetchResult {
  FetchTaskOutcome outcome = FetchTaskOutcome::Completed;
  LastFetchStatus status = LastFetchStatus::Success;
  FetchFailureReason reason = FetchFailureReason::Unknown;
  std::string throttledUntil;  ///< when throttled: the end of the throttling, as text
};

/// A remote-configuration client. Fetch, Activate and the getters run on one worker thread at
/// a time, never concurrently with each other; the service needs no lock of its own.
class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  /// Fetches with a cache lifetime of zero (always from the source); blocks until done.
  virtual RemoteFetchResult Fetch() = 0;
  /// Makes the last fetched values the active ones.
  virtual void Activate() = 0;
  /// An active value; nullopt when the source does not define the key (or not as that type).
  virtual std::optional<bool> GetBoolean(const std::string& key) const = 0;
  virtual std::optional<int64_t> GetLong(const std::string& key) const = 0;
  /// The time of the last successful fetch, as text.
  virtual std::string LastFetchTime() const = 0;
};
