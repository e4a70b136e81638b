// Headless house-ad card: countdown on the real clock, close and tap as calls.
#include "src/services/HeadlessAdCardPresenter.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"

namespace {
// Frame sums drift just below the exact instant; a countdown that is due counts as run out.
constexpr double kDueEpsilon = 1e-5;
}  // namespace

bool HeadlessAdCardPresenter::ShowCard(AdCardRequest request) {
  if (showing_) return false;
  request_ = std::move(request);
  shownAt_ = time_.unscaledTime;
  showing_ = true;
  ++shown_;
  engine::Log::Info(std::string("AD card up: ") +
                    (request_.kind == AdFormat::Rewarded ? "rewarded" : "interstitial") + ", " +
                    std::to_string(CountdownText()) + " s");
  return true;
}

bool HeadlessAdCardPresenter::CountdownFinished() const {
  return showing_ && time_.unscaledTime - shownAt_ + kDueEpsilon >= request_.countdownSeconds;
}

int HeadlessAdCardPresenter::CountdownText() const {
  if (!showing_) return 0;
  const double left = request_.countdownSeconds - (time_.unscaledTime - shownAt_);
  return left <= kDueEpsilon ? 0 : static_cast<int>(std::ceil(left - kDueEpsilon));
}

bool HeadlessAdCardPresenter::PressClose() {
  if (!showing_) return false;
  const bool finished = CountdownFinished();
  if (!finished && !request_.closableEarly) return false;
  // Taken out first: the close handler may put the next card up.
  AdCardRequest closing = std::move(request_);
  request_ = {};
  showing_ = false;
  if (closing.onClosed) closing.onClosed(finished);
  return true;
}

void HeadlessAdCardPresenter::PressAd() {
  if (showing_ && request_.onClicked) request_.onClicked();
}
