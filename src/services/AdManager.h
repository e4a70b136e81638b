// The game's only door to the ad network: keeps ads loaded, gates interstitials, runs rewarded flows.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Timers.h"
#include "src/core/MonoSingleton.h"
#include "src/data/Enums.h"
#include "src/services/IAdNetwork.h"
#include "src/services/ServiceSettings.h"

/// What an earned reward changes outside the ad system. The booster panel and the player
/// controller fill these when they exist; an empty hook grants nothing of its part.
struct AdRewardHooks {
  /// Turns on the booster indicator of the booster panel's booster zone.
  std::function<void(BOOSTER_INGAME)> ActiveUIBooster;
  /// The player's `plus_speed`, read and written.
  std::function<float()> GetPlusSpeed;
  std::function<void(float)> SetPlusSpeed;
};

/// One interstitial and one rewarded ad are kept loaded (failed loads retry after 2^min(6, n)
/// seconds of game time). Interstitials pass a capping gate: at most one on screen, none within
/// `gapTimeInter` real seconds after one closed or after an earned reward, none on level 1
/// unless spam ads are on, none with RemoveAds. Rewarded handlers run only for earned rewards.
class AdManager : public MonoSingleton<AdManager> {
 public:
  static inline const std::string kUserId = "USER_ID";

  std::string bannerAdUnitId;
  std::string InterstitialUnitId;
  std::string RewardAdUnitId;
  ADRewardConfig RewardType = ADRewardConfig::R_REVIVE;
  std::function<void(bool)> CallbackFunc;
  int retryAttemptReward = 0;
  int retryAttemptInter = 0;
  bool isBlockInter = false;
  bool isEarnedReward = false;

  /// A rewarded ad can be shown now, or the player has RemoveAds (asks for a load when not).
  bool IsRewardReady();
  /// Shows a rewarded ad of `kind`; `handler(true)` runs only when the reward is earned (at
  /// once with RemoveAds). When no ad is ready it only asks for a load.
  void ShowRewardedAd(ADRewardConfig kind, std::function<void(bool)> handler);
  /// Shows an interstitial if the capping gate allows; otherwise nothing (not queued).
  void ShowInterstitial();
  /// The interval interstitial, only while remote configuration allows spam ads.
  void ShowInterstitialSpamAds();
  /// An interstitial past the gate (not with RemoveAds or when none is loaded).
  void ForceShowInterstitial(const std::function<void()>& handler);
  /// An interstitial is loaded; asks for a load when not.
  bool IsInterstitialReady();
  void LoadInterstitial();
  void LoadRewardedAd();

  /// Seams, set before the first frame: the network (default: house ads drawn as AdCardView
  /// cards) and the settings (default: ServiceSettings::Shared()).
  void SetNetwork(std::unique_ptr<IAdNetwork> network);
  void SetSettings(const ServiceSettings& settings);
  void SetRewardHooks(AdRewardHooks hooks) { hooks_ = std::move(hooks); }
  /// The network in use (created on first need).
  IAdNetwork* network();
  /// The block timer is running.
  bool blockTimerRunning() const;

  const char* typeName() const override { return "AdManager"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetUpInterstitial();
  void SetUpRewarded();
  void RestartBlockTimer();
  void OnBlockTimerEnded();
  void ScheduleRetry(AdFormat format, int attempts);
  void OnRevenuePaid(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedDisplayed();
  void OnRewardedHidden();
  void GrantSpeed();
  void ActiveUIBooster(BOOSTER_INGAME booster);
  bool HasRemoveAds() const;

  std::unique_ptr<IAdNetwork> network_;
  ServiceSettings settings_;
  bool settingsChosen_ = false;
  AdRewardHooks hooks_;
  engine::TimerHandle blockTimer_;
};
