// Ads: SDK start-up, loads with back-off, the interstitial capping gate, rewarded flows and their grants.
#include "src/services/AdManager.h"

#include <algorithm>
#include <utility>

#include "src/core/Constant.h"
#include "src/data/PlayerData.h"
#include "src/services/AdCardView.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/AppOpenAdsManager.h"
#include "src/services/HouseAdNetwork.h"

namespace {

// Back-off of failed loads: 2, 4, ... seconds, never longer than 2^6 = 64 s.
constexpr int kMaxBackOffExponent = 6;

const std::string kAdImpression = "ad_impression";
const std::string kCurrencyUsd = "USD";

// The returned pointer refers to AnalyticsLogger's own string, so the caller does not own it. A
// value outside the enumerators gives null, which LogWithLevel skips.
const std::string* AttemptEvent(ADRewardConfig kind) {
  switch (kind) {
    case ADRewardConfig::R_REVIVE:
      return &AnalyticsLogger::reward_attempt_revive;
    case ADRewardConfig::R_SPEED:
      return &AnalyticsLogger::reward_attempt_speed;
    case ADRewardConfig::R_SECOND_CHANCE:
      return &AnalyticsLogger::reward_attempt_shield;
    case ADRewardConfig::R_MINIMAP:
      return &AnalyticsLogger::reward_attempt_map;
    case ADRewardConfig::R_SKIP_MINIGAME:
      return &AnalyticsLogger::reward_attempt_skip_minigame;
  }
  return nullptr;
}

// Counterpart of AttemptEvent for an ad that really came on screen. A new reward kind needs a case
// in both.
const std::string* DisplayEvent(ADRewardConfig kind) {
  switch (kind) {
    case ADRewardConfig::R_REVIVE:
      return &AnalyticsLogger::m_reward_revive;
    case ADRewardConfig::R_SPEED:
      return &AnalyticsLogger::reward_speed;
    case ADRewardConfig::R_SECOND_CHANCE:
      return &AnalyticsLogger::reward_shield;
    case ADRewardConfig::R_MINIMAP:
      return &AnalyticsLogger::reward_map;
    case ADRewardConfig::R_SKIP_MINIGAME:
      return &AnalyticsLogger::reward_skip_minigame;
  }
  return nullptr;
}

void LogWithLevel(const std::string* eventName) {
  if (eventName) AnalyticsLogger::LogLevelEvent(*eventName);
}

}  // namespace

// Call before Start: the event handlers are subscribed on the network in use at that time and do
// not move to a later one. After a null argument, network() builds the house network on its next
// call.
void AdManager::SetNetwork(std::unique_ptr<IAdNetwork> network) { network_ = std::move(network); }

// Marks the settings as chosen, which keeps network() from replacing them with the shared ones.
void AdManager::SetSettings(const ServiceSettings& settings) {
  settings_ = settings;
  settingsChosen_ = true;
  bannerAdUnitId = settings_.bannerAdUnitId;
  InterstitialUnitId = settings_.interstitialAdUnitId;
  RewardAdUnitId = settings_.rewardedAdUnitId;
}

// Created on first use. The settings must be in place first because the house network receives
// them in its constructor.
IAdNetwork* AdManager::network() {
  if (!settingsChosen_) SetSettings(ServiceSettings::Shared());
  if (!network_) {
    network_ =
        std::make_unique<HouseAdNetwork>(engine(), settings_, std::make_unique<AdCardPresenter>(engine()));
  }
  return network_.get();
}

// While there is no player data, ads count as not removed.
bool AdManager::HasRemoveAds() const {
  PlayerData* pd = PlayerData::Instance();
  return pd && pd->RemoveAds() == 1;
}

void AdManager::Start() {
  IAdNetwork* net = network();
  // Subscribed before Initialize, so a network that reports from inside that call is still heard.
  net->initialized.Add([this] {
    SetUpInterstitial();
    SetUpRewarded();
  });
  net->SetSdkKey(settings_.sdkKey);
  net->SetUserId(kUserId);
  net->Initialize();
  // isBlockInter is still false: this first period only ends in an interval attempt.
  RestartBlockTimer();
}

// The retries and the block period are scheduled with this object as target and their callbacks
// use it, so none may fire after it is gone.
void AdManager::OnDestroy() { engine().timers().CancelTarget(this); }

void AdManager::SetUpInterstitial() {
  AdFormatEvents& ev = network_->events(AdFormat::Interstitial);
  // A successful load ends the back-off: the next failure waits 2 seconds again.
  ev.loaded.Add([this](const std::string&, const AdInfo&) { retryAttemptInter = 0; });
  ev.loadFailed.Add([this](const std::string&, const AdErrorInfo&) {
    ++retryAttemptInter;
    ScheduleRetry(AdFormat::Interstitial, retryAttemptInter);
  });
  ev.displayed.Add([](const std::string&, const AdInfo&) {
    AnalyticsLogger::LogEvent(AnalyticsLogger::m_af_inters);
    AttributionLogger::SendEvent(AttributionLogger::af_inters);
  });
  // isBlockInter stays set: the gate remains closed until a block period ends it.
  ev.displayFailed.Add([this](const std::string&, const AdErrorInfo&, const AdInfo&) { LoadInterstitial(); });
  ev.clicked.Add([](const std::string&, const AdInfo&) {});
  // The block period is counted from the moment the ad closes, not from when it was shown, so the
  // time spent watching does not use up the gap.
  ev.hidden.Add([this](const std::string&, const AdInfo&) {
    RestartBlockTimer();
    LoadInterstitial();
  });
  auto revenue = [this](const std::string& id, const AdInfo& info) { OnRevenuePaid(id, info); };
  // One handler serves all four formats, so this set-up must run even if only rewarded ads or
  // banners matter.
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec})
    network_->events(f).revenuePaid.Add(revenue);
  LoadInterstitial();
}

void AdManager::SetUpRewarded() {
  AdFormatEvents& ev = network_->events(AdFormat::Rewarded);
  ev.loaded.Add([this](const std::string&, const AdInfo&) { retryAttemptReward = 0; });
  ev.loadFailed.Add([this](const std::string&, const AdErrorInfo&) {
    ++retryAttemptReward;
    ScheduleRetry(AdFormat::Rewarded, retryAttemptReward);
  });
  ev.displayed.Add([this](const std::string&, const AdInfo&) { OnRewardedDisplayed(); });
  ev.displayFailed.Add([this](const std::string&, const AdErrorInfo&, const AdInfo&) { LoadRewardedAd(); });
  ev.clicked.Add([](const std::string&, const AdInfo&) {});
  // Paid impressions are reported once, by the handler subscribed in the interstitial set-up.
  ev.revenuePaid.Add([](const std::string&, const AdInfo&) {});
  ev.hidden.Add([this](const std::string&, const AdInfo&) { OnRewardedHidden(); });
  // Only notes the reward. The grant waits for the hidden event, when the ad has left the screen.
  ev.rewardReceived.Add([this](const std::string&, const AdInfo&) { isEarnedReward = true; });
  LoadRewardedAd();
}

void AdManager::ScheduleRetry(AdFormat format, int attempts) {
  // The first failure arrives as 1 and waits 2 seconds, the third waits 8, and from the sixth on
  // it stays at 64. The clamp also keeps the shift in range however long the failures go on.
  const float delay = static_cast<float>(1 << std::min(kMaxBackOffExponent, std::max(attempts, 0)));
  engine().timers().Delay(
      delay,
      [this, format] {
        if (format == AdFormat::Interstitial) {
          LoadInterstitial();
        } else {
          LoadRewardedAd();
        }
      },
      engine::Clock::Game, this);
}

void AdManager::LoadInterstitial() { network()->LoadAd(AdFormat::Interstitial, InterstitialUnitId); }
void AdManager::LoadRewardedAd() { network()->LoadAd(AdFormat::Rewarded, RewardAdUnitId); }

// Not a plain query: when no ad is ready it also asks for one, so a later attempt may succeed.
bool AdManager::IsInterstitialReady() {
  if (network()->IsAdReady(AdFormat::Interstitial, InterstitialUnitId)) return true;
  LoadInterstitial();
  return false;
}

// True without a loaded ad for a player who has removed ads, since ShowRewardedAd grants the
// reward to them directly.
bool AdManager::IsRewardReady() {
  if (network()->IsAdReady(AdFormat::Rewarded, RewardAdUnitId)) return true;
  LoadRewardedAd();
  return HasRemoveAds();
}

// The gates run in order: ads removed, first level unless spam ads are allowed, block period,
// readiness. Readiness comes last because a miss starts a load. Without player data the first two
// gates let the call through.
void AdManager::ShowInterstitial() {
  if (HasRemoveAds()) return;
  PlayerData* pd = PlayerData::Instance();
  if (pd && pd->CurrentLevel() == 1 && !Constant::isAllowToSpamAds) return;
  if (isBlockInter) return;
  if (!IsInterstitialReady()) return;
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_inter_attempt);
  // Closed before the show, so a further call is refused while the ad is up. OnBlockTimerEnded
  // opens it again.
  isBlockInter = true;
  AppOpenAdsManager::isBlockAppOpenAdsOnce = true;
  network()->ShowAd(AdFormat::Interstitial, InterstitialUnitId);
}

void AdManager::ShowInterstitialSpamAds() {
  if (HasRemoveAds() || !Constant::isAllowToSpamAds) return;
  ShowInterstitial();
}

// Passes over the level and block gates and leaves isBlockInter as it is, though the hidden
// handler still restarts the block timer. The handler runs just before the show, and not at all
// when ads are removed or none is ready, so callers must not depend on it.
void AdManager::ForceShowInterstitial(const std::function<void()>& handler) {
  if (HasRemoveAds() || !IsInterstitialReady()) return;
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_force_inter);
  if (handler) handler();
  AppOpenAdsManager::isBlockAppOpenAdsOnce = true;
  network()->ShowAd(AdFormat::Interstitial, InterstitialUnitId);
}

void AdManager::RestartBlockTimer() {
  // Keeps a single period running. With a gap of 30 seconds started at 0 and an ad closed at 10,
  // the block ends at 40, not at 30.
  engine().timers().Cancel(blockTimer_);
  // The length is read now: a value applied later by remote configuration waits for the next period.
  blockTimer_ = engine().timers().Delay(
      static_cast<float>(Constant::gapTimeInter), [this] { OnBlockTimerEnded(); }, engine::Clock::Real, this);
}

void AdManager::OnBlockTimerEnded() {
  blockTimer_ = {};
  // Must come before the attempt below, which ShowInterstitial would otherwise refuse. If that
  // attempt shows an ad, the gate closes again.
  isBlockInter = false;
  ShowInterstitialSpamAds();
}

bool AdManager::blockTimerRunning() const { return engine().timers().IsPending(blockTimer_); }

void AdManager::ActiveUIBooster(BOOSTER_INGAME booster) {
  if (hooks_.ActiveUIBooster) hooks_.ActiveUIBooster(booster);
}

// The speed rises only when both hooks are set, while the booster display is asked for either way.
void AdManager::GrantSpeed() {
  ActiveUIBooster(BOOSTER_INGAME::SPEED);
  if (hooks_.GetPlusSpeed && hooks_.SetPlusSpeed) hooks_.SetPlusSpeed(hooks_.GetPlusSpeed() + 1.0f);
}

// With ads removed, the handler and the grant run at once. Otherwise the handler is kept until the
// ad closes with a reward. If no ad is ready it is dropped without being called, and only a load
// is requested.
void AdManager::ShowRewardedAd(ADRewardConfig kind, std::function<void(bool)> handler) {
  if (HasRemoveAds()) {
    RewardType = kind;
    CallbackFunc = std::move(handler);
    // A copy runs: the handler may start another request, which replaces CallbackFunc.
    if (auto cb = CallbackFunc) cb(true);
    // Uses the kind argument, not RewardType, because a request started by the handler may have
    // changed that member. A revive or a skipped minigame has no grant here and relies on the
    // handler alone.
    switch (kind) {
      case ADRewardConfig::R_SPEED:
        GrantSpeed();
        break;
      case ADRewardConfig::R_SECOND_CHANCE:
        ActiveUIBooster(BOOSTER_INGAME::SHIELD);
        break;
      case ADRewardConfig::R_MINIMAP:
        ActiveUIBooster(BOOSTER_INGAME::MINIMAP);
        break;
      default:
        break;
    }
    return;
  }
  LogWithLevel(AttemptEvent(kind));
  if (IsRewardReady()) {
    AnalyticsLogger::LogEvent(AnalyticsLogger::m_reward_attempt);
    AppOpenAdsManager::isBlockAppOpenAdsOnce = true;
    // Stored before the show: a network may report the display from inside ShowAd.
    CallbackFunc = std::move(handler);
    RewardType = kind;
    network()->ShowAd(AdFormat::Rewarded, RewardAdUnitId);
  } else {
    LoadRewardedAd();
  }
}

void AdManager::OnRewardedDisplayed() {
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_af_reward);
  AttributionLogger::SendEvent(AttributionLogger::af_rewarded);
  // RewardType was set by ShowRewardedAd before the show, so the event matches the reward that was
  // asked for.
  LogWithLevel(DisplayEvent(RewardType));
}

void AdManager::OnRewardedHidden() {
  // Requested before the reward check, so the next ad is on its way even if this one was closed
  // early.
  LoadRewardedAd();
  // An ad closed without a reward does not call the handler and leaves the interstitial gate and
  // its timer untouched.
  if (!isEarnedReward) return;
  if (auto cb = CallbackFunc) cb(true);
  isEarnedReward = false;
  switch (RewardType) {
    case ADRewardConfig::R_REVIVE:
      AnalyticsLogger::LogEvent(AnalyticsLogger::m_res);
      break;
    case ADRewardConfig::R_SPEED: {
      GrantSpeed();
      // Read after the grant, so it is the new total: going from 0 to 1 logs m_speed_1, from 1 to
      // 2 logs m_speed_2, and other totals log nothing. Without the getter the total counts as 0.
      const float now = hooks_.GetPlusSpeed ? hooks_.GetPlusSpeed() : 0.0f;
      if (now == 1.0f) {
        AnalyticsLogger::LogEvent(AnalyticsLogger::m_speed_1);
      } else if (now == 2.0f) {
        AnalyticsLogger::LogEvent(AnalyticsLogger::m_speed_2);
      }
      break;
    }
    case ADRewardConfig::R_SECOND_CHANCE:
      ActiveUIBooster(BOOSTER_INGAME::SHIELD);
      AnalyticsLogger::LogEvent(AnalyticsLogger::m_shield);
      break;
    case ADRewardConfig::R_MINIMAP:
      ActiveUIBooster(BOOSTER_INGAME::MINIMAP);
      break;
    case ADRewardConfig::R_SKIP_MINIGAME:
      break;
  }
  // No interstitial right after an earned reward.
  isBlockInter = true;
  // Starts a full period from now; its end is what opens the gate again.
  RestartBlockTimer();
}

// Sends the amount as the network reported it, with the currency fixed to USD and no conversion.
// It can use network_ directly because the event comes from that network.
void AdManager::OnRevenuePaid(const std::string& adUnitId, const AdInfo& info) {
  AnalyticsLogger::Sink().LogEvent(kAdImpression, {
                                                      {"ad_platform", std::string(network_->platformName())},
                                                      {"ad_source", info.NetworkName},
                                                      {"ad_unit_name", adUnitId},
                                                      {"ad_format", info.AdFormat},
                                                      {"value", info.Revenue},
                                                      {"currency", kCurrencyUsd},
                                                  });
}
