// Remote configuration: worker-thread fetch, locked hand-over, main-thread apply, growing retry pause.
#include "src/services/RemoteConfigManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "src/core/Constant.h"
#include "src/services/LocalRemoteConfigService.h"

namespace {
// A relative name lives in the data directory; without one there is no file to read (never the
// current directory, which belongs to whoever started the game).
std::string ResolveRemoteFile(const std::string& name, const std::string& dataDirectory) {
  // An absolute name is used as it is and ignores the data directory. A relative one is joined to
  // it: "remote.json" in "/data" gives "/data/remote.json". The empty result is a path that
  // LocalRemoteConfigService treats as a missing file, so the fetch succeeds without values.
  std::filesystem::path p(name);
  if (p.is_absolute()) return p.string();
  if (dataDirectory.empty()) return {};
  return (std::filesystem::path(dataDirectory) / p).string();
}
}  // namespace

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here
// even if OnDestroy never ran.
RemoteConfigManager::~RemoteConfigManager() { JoinWorker(); }

void RemoteConfigManager::SetService(std::unique_ptr<IRemoteConfigService> service) {
  // The worker uses the service through the member pointer, so it must have finished before the
  // old service is destroyed.
  JoinWorker();
  remoteConfigInstance_ = std::move(service);
}

void RemoteConfigManager::Start() {
  // Settings and a service given beforehand win over the defaults; the shared settings are not
  // even loaded when SetSettings was called.
  if (!settingsChosen_) settings_ = ServiceSettings::Shared();
  if (!remoteConfigInstance_) {
    remoteConfigInstance_ = std::make_unique<LocalRemoteConfigService>(
        ResolveRemoteFile(settings_.remoteConfigFile, engine().dataDirectory()));
  }
  FetchDataAsync();
}

void RemoteConfigManager::OnDestroy() {
  // The timer goes first, so a pending retry cannot start a new worker after the join. The join
  // then keeps the running worker from using a destroyed object.
  engine().timers().CancelTarget(this);
  JoinWorker();
}

void RemoteConfigManager::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void RemoteConfigManager::FetchDataAsync() {
  // Also reached from the retry timer. Only the main thread touches applied_ and fetchInFlight_,
  // so they need no lock. The flag is cleared in Update and not by the worker, which keeps a
  // second fetch out until the first result has been taken.
  if (applied_ || fetchInFlight_ || !remoteConfigInstance_) return;
  engine::Log::Info("Fetching data...");
  JoinWorker();  // the previous worker has handed over already; this only reclaims it
  fetchInFlight_ = true;
  worker_ = std::thread([this] { RunFetch(); });
}

void RemoteConfigManager::RunFetch() {
  RemoteFetchResult task;
  // An exception leaving a thread function would end the program. It becomes a failed result
  // instead, so it reaches Update as an ordinary retry.
  try {
    task = remoteConfigInstance_->Fetch();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Remote configuration fetch threw: ") + e.what());
    task = {FetchTaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, {}};
  }
  FetchComplete(task);
}

// The outcome only chooses a log line; the status decides what is handed over. A result that pairs
// Completed with Pending, for instance, logs a completed fetch and still leads to a retry.
void RemoteConfigManager::FetchComplete(const RemoteFetchResult& task) {
  switch (task.outcome) {
    case FetchTaskOutcome::Canceled:
      engine::Log::Info("Fetch canceled.");
      break;
    case FetchTaskOutcome::Faulted:
      engine::Log::Info("Fetch encountered an error.");
      break;
    case FetchTaskOutcome::Completed:
      engine::Log::Info("Fetch completed successfully!");
      break;
  }
  Handover h;
  switch (task.status) {
    case LastFetchStatus::Success:
      try {
        // Activation has to come before the getters, which read active values. Everything is read
        // here on the worker and copied into the handover, so the main thread never calls the
        // service while applying.
        remoteConfigInstance_->Activate();
        h.ingameInter = remoteConfigInstance_->GetBoolean(kIngameInter);
        h.cappingInter = remoteConfigInstance_->GetLong(kCappingInter);
        h.lastFetchTime = remoteConfigInstance_->LastFetchTime();
        h.kind = Handover::Kind::Apply;
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Remote configuration activation threw: ") + e.what());
        // Values read before the exception may still be in h, but a retry ignores them.
        h.kind = Handover::Kind::Retry;
      }
      break;
    case LastFetchStatus::Failure:
      if (task.reason == FetchFailureReason::Throttled) {
        engine::Log::Info("Fetch throttled until " + task.throttledUntil);
      } else if (task.reason == FetchFailureReason::Error) {
        engine::Log::Info("Fetch failed for unknown reason");
      }
      h.kind = Handover::Kind::Retry;
      break;
    case LastFetchStatus::Pending:
      engine::Log::Info("Latest Fetch call still pending.");
      h.kind = Handover::Kind::Retry;
      break;
  }
  Post(std::move(h));
}

void RemoteConfigManager::Post(Handover handover) {
  std::lock_guard<std::mutex> lock(slotMutex_);
  slot_ = std::move(handover);
  // The flag is raised after the slot is filled. The release store pairs with the acquire load in
  // Update, and the mutex guards the slot itself.
  slotFull_.store(true, std::memory_order_release);
}

void RemoteConfigManager::Update() {
  // Most frames end here, at the cost of one atomic load and no lock.
  if (!slotFull_.load(std::memory_order_acquire)) return;
  Handover h;
  {
    std::lock_guard<std::mutex> lock(slotMutex_);
    h = std::move(slot_);
    // A moved-from optional still counts as holding a value, so the slot is reset explicitly to an
    // empty handover of kind None.
    slot_ = {};
    slotFull_.store(false, std::memory_order_relaxed);
  }
  // Posting is the worker's last step, so this join waits only for the thread to end. It runs
  // outside the lock, which the worker may still be releasing.
  JoinWorker();
  fetchInFlight_ = false;
  if (h.kind == Handover::Kind::Apply) {
    Apply(h);
  } else if (h.kind == Handover::Kind::Retry) {
    ScheduleRetry();
  }
}

void RemoteConfigManager::ScheduleRetry() {
  // Retrying at once would spin a core and flood the service while there is no network.
  const float pause = retrySeconds_;
  // The current pause is saved before doubling, so the waits run 1, 2, 4, 8, 16, 32 and then 60
  // seconds, since 64 is capped.
  retrySeconds_ = std::min(retrySeconds_ * 2.0f, kLongestRetrySeconds);
  engine::Log::Info("Fetching again in " + std::to_string(static_cast<int>(pause)) + " s");
  // Passing this as the target is what lets OnDestroy cancel the retry; the callback would
  // otherwise hold a dangling pointer.
  engine().timers().Delay(
      pause, [this] { FetchDataAsync(); }, engine::Clock::Real, this);
}

void RemoteConfigManager::Apply(const Handover& values) {
  if (applied_) return;
  // Set even when neither key is defined: a successful fetch without values also ends fetching for
  // this run.
  applied_ = true;
  engine::Log::Info("Remote data loaded and ready (last fetch time " + values.lastFetchTime + ").");
  // A key the configuration does not define keeps the game's own value.
  if (values.ingameInter) Constant::isAllowToSpamAds = *values.ingameInter;
  // The applied values are news, not faults: at error level they would fill every log with
  // errors and set off the error replay on every start.
  engine::Log::Info(std::string("is allowed to spam Ads: ") +
                    (Constant::isAllowToSpamAds ? "True" : "False"));
  if (values.cappingInter) {
    // Both ends are allowed: 0 and 86400 are applied, while -1 and 86401 are reported and the
    // current gap stays.
    if (*values.cappingInter >= 0 && *values.cappingInter <= kLongestGapSeconds) {
      Constant::gapTimeInter = *values.cappingInter;
    } else {
      engine::Log::Warning("Remote configuration: \"" + kCappingInter +
                           "\" = " + std::to_string(*values.cappingInter) + " is outside [0, " +
                           std::to_string(kLongestGapSeconds) + "] seconds; keeping " +
                           std::to_string(Constant::gapTimeInter));
    }
  }
  engine::Log::Info("play time to show inter: " + std::to_string(Constant::gapTimeInter));
}
