// House ads: delayed loads with fill and failure draws, cards for display, the SDK's notification order.
#include "src/services/HouseAdNetwork.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {
// Plays the part of an ad SDK on the engine's timers. Nothing loads or shows until Initialize has
// completed; after that each pair of format and placement has a slot that goes from idle to
// loading to ready, and back to idle once shown. A load ends in FinishLoad, which raises loaded or
// loadFailed. ShowAd uses up the slot and gives the presenter a card, whose closing comes back
// through OnCardClosed. No reload starts here; subscribers must ask for one.
const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
  }
  return "UNKNOWN";
}
constexpr const char* kNetworkName = "House";
}  // namespace

HouseAdNetwork::HouseAdNetwork(engine::Engine& engine, const ServiceSettings& settings,
                               std::unique_ptr<IAdCardPresenter> presenter)
    : engine_(engine), settings_(settings), presenter_(std::move(presenter)) {}

// Pending timers capture `this`, so they must be cancelled before the object goes away.
HouseAdNetwork::~HouseAdNetwork() { engine_.timers().CancelTarget(this); }

void HouseAdNetwork::Initialize() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  // Like an SDK, the notification comes back on a later tick, not inside the call.
  engine_.timers().Delay(
      0.0f,
      [this] {
        // Set before the signal is raised, so that a subscriber can call LoadAd from its handler;
        // LoadAd ignores calls while this is false.
        initialized_ = true;
        engine::Log::Info("House ad network initialised");
        initialized.Raise();
      },
      engine::Clock::Real, this);
}

HouseAdNetwork::Slot& HouseAdNetwork::SlotFor(AdFormat format, const std::string& adUnitId) {
  for (auto& s : slots_)
    if (s.format == format && s.adUnitId == adUnitId) return s;
  // Growing the vector can move the slots, so a Slot reference must not be used after an event is
  // raised: a handler may load a new placement.
  slots_.push_back(Slot{format, adUnitId});
  return slots_.back();
}

const HouseAdNetwork::Slot* HouseAdNetwork::FindSlot(AdFormat format, const std::string& adUnitId) const {
  for (auto& s : slots_)
    if (s.format == format && s.adUnitId == adUnitId) return &s;
  return nullptr;
}

bool HouseAdNetwork::Chance(float probability) {
  if (probability <= 0.0f) return false;
  if (probability >= 1.0f) return true;
  return engine_.random().Value() < probability;
}

AdInfo HouseAdNetwork::InfoFor(AdFormat format, const std::string& adUnitId) const {
  AdInfo info;
  info.AdUnitIdentifier = adUnitId;
  info.AdFormat = FormatName(format);
  info.NetworkName = kNetworkName;
  info.Revenue = settings_.revenuePerImpression;
  return info;
}

void HouseAdNetwork::LoadAd(AdFormat format, const std::string& adUnitId) {
  if (!initialized_) return;
  if (format != AdFormat::Interstitial && format != AdFormat::Rewarded) return;
  Slot& slot = SlotFor(format, adUnitId);
  if (slot.loading || slot.ready) return;
  slot.loading = true;
  // The id is captured by value because the caller's string may be gone when the timer fires.
  engine_.timers().Delay(
      settings_.loadDelaySeconds, [this, format, adUnitId] { FinishLoad(format, adUnitId); },
      engine::Clock::Real, this);
}

void HouseAdNetwork::FinishLoad(AdFormat format, const std::string& adUnitId) {
  Slot& slot = SlotFor(format, adUnitId);
  // Cleared before any event, so a loadFailed handler can call LoadAd at once instead of being
  // ignored as still loading.
  slot.loading = false;
  if (Chance(settings_.failureRate)) {
    events(format).loadFailed.Raise(adUnitId, AdErrorInfo{kErrorNetwork, "network error"});
    return;
  }
  // Drawn only after the failure draw passes: with even draws, failureRate 0.2 and fillRate 0.5
  // give 20% errors, 40% no fill and 40% loaded.
  if (!Chance(settings_.fillRate)) {
    events(format).loadFailed.Raise(adUnitId, AdErrorInfo{kErrorNoFill, "no fill"});
    return;
  }
  slot.ready = true;
  events(format).loaded.Raise(adUnitId, InfoFor(format, adUnitId));
}

bool HouseAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  const Slot* slot = FindSlot(format, adUnitId);
  return initialized_ && slot && slot->ready;
}

void HouseAdNetwork::ShowAd(AdFormat format, const std::string& adUnitId) {
  if (!initialized_) return;
  const AdInfo info = InfoFor(format, adUnitId);
  if (!IsAdReady(format, adUnitId)) {
    events(format).displayFailed.Raise(adUnitId, AdErrorInfo{kErrorNotReady, "ad not ready"}, info);
    return;
  }
  AdCardRequest card;
  card.kind = format;
  const bool rewarded = format == AdFormat::Rewarded;
  card.countdownSeconds =
      rewarded ? settings_.rewardedCountdownSeconds : settings_.interstitialCountdownSeconds;
  // Leaving a rewarded ad early is the player's choice (and costs the reward).
  card.closableEarly = rewarded;
  card.onClosed = [this, format, adUnitId](bool finished) { OnCardClosed(format, adUnitId, finished); };
  card.onClicked = [this, format, adUnitId] {
    events(format).clicked.Raise(adUnitId, InfoFor(format, adUnitId));
  };
  // A shown ad is used up whether or not its card could go up, as with an SDK.
  SlotFor(format, adUnitId).ready = false;
  if (!presenter_ || !presenter_->ShowCard(std::move(card))) {
    events(format).displayFailed.Raise(adUnitId, AdErrorInfo{kErrorCardBusy, "cannot show the ad card"},
                                       info);
    return;
  }
  events(format).displayed.Raise(adUnitId, info);
  events(format).revenuePaid.Raise(adUnitId, info);
}

void HouseAdNetwork::OnCardClosed(AdFormat format, const std::string& adUnitId, bool countdownFinished) {
  const AdInfo info = InfoFor(format, adUnitId);
  // Raised before `hidden`, so a subscriber knows by then whether the reward was earned. A 5
  // second rewarded card closed after 3 seconds raises only `hidden`.
  if (format == AdFormat::Rewarded && countdownFinished) events(format).rewardReceived.Raise(adUnitId, info);
  events(format).hidden.Raise(adUnitId, info);
}
