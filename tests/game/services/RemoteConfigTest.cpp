// Remote configuration: worker-thread fetch, main-thread apply once, statuses, bad files, retry pauses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "ServicesTestSupport.h"
#include "src/services/RemoteConfigManager.h"

namespace {

using namespace services_test;

/// A run with a remote-configuration manager reading `remote_config.json` in its data directory,
/// or the given service.
struct World {
  // Without a service the manager reads the file named in the settings. A given service replaces
  // that, and is handed over before the first frame so that the first fetch already uses it.
  explicit World(std::unique_ptr<IRemoteConfigService> service = nullptr) {
    engine.SetTargetFrameRate(30);
    rc = engine.scene().CreateGameObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    ServiceSettings s;
    s.remoteConfigFile = "remote_config.json";
    rc->SetSettings(s);
    if (service) rc->SetService(std::move(service));
  }
  /// One frame, then the end of any fetch it started: the next frame's hand-over is then certain.
  void Frame() {
    engine.Step();
    rc->JoinWorker();
  }
  void FramesUntilApplied(double maxSeconds) {
    // The limit is in engine time, so a long wait costs frames and not real seconds. The loop also
    // ends when nothing was applied, so callers check applied() themselves.
    const double until = engine.time().unscaledTime + maxSeconds;
    while (!rc->applied() && engine.time().unscaledTime < until) Frame();
  }
  // Declared first and so destroyed last, after the engine and the manager that writes these
  // shared values are gone.
  ConstantReset constants;
  DataDir dir;
  engine::Engine engine{dir.Options()};
  RemoteConfigManager* rc = nullptr;
};

TEST(RemoteConfigTest, FetchedOnAWorkerAppliedOnceOnTheMainThread) {
  LogCapture log;
  World w;
  w.dir.Write("remote_config.json", R"({"ingame_inter": true, "capping_inter": 45})");
  w.Frame();  // Start: the fetch runs and hands over on the worker
  // The worker has finished by now, because Frame joins it, yet nothing is applied. The values
  // change only when the main thread picks up the result in the next frame.
  EXPECT_FALSE(w.rc->applied());
  EXPECT_FALSE(Constant::isAllowToSpamAds) << "the worker must not write the shared values";
  EXPECT_EQ(Constant::gapTimeInter, 30);
  w.Frame();
  ASSERT_TRUE(w.rc->applied());
  EXPECT_TRUE(Constant::isAllowToSpamAds);
  EXPECT_EQ(Constant::gapTimeInter, 45);

  const auto main = std::this_thread::get_id();
  const auto fetching = log.Find("Fetching data...");
  const auto completed = log.Find("Fetch completed successfully!");
  const auto spam = log.Find("is allowed to spam Ads: True");
  const auto gap = log.Find("play time to show inter: 45");
  // Each lookup may come back empty, so all four are checked before they are dereferenced.
  ASSERT_TRUE(fetching && completed && spam && gap);
  EXPECT_EQ(fetching->thread, main);
  // The completion message comes from the worker, while the start of the fetch and the applied
  // values are logged on the main thread.
  EXPECT_NE(completed->thread, main);
  EXPECT_EQ(spam->thread, main);
  EXPECT_EQ(spam->level, engine::LogLevel::Info);
  EXPECT_EQ(gap->level, engine::LogLevel::Info);
  // Matched by its beginning, since the fetch time that follows differs from run to run.
  EXPECT_EQ(log.CountContaining("Remote data loaded and ready (last fetch time ", engine::LogLevel::Info), 1);

  // Applied at most once: a changed file is never fetched again in this run.
  w.dir.Write("remote_config.json", R"({"ingame_inter": false, "capping_inter": 5})");
  // 3600 frames at 30 per second are 120 s, twice the longest retry pause of 60 s, so a further
  // fetch would have shown up.
  for (int i = 0; i < 30 * 120; ++i) w.Frame();
  EXPECT_TRUE(Constant::isAllowToSpamAds);
  EXPECT_EQ(Constant::gapTimeInter, 45);
  EXPECT_EQ(log.Count("Fetching data..."), 1);
}

TEST(RemoteConfigTest, FileValuesByType) {
  struct Case {
    const char* file;
    bool spam;
    int64_t gap;
    int warnings;
  };
  // Strings that spell a boolean or a whole number are accepted, but "yes" and 2.5 are not. For
  // the gap, 0 and 86400 are taken and 86401 is refused. The last case is the largest 64-bit
  // integer, which fits the type but not the range.
  const Case cases[] = {
      {R"({"ingame_inter": "true", "capping_inter": "15"})", true, 15, 0},
      {R"({"ingame_inter": false, "capping_inter": 0})", false, 0, 0},
      {R"({})", false, 30, 0},  // undefined keys keep the game's values
      {R"({"ingame_inter": "yes", "capping_inter": 2.5})", false, 30, 2},
      {R"({"capping_inter": -100})", false, 30, 1},
      {R"({"capping_inter": 86401})", false, 30, 1},
      {R"({"capping_inter": 86400})", false, 86400, 0},
      {R"({"capping_inter": 9223372036854775807})", false, 30, 1},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // A new world for each case starts again from false and 30, so no case sees the values of the
    // one before.
    World w;
    w.dir.Write("remote_config.json", c.file);
    w.FramesUntilApplied(1.0);
    ASSERT_TRUE(w.rc->applied()) << c.file;
    EXPECT_EQ(Constant::isAllowToSpamAds, c.spam) << c.file;
    EXPECT_EQ(Constant::gapTimeInter, c.gap) << c.file;
    // A bad value costs one warning and leaves its own default in place. The fetch itself still
    // counts as applied, so it is not retried.
    EXPECT_EQ(log.CountContaining("Remote configuration:", engine::LogLevel::Warning), c.warnings) << c.file;
  }
}

TEST(RemoteConfigTest, MissingOrMalformedFileKeepsDefaultsAndRetriesWithAGrowingPause) {
  const double frame = 1.0 / 30.0;
  // The pause doubles from 1 s to 32 s and then stays at 60 s, where another doubling would give
  // 64.
  const std::vector<double> pauses = {1, 2, 4, 8, 16, 32, 60, 60};
  const std::string deep = std::string(70000, '[') + std::string(70000, ']');
  // Only the first text is broken JSON. The others are an array in place of an object, arrays
  // nested 70000 deep, and a string of 300 KiB. All four must end as a failed fetch.
  for (const std::string& file :
       {std::string("{\"ingame_inter\": tru"), std::string("[1, 2]"), "{\"a\": " + deep + "}",
        "{\"a\": \"" + std::string(300 << 10, 'x') + "\"}"}) {
    LogCapture log;
    World w;
    w.dir.Write("remote_config.json", file);
    std::vector<double> starts;
    int seen = 0;
    // Collects nine starts, the first fetch and eight retries. The pauses add up to 183 s, so the
    // 400 s limit only matters when retries stop coming.
    while (starts.size() <= pauses.size() && w.engine.time().unscaledTime < 400) {
      w.Frame();
      // A rise in the count of this message marks the frame in which a new fetch began.
      if (const int n = log.Count("Fetching data..."); n > seen) {
        seen = n;
        starts.push_back(w.engine.time().unscaledTime);
      }
    }
    ASSERT_EQ(starts.size(), pauses.size() + 1) << file.substr(0, 40);
    // Each pause starts on the frame after the failed fetch handed over.
    for (size_t i = 0; i < pauses.size(); ++i)
      EXPECT_NEAR(starts[i + 1] - starts[i], pauses[i] + frame, 1.5 * frame)
          << file.substr(0, 40) << " retry " << i;
    // The file is read nine times but complained about once. The two error messages below do
    // repeat with each fetch.
    EXPECT_EQ(log.CountContaining("Remote configuration:", engine::LogLevel::Warning), 1)
        << file.substr(0, 40);
    EXPECT_EQ(log.Count("Fetch encountered an error."), static_cast<int>(starts.size()));
    EXPECT_EQ(log.Count("Fetch failed for unknown reason"), static_cast<int>(starts.size()));
    EXPECT_FALSE(w.rc->applied());
    EXPECT_FALSE(Constant::isAllowToSpamAds);
    EXPECT_EQ(Constant::gapTimeInter, 30);

    w.dir.Write("remote_config.json", R"({"capping_inter": 20})");  // the network comes back
    // The ninth fetch has just failed and the pause is at its 60 s limit, so 61 s is enough to
    // reach the next one.
    w.FramesUntilApplied(61);
    EXPECT_TRUE(w.rc->applied());
    EXPECT_EQ(Constant::gapTimeInter, 20);
  }
}

TEST(RemoteConfigTest, NoLocalFileIsNoRemoteValuesSaidOnceAndNotRetried) {
  LogCapture log;
  World w;
  w.FramesUntilApplied(1.0);
  ASSERT_TRUE(w.rc->applied());
  // 6000 frames are 200 s. A missing file counts as a finished fetch without values, unlike a
  // malformed one, so no retry may follow.
  for (int i = 0; i < 30 * 200; ++i) w.Frame();
  EXPECT_EQ(log.Count("Fetching data..."), 1);
  EXPECT_EQ(log.CountContaining("no remote values", engine::LogLevel::Info), 1);
  EXPECT_EQ(log.CountContaining("", engine::LogLevel::Warning), 0);
  EXPECT_FALSE(Constant::isAllowToSpamAds);
  EXPECT_EQ(Constant::gapTimeInter, 30);
}

TEST(RemoteConfigTest, WithoutADataDirectoryTheCurrentDirectoryIsNeverRead) {
  DataDir cwd;
  // A decoy: if the current directory were read, the gap would become 5 and not stay at 30.
  cwd.Write("remote_config.json", R"({"capping_inter": 5})");
  // The current directory belongs to the whole process, so it is remembered here and restored
  // below, before the temporary directory goes away.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path);
  LogCapture log;
  {
    ConstantReset constants;
    // World is not used here because it always supplies a data directory, and this run must have
    // none.
    engine::Engine engine{engine::EngineOptions{}};
    auto* rc = engine.scene().CreateGameObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    ServiceSettings s;
    s.remoteConfigFile = "remote_config.json";
    rc->SetSettings(s);
    for (int i = 0; i < 5 && !rc->applied(); ++i) {
      engine.Step();
      rc->JoinWorker();
    }
    // EXPECT and not ASSERT, since a fatal failure would leave the test before the current
    // directory is restored.
    EXPECT_TRUE(rc->applied());
    EXPECT_EQ(Constant::gapTimeInter, 30);
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(log.CountContaining("no data directory; no remote values", engine::LogLevel::Info), 1);
}

TEST(RemoteConfigTest, AFifoAsTheFileIsRefusedWithoutBlocking) {
  LogCapture log;
  World w;
  ASSERT_EQ(::mkfifo((w.dir.path / "remote_config.json").c_str(), 0644), 0);
  // Three frames are 0.1 s, well under the first retry pause of 1 s, so just one fetch takes
  // place.
  for (int i = 0; i < 3; ++i) w.Frame();  // the worker would block forever on open
  EXPECT_FALSE(w.rc->applied());
  EXPECT_EQ(log.CountContaining("not a regular file", engine::LogLevel::Warning), 1);
}

/// A service that answers from a script and notes the threads it ran on.
class ScriptedService : public IRemoteConfigService {
 public:
  // The script must hold at least one answer, because Fetch reads its front without checking.
  explicit ScriptedService(std::deque<RemoteFetchResult> script) : script_(std::move(script)) {}
  RemoteFetchResult Fetch() override {
    threads.push_back(std::this_thread::get_id());
    RemoteFetchResult r = script_.front();
    // The last answer is never removed, so further fetches repeat it and the queue cannot run
    // empty.
    if (script_.size() > 1) script_.pop_front();
    return r;
  }
  // Both getters answer nothing until this has been called, so applied values show that the
  // manager activates before it reads.
  void Activate() override { activated = true; }
  std::optional<bool> GetBoolean(const std::string& key) const override {
    return activated && key == "ingame_inter" ? std::optional<bool>(true) : std::nullopt;
  }
  std::optional<int64_t> GetLong(const std::string& key) const override {
    return activated && key == "capping_inter" ? std::optional<int64_t>(12) : std::nullopt;
  }
  std::string LastFetchTime() const override { return "T0"; }

  // Fetch fills this on the worker without a lock. It may be read only after the worker has been
  // joined, as Frame does.
  std::vector<std::thread::id> threads;
  bool activated = false;

 private:
  std::deque<RemoteFetchResult> script_;
};

TEST(RemoteConfigTest, ThrottledPendingAndCanceledFetchesAreLoggedAndRetried) {
  using O = FetchTaskOutcome;
  using S = LastFetchStatus;
  using R = FetchFailureReason;
  LogCapture log;
  // Three answers that must each lead to a retry, then a success. The second has completed as a
  // task, but its status is still pending, so completion alone is not enough to apply values.
  auto owned = std::make_unique<ScriptedService>(std::deque<RemoteFetchResult>{
      {O::Faulted, S::Failure, R::Throttled, "2030-01-01 00:00:00 UTC"},
      {O::Completed, S::Pending, R::Unknown, {}},
      {O::Canceled, S::Failure, R::Unknown, {}},
      {O::Completed, S::Success, R::Unknown, {}},
  });
  // Kept to look at the recorded threads after ownership moves to the manager, and valid only
  // while the world lives.
  ScriptedService* service = owned.get();
  World w(std::move(owned));
  // The three pauses take 1 + 2 + 4 = 7 s, so 10 s leaves room for the fourth fetch.
  w.FramesUntilApplied(10);
  ASSERT_TRUE(w.rc->applied());
  EXPECT_GT(w.engine.time().unscaledTime, 1 + 2 + 4);  // three pauses
  EXPECT_TRUE(Constant::isAllowToSpamAds);
  EXPECT_EQ(Constant::gapTimeInter, 12);
  ASSERT_EQ(service->threads.size(), 4u);
  for (auto id : service->threads) EXPECT_NE(id, std::this_thread::get_id());
  // The success message is expected twice because it follows the task's outcome, and both the
  // pending and the final answer are completed tasks. The other lines appear once each.
  for (const char* line :
       {"Fetch throttled until 2030-01-01 00:00:00 UTC", "Latest Fetch call still pending.",
        "Fetch canceled.", "Fetch encountered an error.", "Fetch completed successfully!",
        "Remote data loaded and ready (last fetch time T0)."})
    EXPECT_EQ(log.Count(line), line == std::string("Fetch completed successfully!") ? 2 : 1) << line;
  EXPECT_EQ(log.Count("Fetch failed for unknown reason"), 0) << "an unknown reason logs nothing";
}

TEST(RemoteConfigTest, ShutdownWaitsForARunningFetch) {
  struct SlowService : ScriptedService {
    // A queue of one default result meets the base class's need for at least one answer.
    explicit SlowService(std::atomic<bool>* d) : ScriptedService(std::deque<RemoteFetchResult>(1)), done(d) {}
    RemoteFetchResult Fetch() override {
      // The flag is set only after the sleep, so it is still false if the run ends without waiting
      // for the worker.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      done->store(true);
      return ScriptedService::Fetch();
    }
    // Points to a flag declared outside the world's scope, so it outlives the worker that writes
    // it. It is atomic because the main thread reads it.
    std::atomic<bool>* done;
  };
  std::atomic<bool> done{false};
  {
    World w(std::make_unique<SlowService>(&done));
    // Step and not Frame, since Frame would join the worker and leave nothing in flight at
    // shutdown.
    w.engine.Step();  // the fetch is running when the run ends
    EXPECT_TRUE(w.rc->fetchInFlight());
  }
  EXPECT_TRUE(done.load());
}

}  // namespace
