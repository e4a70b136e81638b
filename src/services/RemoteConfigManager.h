// Fetches the remote configuration on a worker thread and applies its two ad values on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "src/core/MonoSingleton.h"
#include "src/services/IRemoteConfigService.h"
#include "src/services/ServiceSettings.h"

/// At start-up fetches "ingame_inter" and "capping_inter" into Constant::isAllowToSpamAds and
/// Constant::gapTimeInter. The fetch and its judgement run on a worker thread, which only logs
/// and hands its result over through a locked slot; Update (main thread) takes it, applies the
/// values at most once per run, or schedules the next fetch. A failed or pending fetch is
/// retried after a pause on real time that doubles from 1 s up to 60 s.
class RemoteConfigManager : public MonoSingleton<RemoteConfigManager> {
 public:
  static inline const std::string kIngameInter = "ingame_inter";
  static inline const std::string kCappingInter = "capping_inter";
  static constexpr float kFirstRetrySeconds = 1.0f;
  static constexpr float kLongestRetrySeconds = 60.0f;
  /// A block period between interstitials longer than a day is a typo, not a setting.
  static constexpr int64_t kLongestGapSeconds = 86400;

  ~RemoteConfigManager() override;

  /// Starts a fetch on the worker thread (none while one runs or once values are applied).
  void FetchDataAsync();

  /// Seams, set before the first frame: the service (default: the local file named in the
  /// settings, in the data directory) and the settings (default: ServiceSettings::Shared()).
  void SetService(std::unique_ptr<IRemoteConfigService> service);
  void SetSettings(const ServiceSettings& settings) {
    settings_ = settings;
    settingsChosen_ = true;
  }
  IRemoteConfigService* remoteConfigInstance() const { return remoteConfigInstance_.get(); }

  bool applied() const { return applied_; }
  bool fetchInFlight() const { return fetchInFlight_; }
  /// The pause before the next retry, should the running fetch fail.
  float nextRetrySeconds() const { return retrySeconds_; }
  /// Waits until the running fetch has handed over its result (tests, shutdown).
  void JoinWorker();

  const char* typeName() const override { return "RemoteConfigManager"; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Handover {
    enum class Kind { None, Apply, Retry } kind = Kind::None;
    std::optional<bool> ingameInter;
    std::optional<int64_t> cappingInter;
    std::string lastFetchTime;
  };
  void RunFetch();                                    // worker thread
  void FetchComplete(const RemoteFetchResult& task);  // worker thread
  void Post(Handover handover);                       // worker thread
  void Apply(const Handover& values);                 // main thread
  void ScheduleRetry();                               // main thread

  ServiceSettings settings_;
  bool settingsChosen_ = false;
  std::unique_ptr<IRemoteConfigService> remoteConfigInstance_;
  std::thread worker_;
  std::mutex slotMutex_;
  Handover slot_;
  std::atomic<bool> slotFull_{false};
  bool fetchInFlight_ = false;
  bool applied_ = false;
  float retrySeconds_ = kFirstRetrySeconds;
};
