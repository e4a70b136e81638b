// The rewarded flow end to end on the house network and its on-screen cards: grants, events, RemoveAds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "src/data/PlayerData.h"
#include "src/services/AdCardView.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/HouseAdNetwork.h"
#include "src/services/RecordingAnalyticsSink.h"

namespace {

using namespace services_test;
using Params = std::vector<AnalyticsParameter>;

// Fill rate 1 and failure rate 0 make every load succeed, so the outcomes below depend on timing
// alone. The test bodies lean on these figures: ads take 0.5 s to load, a rewarded card must stay
// up 5 s to pay out, and an interstitial cannot be closed before 3 s.
ServiceSettings HouseSettings() {
  ServiceSettings s;
  s.sdkKey = std::string(86, 'k');
  s.interstitialAdUnitId = "00000000000000a1";
  s.rewardedAdUnitId = "00000000000000b2";
  s.fillRate = 1.0f;
  s.failureRate = 0.0f;
  s.loadDelaySeconds = 0.5f;
  s.rewardedCountdownSeconds = 5.0f;
  s.interstitialCountdownSeconds = 3.0f;
  s.revenuePerImpression = 0.0125;
  return s;
}

/// The ads manager with its default network (house ads shown as AdCardView cards, tapped
/// through the UI event system), both ads loaded, and stand-ins for the booster zone and the
/// player's speed.
class RewardFlowTest : public ::testing::Test {
 protected:
  // Sinks, player, settings and hooks are all in place before the first step, because stepping
  // runs the manager's start-up, which needs them.
  void SetUp() override {
    engine.SetTargetFrameRate(30);
    AnalyticsLogger::SetSink(analytics);
    AttributionLogger::SetSink(attribution);
    engine.scene().CreateGameObject("UI_EventSystem")->AddComponent<engine::EventSystem>();
    pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    // Level 7 is where the "level_7" parameter in the expected events comes from.
    pd->CurrentLevel(7);
    ads = engine.scene().CreateGameObject("AdManager")->AddComponent<AdManager>();
    ads->SetSettings(HouseSettings());
    // The hooks are, in order, the booster grant, the speed getter and the speed setter. Grants
    // pile up in `boosters`, so a test can check both which rewards were given and their order.
    ads->SetRewardHooks({[this](BOOSTER_INGAME b) { boosters.push_back(b); }, [this] { return plusSpeed; },
                         [this](float v) { plusSpeed = v; }});
    StepSeconds(engine, 1.0);  // start-up, initialisation, 0.5 s loads
    auto* presenter =
        dynamic_cast<AdCardPresenter*>(dynamic_cast<HouseAdNetwork*>(ads->network())->presenter());
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // `card`. The model belongs to the presenter and is only observed here.
    ASSERT_NE(presenter, nullptr);
    card = &presenter->model();
  }
  void TearDown() override {
    // The sinks are process-wide, so they are put back here. Otherwise events of a later test
    // would land in this test's recorders.
    AnalyticsLogger::SetSink(nullptr);
    AttributionLogger::SetSink(nullptr);
  }
  /// A tap on the card's close button, as a finger would do it.
  bool PressClose() { return engine::ClickButton(engine.scene(), AdCardView::kCloseName); }
  // A card part that is not found reads as "<hidden>", so a comparison fails with a readable value
  // and does not dereference null.
  std::string CardText(const char* name) {
    engine::GameObject* go = engine.scene().Find(name);
    return go ? go->GetComponent<engine::Text>()->text() : "<hidden>";
  }

  /// Shows a rewarded ad of `kind` and closes it after `watchSeconds`; returns the handler's runs.
  int Watch(ADRewardConfig kind, double watchSeconds) {
    int runs = 0;
    EXPECT_TRUE(ads->IsRewardReady());
    // Adding 1 for an earned run and 100 for an unearned one packs count and result into one
    // number: 1 is a single earned run, 2 a double call, 100 a single call with false, and 0 no
    // call.
    ads->ShowRewardedAd(kind, [&runs](bool earned) { runs += earned ? 1 : 100; });
    EXPECT_TRUE(card->IsShowing());
    StepSeconds(engine, watchSeconds);
    // A rewarded card accepts the close button before its countdown ends, so this must succeed for
    // early closes too. The interstitial card refuses it.
    EXPECT_TRUE(PressClose());
    // 0.6 s outlasts the 0.5 s load delay, so a following Watch finds an ad ready.
    StepSeconds(engine, 0.6);  // the next ad loads
    return runs;
  }

  ConstantReset constants;
  // Declared before the engine, whose options come from it, and so destroyed after the engine that
  // uses it.
  DataDir dir;
  engine::Engine engine{dir.Options()};
  std::shared_ptr<RecordingAnalyticsSink> analytics = std::make_shared<RecordingAnalyticsSink>();
  std::shared_ptr<RecordingAnalyticsSink> attribution = std::make_shared<RecordingAnalyticsSink>();
  // The three pointers below do not own anything. They stay valid only as long as the engine and
  // its scene, which the fixture keeps for the whole test.
  PlayerData* pd = nullptr;
  AdManager* ads = nullptr;
  const HeadlessAdCardPresenter* card = nullptr;
  std::vector<BOOSTER_INGAME> boosters;
  float plusSpeed = 0.0f;
};

TEST_F(RewardFlowTest, EarnedRewardLogsTheExactEventsRunsTheHandlerAndStartsABlockPeriod) {
  // Watching for exactly the 5 s countdown already counts as earned, so this is the lower edge of
  // a paid view.
  EXPECT_EQ(Watch(ADRewardConfig::R_SECOND_CHANCE, 5.0), 1);
  const Params level{{"level", "level_7"}};
  const Params impression{
      {"ad_platform", "HOUSE"},  {"ad_source", "House"}, {"ad_unit_name", "00000000000000b2"},
      {"ad_format", "REWARDED"}, {"value", 0.0125},      {"currency", "USD"}};
  // The whole sequence is compared, so an extra, missing or reordered event fails the test. The
  // second-chance reward appears under the name "shield" and matches the SHIELD booster checked
  // below.
  const std::vector<AnalyticsEvent> want{
      {"reward_attempt_shield", level}, {"reward_attempt", {}},        {"af_reward", {}},
      {"reward_shield", level},         {"ad_impression", impression}, {"shield", {}}};
  EXPECT_EQ(analytics->events, want);
  EXPECT_EQ(attribution->names(), std::vector<std::string>{"af_rewarded"});
  EXPECT_EQ(boosters, std::vector<BOOSTER_INGAME>{BOOSTER_INGAME::SHIELD});
  EXPECT_EQ(ads->RewardType, ADRewardConfig::R_SECOND_CHANCE);
  // The flag is down again once the ad is over, even though the handler was told the reward was
  // earned.
  EXPECT_FALSE(ads->isEarnedReward);
  EXPECT_TRUE(ads->isBlockInter) << "no interstitial right after an earned reward";
  EXPECT_TRUE(ads->blockTimerRunning());
  EXPECT_TRUE(ads->IsRewardReady()) << "the next rewarded ad was loaded after the close";
}

TEST_F(RewardFlowTest, ClosedBeforeTheCountdownGrantsNothing) {
  // 4.5 s is short of the 5 s countdown. The result is 0 and not 100, so an early close does not
  // call the handler with false: it does not call it at all.
  EXPECT_EQ(Watch(ADRewardConfig::R_REVIVE, 4.5), 0);
  // "res" is the event an earned revive logs, as the second half of this test shows.
  for (const auto& name : analytics->names()) EXPECT_NE(name, "res");
  EXPECT_FALSE(ads->isBlockInter);
  EXPECT_TRUE(ads->IsRewardReady());
  EXPECT_EQ(Watch(ADRewardConfig::R_REVIVE, 5.0), 1);  // the next one, watched through, counts
  EXPECT_EQ(analytics->names().back(), "res");
}

TEST_F(RewardFlowTest, SpeedRewardsLogSpd1ThenSpd2AndAThirdLogsNothing) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Watch(ADRewardConfig::R_SPEED, 5.0), 1);
  // Each earned view adds 1 to the speed, so three views lead from 0 to 3. The third still pays
  // out although it logs no speed event of its own.
  EXPECT_FLOAT_EQ(plusSpeed, 3.0f);
  // Only names that begin with "spd" are kept, since rfind with position 0 can match nowhere but
  // at the start. The other events of the three views are ignored.
  std::vector<std::string> speedEvents;
  for (const auto& name : analytics->names())
    if (name.rfind("spd", 0) == 0) speedEvents.push_back(name);
  EXPECT_EQ(speedEvents, (std::vector<std::string>{"spd1", "spd2"}));
  EXPECT_EQ(boosters, std::vector<BOOSTER_INGAME>(3, BOOSTER_INGAME::SPEED));
}

TEST_F(RewardFlowTest, NoAdReadyOnlyAsksForALoadAndNeverRunsTheHandler) {
  ASSERT_EQ(Watch(ADRewardConfig::R_MINIMAP, 5.0), 1);
  ads->ShowRewardedAd(ADRewardConfig::R_MINIMAP, [](bool) {});  // takes the loaded ad
  PressClose();                                                 // early
  int runs = 0;
  // No time has passed since the close, so the next ad is still within its 0.5 s load.
  ads->ShowRewardedAd(ADRewardConfig::R_SKIP_MINIGAME, [&](bool) { ++runs; });  // still loading
  EXPECT_FALSE(card->IsShowing());
  StepSeconds(engine, 10);
  // The ad finishes loading during these 10 s, yet the refused request is not replayed: the
  // handler stays uncalled and no card comes up by itself.
  EXPECT_EQ(runs, 0);
  // The attempt is logged although no ad could be shown, and nothing is logged after it.
  EXPECT_EQ(analytics->names().back(), "reward_attempt_skip_minigame");
  EXPECT_TRUE(ads->IsRewardReady());
}

TEST_F(RewardFlowTest, RemoveAdsGrantsAtOnceAndLogsNothing) {
  pd->RemoveAds(1);
  // Drops whatever was logged so far, so the empty check at the end covers only what happens after
  // ads were removed.
  analytics->Clear();
  int runs = 0;
  for (ADRewardConfig kind :
       {ADRewardConfig::R_SPEED, ADRewardConfig::R_SECOND_CHANCE, ADRewardConfig::R_MINIMAP,
        ADRewardConfig::R_REVIVE, ADRewardConfig::R_SKIP_MINIGAME}) {
    EXPECT_TRUE(ads->IsRewardReady());
    // Only a call with true adds to the count. No frame is stepped inside the loop, so reaching 5
    // shows that each reward is granted within the call itself.
    ads->ShowRewardedAd(kind, [&](bool ok) { runs += ok; });
    EXPECT_EQ(ads->RewardType, kind);
  }
  EXPECT_EQ(runs, 5);
  EXPECT_FLOAT_EQ(plusSpeed, 1.0f);
  // Revive and skip-minigame add no booster, so their reward is just the handler's call. The
  // single speed reward moves the speed from 0 to 1.
  EXPECT_EQ(boosters, (std::vector<BOOSTER_INGAME>{BOOSTER_INGAME::SPEED, BOOSTER_INGAME::SHIELD,
                                                   BOOSTER_INGAME::MINIMAP}));
  ads->ShowInterstitial();
  ads->ForceShowInterstitial([] {});
  // 40 s gives a delayed card or event time to turn up before the checks for none.
  StepSeconds(engine, 40);
  EXPECT_EQ(card->shownCount(), 0);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_TRUE(attribution->events.empty());
}

TEST_F(RewardFlowTest, RemoveAdsAnswersReadyEvenWithNothingLoaded) {
  ads->ShowRewardedAd(ADRewardConfig::R_REVIVE, [](bool) {});
  PressClose();  // the loaded ad is used; the next one is still loading
  // Readiness is false first, so the change to true can only come from RemoveAds: no frame is
  // stepped in between for a load to finish.
  EXPECT_FALSE(ads->IsRewardReady());
  pd->RemoveAds(1);
  EXPECT_TRUE(ads->IsRewardReady());
}

TEST_F(RewardFlowTest, InterstitialCardClosesOnlyAfterItsCountdownAndThenReloads) {
  ads->ShowInterstitial();
  ASSERT_TRUE(card->IsShowing());
  EXPECT_EQ(card->kind(), AdFormat::Interstitial);
  EXPECT_EQ(CardText(AdCardView::kLabelName), "AD");
  EXPECT_EQ(CardText(AdCardView::kMessageName), "Advertisement");
  auto* body = engine.scene().Find(AdCardView::kBodyName)->GetComponent<engine::RectTransform>();
  auto* canvas = engine.scene().Find(AdCardView::kRootName)->GetComponent<engine::Canvas>();
  EXPECT_EQ(body->canvasRect().size(), canvas->canvasSize()) << "the card covers the whole screen";
  // The countdown text shows whole seconds left: 3 at the start, and 3 - 2 = 1 after two seconds.
  EXPECT_EQ(CardText(AdCardView::kCountdownName), "3");
  StepSeconds(engine, 2.0);
  EXPECT_EQ(CardText(AdCardView::kCountdownName), "1");
  // The close button is already on the card but does not react, which is why the tap below reports
  // false and the card stays up.
  EXPECT_FALSE(engine::FindButton(engine.scene(), AdCardView::kCloseName)->IsInteractable());
  EXPECT_FALSE(PressClose());
  EXPECT_TRUE(card->IsShowing());
  // 2 s + 1 s reaches the 3 s countdown exactly, and the same tap now works.
  StepSeconds(engine, 1.0);
  EXPECT_TRUE(PressClose());
  EXPECT_FALSE(card->IsShowing());
  EXPECT_EQ(engine.scene().Find(AdCardView::kRootName), nullptr) << "the card is hidden between ads";
  EXPECT_EQ(analytics->names(), (std::vector<std::string>{"inter_attempt", "af_inters", "ad_impression"}));
  // Index 3 is the ad format, after platform, source and unit name.
  EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters[3].value), "INTER");
  EXPECT_TRUE(ads->isBlockInter);
  // Closing an interstitial also starts a block period. 30.1 s is enough to outlast it, and far
  // more than the 0.5 s reload needs.
  StepSeconds(engine, 30.1);
  EXPECT_FALSE(ads->isBlockInter);
  EXPECT_TRUE(ads->IsInterstitialReady());
}

}  // namespace
