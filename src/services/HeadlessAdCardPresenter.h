// The house-ad card as state without drawing: kind, real-time countdown and its two buttons as calls.
#pragma once
#include "src/services/IAdCardPresenter.h"

namespace engine {
class Time;
}

/// Keeps the card on screen as state: its kind, its countdown on the real clock and its
/// buttons. PressClose and PressAd stand for the player's taps. AdCardView draws this state;
/// on its own it serves code that has no UI (network tests, tools).
class HeadlessAdCardPresenter : public IAdCardPresenter {
 public:
  explicit HeadlessAdCardPresenter(const engine::Time& time) : time_(time) {}

  bool ShowCard(AdCardRequest request) override;
  bool IsShowing() const override { return showing_; }

  AdFormat kind() const { return request_.kind; }
  /// Whole seconds left on the countdown as the card would print them (0 once it ran out).
  int CountdownText() const;
  bool CountdownFinished() const;
  /// The close button would close the card now.
  bool CanClose() const { return showing_ && (request_.closableEarly || CountdownFinished()); }
  /// The close button. Returns false (and keeps the card) when no card is up or the card may
  /// not be closed yet.
  bool PressClose();
  /// A tap on the card body.
  void PressAd();
  /// Cards shown so far.
  int shownCount() const { return shown_; }

 private:
  const engine::Time& time_;
  AdCardRequest request_;
  double shownAt_ = 0;
  bool showing_ = false;
  int shown_ = 0;
};
