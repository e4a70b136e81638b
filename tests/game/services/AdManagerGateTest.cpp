// The ads manager against a scripted network: the interstitial gate, the block timer and load back-off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "src/data/PlayerData.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/AppOpenAdsManager.h"
#include "src/services/RecordingAnalyticsSink.h"

namespace {

using namespace services_test;

/// A network whose loads and displays the test finishes by hand.
class ScriptedAdNetwork : public IAdNetwork {
 public:
  // One accepted load request with the game time it came at, from which the back-off test measures
  // the waiting times.
  struct Load {
    AdFormat format;
    double gameTime;
  };
  // Only a reference to the engine's clock is kept, so the network must not be used after the
  // engine is gone.
  explicit ScriptedAdNetwork(const engine::Time& time) : time_(time) {}

  void SetSdkKey(const std::string& key) override { sdkKey = key; }
  void SetUserId(const std::string& id) override { userId = id; }
  void Initialize() override { initializeCalls++; }
  void LoadAd(AdFormat f, const std::string&) override {
    auto& s = state(f);
    // A request for a format that is loading or ready is ignored and not recorded, so a new entry
    // in loads means that a load really began.
    if (s.loading || s.ready) return;
    s.loading = true;
    loads.push_back({f, time_.time});
  }
  bool IsAdReady(AdFormat f, const std::string&) const override { return state(f).ready; }
  void ShowAd(AdFormat f, const std::string& id) override {
    shows.push_back(f);
    const bool wasReady = state(f).ready;
    // Cleared before any event is raised: a listener that asks for a new load from inside
    // displayFailed would otherwise be turned away because the ad still counts as ready.
    state(f).ready = false;
    // Showing an ad that is not ready fails as well. failNextDisplay is used up by the next
    // display, whichever of the two reasons made it fail.
    if (!wasReady || failNextDisplay) {
      failNextDisplay = false;
      events(f).displayFailed.Raise(id, {-1, "scripted"}, {});
      return;
    }
    AdInfo info{id, f == AdFormat::Rewarded ? "REWARDED" : "INTER", "Scripted", 0.5};
    events(f).displayed.Raise(id, info);
    events(f).revenuePaid.Raise(id, info);
  }
  std::string_view platformName() const override { return "SCRIPTED"; }

  // Ends a load that was begun by LoadAd. The flags are changed before the event is raised, so a
  // listener sees the finished state and may ask for the next load at once.
  void FinishLoad(AdFormat f, bool ok) {
    auto& s = state(f);
    ASSERT_TRUE(s.loading);
    s.loading = false;
    s.ready = ok;
    if (ok) {
      events(f).loaded.Raise("", {});
    } else {
      events(f).loadFailed.Raise("", {204, "no fill"});
    }
  }
  // An earned reward is reported before the ad is hidden; without one, only the hiding is
  // reported.
  void Close(AdFormat f, bool earned) {
    if (earned) events(f).rewardReceived.Raise("", {});
    events(f).hidden.Raise("", {});
  }
  bool loading(AdFormat f) const { return state(f).loading; }
  // Counts calls to ShowAd, so a display that failed is included.
  int countShows(AdFormat f) const {
    int n = 0;
    for (auto s : shows) n += s == f;
    return n;
  }

  std::string sdkKey, userId;
  int initializeCalls = 0;
  bool failNextDisplay = false;
  std::vector<Load> loads;
  std::vector<AdFormat> shows;

 private:
  struct State {
    bool loading = false, ready = false;
  };
  // The comparison serves as the index: 1 for Rewarded, 0 for any other format.
  State& state(AdFormat f) { return states_[f == AdFormat::Rewarded]; }
  const State& state(AdFormat f) const { return states_[f == AdFormat::Rewarded]; }
  const engine::Time& time_;
  State states_[2];
};

ServiceSettings TestSettings() {
  ServiceSettings s;
  s.sdkKey = std::string(86, 'k');
  s.bannerAdUnitId = "000000000000000b";
  s.interstitialAdUnitId = "000000000000000i";
  s.rewardedAdUnitId = "000000000000000r";
  return s;
}

/// A started ads manager on a scripted network, with both formats loaded unless asked not to.
class AdGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A frame at this rate lasts about 0.033 s, which fits inside the 0.05 s allowed when retry
    // times are compared.
    engine.SetTargetFrameRate(30);
    AnalyticsLogger::SetSink(analytics);
    AttributionLogger::SetSink(attribution);
    // This flag is static and keeps its value from one test to the next, so it is cleared here.
    AppOpenAdsManager::isBlockAppOpenAdsOnce = false;
    pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    // Level 1 has a rule of its own that holds interstitials back; level 2 keeps it out of the
    // other tests.
    pd->CurrentLevel(2);
    ads = engine.scene().CreateGameObject("AdManager")->AddComponent<AdManager>();
    auto n = std::make_unique<ScriptedAdNetwork>(engine.time());
    // The plain pointer is taken before ownership moves to the manager, and may be used only while
    // the manager keeps this network.
    net = n.get();
    ads->SetNetwork(std::move(n));
    ads->SetSettings(TestSettings());
    engine.Step();  // Start: key, user, initialise
    // Initialize on this network only counts its calls, so its completion is raised by hand; that
    // is what makes the manager ask for both loads.
    net->initialized.Raise();
  }
  void TearDown() override {
    // The loggers hold their sinks statically, so without this the next test could still write to
    // this one's recorder.
    AnalyticsLogger::SetSink(nullptr);
    AttributionLogger::SetSink(nullptr);
  }
  void LoadBoth() {
    net->FinishLoad(AdFormat::Interstitial, true);
    net->FinishLoad(AdFormat::Rewarded, true);
  }
  // Looks only at the analytics sink; events sent for attribution are recorded in a sink of their
  // own.
  int Logged(const std::string& name) const {
    int n = 0;
    for (auto& e : analytics->names()) n += e == name;
    return n;
  }

  // Members are built in this order and destroyed in reverse, so the directory exists before the
  // engine takes its options from it and is still there while the engine shuts down.
  ConstantReset constants;
  DataDir dir;
  engine::Engine engine{dir.Options()};
  std::shared_ptr<RecordingAnalyticsSink> analytics = std::make_shared<RecordingAnalyticsSink>();
  std::shared_ptr<RecordingAnalyticsSink> attribution = std::make_shared<RecordingAnalyticsSink>();
  PlayerData* pd = nullptr;
  AdManager* ads = nullptr;
  ScriptedAdNetwork* net = nullptr;
};

TEST_F(AdGateTest, StartUpHandsOverKeyAndUserThenLoadsBothFormats) {
  EXPECT_EQ(net->sdkKey, std::string(86, 'k'));
  EXPECT_EQ(net->userId, "USER_ID");
  EXPECT_EQ(net->initializeCalls, 1);
  EXPECT_TRUE(net->loading(AdFormat::Interstitial));
  EXPECT_TRUE(net->loading(AdFormat::Rewarded));
  // The timer already runs at start-up, yet the gate is open: the first period does not hold back
  // a request.
  EXPECT_FALSE(ads->isBlockInter);
  EXPECT_TRUE(ads->blockTimerRunning());
}

struct LevelCase {
  int level;
  bool spamAds;
  bool shown;
};
class AdGateLevelTest : public AdGateTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AdGateLevelTest, LevelOneShowsInterstitialsOnlyWithSpamAds) {
  const LevelCase c = GetParam();
  LoadBoth();
  pd->CurrentLevel(c.level);
  Constant::isAllowToSpamAds = c.spamAds;
  ads->ShowInterstitial();  // the first of a run may show at once: no block period at start-up
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), c.shown ? 1 : 0);
  EXPECT_EQ(Logged("inter_attempt"), c.shown ? 1 : 0);
  // A request that is turned down must leave no trace: no attempt logged, the gate still open and
  // the app-open ad not blocked.
  EXPECT_EQ(ads->isBlockInter, c.shown);
  EXPECT_EQ(AppOpenAdsManager::isBlockAppOpenAdsOnce, c.shown);
}
INSTANTIATE_TEST_SUITE_P(Levels, AdGateLevelTest,
                         ::testing::Values(LevelCase{1, false, false}, LevelCase{1, true, true},
                                           LevelCase{2, false, true}, LevelCase{12, false, true}));

TEST_F(AdGateTest, RequestsWithinTheBlockPeriodAreDroppedNotQueued) {
  LoadBoth();
  ads->ShowInterstitial();
  ASSERT_EQ(net->countShows(AdFormat::Interstitial), 1);
  ads->ShowInterstitial();  // one on screen
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1);
  // The one display is logged under this name to both sinks, and the dropped request adds nothing
  // to either.
  EXPECT_EQ(Logged("af_inters"), 1);
  EXPECT_EQ(attribution->names(), std::vector<std::string>{"af_inters"});

  StepSeconds(engine, 10);  // while it is up, the gate stays closed
  ads->ShowInterstitial();
  EXPECT_TRUE(ads->isBlockInter);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1);
  net->Close(AdFormat::Interstitial, false);  // hidden: a new 30 s period and a reload
  net->FinishLoad(AdFormat::Interstitial, true);

  engine.time().timeScale = 0;  // the settings panel's pause does not stop the real-time period
  StepSeconds(engine, 29.8);
  ads->ShowInterstitial();
  ads->ShowInterstitialSpamAds();
  EXPECT_TRUE(ads->isBlockInter);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1);

  // 29.8 + 0.3 = 30.1 seconds, just past the end of the period.
  StepSeconds(engine, 0.3);
  EXPECT_FALSE(ads->isBlockInter);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1) << "dropped requests must not show later";
  ads->ShowInterstitial();
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2);
  // Only the two requests that passed the gate are logged as attempts; the four dropped ones are
  // not.
  EXPECT_EQ(Logged("inter_attempt"), 2);
}

TEST_F(AdGateTest, BlockPeriodKeepsTheLengthReadWhenItStarted) {
  LoadBoth();
  ads->ShowInterstitial();
  net->Close(AdFormat::Interstitial, false);
  net->FinishLoad(AdFormat::Interstitial, true);
  Constant::gapTimeInter = 0;  // applied mid-period: the running period keeps 30 s
  StepSeconds(engine, 10);
  EXPECT_TRUE(ads->isBlockInter);
  // 10 + 20.1 = 30.1 seconds since the ad was closed, so the gate opens by the old length although
  // the setting is now 0.
  StepSeconds(engine, 20.1);
  EXPECT_FALSE(ads->isBlockInter);
  ads->ShowInterstitial();
  net->Close(AdFormat::Interstitial, false);
  engine.Step();  // a capping of 0 removes the block period
  EXPECT_FALSE(ads->isBlockInter);
}

TEST_F(AdGateTest, DisplayFailureKeepsTheGateClosedUntilAnEarnedReward) {
  LoadBoth();
  StepSeconds(engine, 31);  // the start-up period is over
  net->failNextDisplay = true;
  ads->ShowInterstitial();
  EXPECT_TRUE(net->loading(AdFormat::Interstitial)) << "a failed display asks for a new load";
  net->FinishLoad(AdFormat::Interstitial, true);
  // Four times the usual period goes by and the gate is still closed: no period was started,
  // because the failed ad was never hidden.
  StepSeconds(engine, 120);
  ads->ShowInterstitial();
  EXPECT_TRUE(ads->isBlockInter);
  // This one is the failed display, which the network counts too; the later request never reached
  // it.
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1);

  bool handled = false;
  ads->ShowRewardedAd(ADRewardConfig::R_REVIVE, [&](bool ok) { handled = ok; });
  // The earned reward starts a block period, and it is the end of that period which opens the gate
  // again.
  net->Close(AdFormat::Rewarded, true);
  EXPECT_TRUE(handled);
  StepSeconds(engine, 30.1);
  EXPECT_FALSE(ads->isBlockInter);
  ads->ShowInterstitial();
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2);
}

TEST_F(AdGateTest, SpamAdsAttemptAnInterstitialWhenEachBlockPeriodEnds) {
  LoadBoth();
  Constant::isAllowToSpamAds = true;
  // Nothing here calls ShowInterstitial: the ad comes from the timer that has run since start-up,
  // between 29.5 and 30.1 seconds.
  StepSeconds(engine, 29.5);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 0);
  StepSeconds(engine, 0.6);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 1);
  net->Close(AdFormat::Interstitial, false);
  net->FinishLoad(AdFormat::Interstitial, true);
  StepSeconds(engine, 30.1);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2);

  pd->RemoveAds(1);
  net->Close(AdFormat::Interstitial, false);
  net->FinishLoad(AdFormat::Interstitial, true);
  // Long enough for two more periods to end, each of which would have brought an ad before.
  StepSeconds(engine, 61);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2) << "RemoveAds: no interstitial ever";
}

TEST_F(AdGateTest, ForcedInterstitialSkipsTheGateButNotRemoveAds) {
  LoadBoth();
  ads->ShowInterstitial();
  net->Close(AdFormat::Interstitial, false);
  net->FinishLoad(AdFormat::Interstitial, true);
  int ran = 0;
  ads->ForceShowInterstitial([&] { ++ran; });  // inside the block period
  // The callback has already run while the ad is still up, as Close comes only later.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2);
  EXPECT_EQ(Logged("force_inter"), 1);
  net->Close(AdFormat::Interstitial, false);
  net->FinishLoad(AdFormat::Interstitial, true);
  pd->RemoveAds(1);
  ads->ForceShowInterstitial([&] { ++ran; });
  // With RemoveAds set the callback is not run either, so a caller cannot count on it to carry on.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(net->countShows(AdFormat::Interstitial), 2);
}

// Each failed load retries after 2^min(6, n) s of game time; a success resets the count.
TEST_F(AdGateTest, FailedLoadsBackOffOnGameTimeAndEachFormatCountsAlone) {
  // The exponent is the number of failures in a row, capped at 6: 2 after the first, 64 after the
  // sixth and still 64 after the seventh.
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
  // Fails the load in progress, then steps until a new one is recorded and returns the game time
  // between the two. The limit of 200 seconds ends the loop if no retry comes.
  auto failAndTime = [&](AdFormat f) {
    const size_t before = net->loads.size();
    net->FinishLoad(f, false);
    const double failedAt = engine.time().time;
    while (net->loads.size() == before && engine.time().time < failedAt + 200) engine.Step();
    // The rewarded load is still unfinished during these rounds, so a new entry should belong to
    // the format that failed.
    EXPECT_EQ(net->loads.back().format, f);
    return net->loads.back().gameTime - failedAt;
  };
  for (double want : expected) EXPECT_NEAR(failAndTime(AdFormat::Interstitial), want, 0.05);
  // The cap holds only for the waiting time; the count itself goes on to 7.
  EXPECT_EQ(ads->retryAttemptInter, 7);

  // The rewarded format has its own count; then a pause holds every retry.
  net->FinishLoad(AdFormat::Rewarded, false);
  engine.time().timeScale = 0;
  // With the time scale at 0 game time stands still, so 100 seconds of frames bring the 2-second
  // retry no nearer.
  StepSeconds(engine, 100);
  EXPECT_FALSE(net->loading(AdFormat::Rewarded));
  engine.time().timeScale = 1;
  StepSeconds(engine, 2.05);
  EXPECT_TRUE(net->loading(AdFormat::Rewarded));

  // Finishes the load that the seventh retry began.
  net->FinishLoad(AdFormat::Interstitial, true);
  EXPECT_EQ(ads->retryAttemptInter, 0);
  ads->ShowInterstitial();
  net->Close(AdFormat::Interstitial, false);
  // Closing the ad asked for another load; its failure waits 2 seconds again, not 64, because the
  // success cleared the count.
  EXPECT_NEAR(failAndTime(AdFormat::Interstitial), 2, 0.05);
}

}  // namespace
