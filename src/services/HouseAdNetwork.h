// The local ad network: the game's own house ads, loaded with a delay and shown as full-screen cards.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "src/services/IAdCardPresenter.h"
#include "src/services/IAdNetwork.h"
#include "src/services/ServiceSettings.h"

namespace engine {
class Engine;
}

/// A real network for players without a mediation SDK. A load takes `loadDelaySeconds` of real
/// time, then fails with `failureRate` (network error) or goes unfilled with 1 - `fillRate`
/// (draws from the engine's random; a rate of 0 or 1 draws nothing). A shown ad is one card of
/// the presenter: a rewarded card earns its reward only when its countdown ran out before the
/// player closed it; an interstitial card closes only after its countdown.
class HouseAdNetwork : public IAdNetwork {
 public:
  static constexpr int kErrorNoFill = 204;
  static constexpr int kErrorNetwork = -1009;
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorCardBusy = -23;

  HouseAdNetwork(engine::Engine& engine, const ServiceSettings& settings,
                 std::unique_ptr<IAdCardPresenter> presenter);
  ~HouseAdNetwork() override;
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void Initialize() override;
  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId) override;
  std::string_view platformName() const override { return "HOUSE"; }

  IAdCardPresenter* presenter() const { return presenter_.get(); }
  bool isInitialized() const { return initialized_; }

 private:
  struct Slot {
    AdFormat format;
    std::string adUnitId;
    bool loading = false;
    bool ready = false;
  };
  Slot& SlotFor(AdFormat format, const std::string& adUnitId);
  const Slot* FindSlot(AdFormat format, const std::string& adUnitId) const;
  void FinishLoad(AdFormat format, const std::string& adUnitId);
  void OnCardClosed(AdFormat format, const std::string& adUnitId, bool countdownFinished);
  AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
  bool Chance(float probability);

  engine::Engine& engine_;
  ServiceSettings settings_;
  std::unique_ptr<IAdCardPresenter> presenter_;
  std::vector<Slot> slots_;
  std::string sdkKey_;
  std::string userId_;
  bool initializing_ = false;
  bool initialized_ = false;
};
