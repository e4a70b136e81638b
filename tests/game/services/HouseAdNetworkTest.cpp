// The house-ad network: load timing on real time, fill and failure draws, notification order per card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "src/services/HeadlessAdCardPresenter.h"
#include "src/services/HouseAdNetwork.h"

namespace {

using namespace services_test;

constexpr const char* kUnit = "00000000000000c3";

/// A house network with every notification of both formats written into `trace`.
struct HouseWorld {
  explicit HouseWorld(ServiceSettings s) {
    engine.SetTargetFrameRate(30);
    // The raw pointer is taken before ownership moves into the network, so `card` stays usable for
    // as long as `net` lives. The card gets the engine's time, so stepping the engine drives its
    // countdown.
    auto p = std::make_unique<HeadlessAdCardPresenter>(engine.time());
    card = p.get();
    net = std::make_unique<HouseAdNetwork>(engine, s, std::move(p));
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      // The tag tells the formats apart in one shared trace. The handlers capture it by value
      // because it ends with each loop round, long before they run.
      const std::string tag = f == AdFormat::Rewarded ? "R." : "I.";
      auto& ev = net->events(f);
      ev.loaded.Add([=, this](const std::string&, const AdInfo&) { trace.push_back(tag + "loaded"); });
      ev.loadFailed.Add([=, this](const std::string&, const AdErrorInfo& e) {
        trace.push_back(tag + "loadFailed " + std::to_string(e.Code));
      });
      ev.displayed.Add([=, this](const std::string&, const AdInfo&) { trace.push_back(tag + "displayed"); });
      ev.displayFailed.Add([=, this](const std::string&, const AdErrorInfo&, const AdInfo&) {
        trace.push_back(tag + "displayFailed");
      });
      ev.clicked.Add([=, this](const std::string&, const AdInfo&) { trace.push_back(tag + "clicked"); });
      ev.hidden.Add([=, this](const std::string&, const AdInfo&) { trace.push_back(tag + "hidden"); });
      // Network name and format are part of the entry, so the tests check the ad info passed along
      // and not only that revenue was reported.
      ev.revenuePaid.Add([=, this](const std::string&, const AdInfo& i) {
        trace.push_back(tag + "revenue " + i.NetworkName + " " + i.AdFormat);
      });
      ev.rewardReceived.Add(
          [=, this](const std::string&, const AdInfo&) { trace.push_back(tag + "reward"); });
    }
    net->initialized.Add([this] { trace.push_back("initialized"); });
  }
  // The one step lets the "initialized" notification arrive before a test asks for loads, since
  // requests made earlier are ignored.
  void Init() {
    net->Initialize();
    engine.Step();
  }
  // Declared before the network that refers to it, so it is built first and destroyed last.
  engine::Engine engine{engine::EngineOptions{}};
  HeadlessAdCardPresenter* card = nullptr;
  std::unique_ptr<HouseAdNetwork> net;
  std::vector<std::string> trace;
};

ServiceSettings Filled() {
  ServiceSettings s;
  s.fillRate = 1.0f;
  s.failureRate = 0.0f;
  s.loadDelaySeconds = 0.5f;
  s.rewardedCountdownSeconds = 5.0f;
  s.interstitialCountdownSeconds = 2.0f;
  return s;
}

using Trace = std::vector<std::string>;

TEST(HouseAdNetworkTest, LoadsTakeTheirDelayOnRealTimeAndIgnoreRepeats) {
  HouseWorld w(Filled());
  w.net->LoadAd(AdFormat::Rewarded, kUnit);  // before initialisation: ignored
  w.Init();
  EXPECT_EQ(w.trace, Trace{"initialized"});
  w.engine.time().timeScale = 0;  // a paused game still loads ads
  w.net->LoadAd(AdFormat::Rewarded, kUnit);
  w.net->LoadAd(AdFormat::Rewarded, kUnit);
  // The checks sit on both sides of the 0.5 s delay: not ready after 0.45 s, ready after 0.55 s.
  StepSeconds(w.engine, 0.45);
  EXPECT_FALSE(w.net->IsAdReady(AdFormat::Rewarded, kUnit));
  StepSeconds(w.engine, 0.1);
  EXPECT_TRUE(w.net->IsAdReady(AdFormat::Rewarded, kUnit));
  // With an ad already loaded, another request does nothing. Three requests after start-up
  // therefore give a single "R.loaded".
  w.net->LoadAd(AdFormat::Rewarded, kUnit);
  StepSeconds(w.engine, 1);
  EXPECT_EQ(w.trace, (Trace{"initialized", "R.loaded"}));
}

TEST(HouseAdNetworkTest, FillAndFailureRatesDecideTheLoad) {
  struct Case {
    float fill, failure;
    const char* want;
  };
  // The third case has full fill and certain failure and still reports -1009, so the failure rate
  // takes precedence over the fill rate.
  for (Case c : {Case{1, 0, "I.loaded"}, Case{0, 0, "I.loadFailed 204"}, Case{1, 1, "I.loadFailed -1009"}}) {
    ServiceSettings s = Filled();
    s.fillRate = c.fill;
    s.failureRate = c.failure;
    HouseWorld w(s);
    w.Init();
    w.net->LoadAd(AdFormat::Interstitial, kUnit);
    StepSeconds(w.engine, 0.6);
    EXPECT_EQ(w.trace.back(), c.want) << c.fill << " " << c.failure;
  }
  // In between, the draws come from the engine's seeded random: some of each.
  ServiceSettings s = Filled();
  s.fillRate = 0.5f;
  // Without a delay a single step settles each load, which keeps 200 rounds quick.
  s.loadDelaySeconds = 0.0f;
  HouseWorld w(s);
  w.Init();
  int filled = 0;
  for (int i = 0; i < 200; ++i) {
    w.net->LoadAd(AdFormat::Interstitial, kUnit);
    w.engine.Step();
    if (w.net->IsAdReady(AdFormat::Interstitial, kUnit)) {
      ++filled;
      // The ad must be shown and its card closed before the next round. A loaded ad would make the
      // next request a repeat, which is ignored, and an open card would block the next show.
      w.net->ShowAd(AdFormat::Interstitial, kUnit);
      // Exactly the interstitial countdown, because an earlier close is refused.
      StepSeconds(w.engine, 2.0);
      w.card->PressClose();
    }
  }
  // At a fill rate of 0.5, about 100 of 200 loads should fill, with a standard deviation near 7.
  // The bounds lie more than five deviations away, so only a wrong rate should miss them.
  EXPECT_GT(filled, 60);
  EXPECT_LT(filled, 140);
}

TEST(HouseAdNetworkTest, CardsReportInTheSdkOrderAndRewardOnlyAfterTheCountdown) {
  struct Case {
    AdFormat format;
    double watch;
    bool closes;
    Trace after;
  };
  // The times sit at the edges of the countdowns. A rewarded card closes at 4.9 s without a reward
  // and at 5.0 s with one, reported before "hidden". An interstitial refuses to close at 1.9 s and
  // so has no "hidden" entry, but closes at 2.0 s.
  const std::vector<Case> cases = {
      {AdFormat::Rewarded,
       5.0,
       true,
       {"R.displayed", "R.revenue House REWARDED", "R.clicked", "R.reward", "R.hidden"}},
      {AdFormat::Rewarded, 4.9, true, {"R.displayed", "R.revenue House REWARDED", "R.clicked", "R.hidden"}},
      {AdFormat::Interstitial, 1.9, false, {"I.displayed", "I.revenue House INTER", "I.clicked"}},
      {AdFormat::Interstitial, 2.0, true, {"I.displayed", "I.revenue House INTER", "I.clicked", "I.hidden"}},
  };
  for (const Case& c : cases) {
    HouseWorld w(Filled());
    w.Init();
    w.net->LoadAd(c.format, kUnit);
    StepSeconds(w.engine, 0.6);
    // Drops the start-up and load entries, leaving only what the card itself reports.
    w.trace.clear();
    w.net->ShowAd(c.format, kUnit);
    EXPECT_EQ(w.card->kind(), c.format);
    // Tapped before time passes, so "clicked" comes right after the display and revenue entries.
    w.card->PressAd();
    StepSeconds(w.engine, c.watch);
    EXPECT_EQ(w.card->PressClose(), c.closes);
    EXPECT_EQ(w.trace, c.after) << c.watch;
    EXPECT_FALSE(w.net->IsAdReady(c.format, kUnit)) << "a shown ad is used up";
  }
}

TEST(HouseAdNetworkTest, ShowingWithoutALoadedAdOrOverAnotherCardFailsToDisplay) {
  HouseWorld w(Filled());
  w.Init();
  // Nothing has been loaded yet, so this gives the first "R.displayFailed".
  w.net->ShowAd(AdFormat::Rewarded, kUnit);
  w.net->LoadAd(AdFormat::Rewarded, kUnit);
  w.net->LoadAd(AdFormat::Interstitial, kUnit);
  StepSeconds(w.engine, 0.6);
  w.net->ShowAd(AdFormat::Interstitial, kUnit);
  w.net->ShowAd(AdFormat::Rewarded, kUnit);  // the interstitial card is still up
  EXPECT_EQ(w.trace, (Trace{"initialized", "R.displayFailed", "R.loaded", "I.loaded", "I.displayed",
                            "I.revenue House INTER", "R.displayFailed"}));
  // Three show calls, but only the interstitial reached the screen.
  EXPECT_EQ(w.card->shownCount(), 1);
}

}  // namespace
