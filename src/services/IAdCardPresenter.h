// The seam that draws a house ad: a full-screen card with an "AD" label, a countdown and a close button.
#pragma once
#include <functional>
#include <string>

#include "src/services/IAdNetwork.h"

/// One card to show.
struct AdCardRequest {
  AdFormat kind = AdFormat::Interstitial;
  float countdownSeconds = 0;  ///< real seconds the countdown runs
  /// False: the close button does nothing until the countdown has run out.
  bool closableEarly = true;
  /// Runs once when the card closes; true when the countdown had run out by then.
  std::function<void(bool countdownFinished)> onClosed;
  /// Runs when the player taps the card body.
  std::function<void()> onClicked;
};

/// Shows one card at a time, counting its countdown on real time (the game may be paused).
class IAdCardPresenter {
 public:
  virtual ~IAdCardPresenter() = default;
  /// Puts the card on screen. False when it cannot (a card is already up): nothing is shown
  /// and no callback of `request` will run.
  virtual bool ShowCard(AdCardRequest request) = 0;
  virtual bool IsShowing() const = 0;
};
