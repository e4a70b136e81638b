// Recognises a tap of several fingers at once (three by default): all down together, up soon after.
#pragma once
#include <cstdint>

namespace engine {

/// Fed with finger downs and ups and their times in milliseconds. Fires on the last lift of a
/// gesture in which `fingers` fingers were down at the same moment, the first of them landed no
/// more than kMaxSpreadMs before the last, and the first lift came within kMaxHoldMs of the last
/// landing. A further finger, a slow landing or a long hold (a drag, a pinch) fire nothing.
class FingerTap {
 public:
  /// Fingers of one hand land within this of each other when they mean a single tap.
  static constexpr uint32_t kMaxSpreadMs = 250;
  /// Longer than this is a hold or a drag, not a tap.
  static constexpr uint32_t kMaxHoldMs = 400;

  explicit FingerTap(int fingers = 3) : fingers_(fingers) {}

  void Down(uint32_t ms) {
    if (down_ == 0) {
      firstDown_ = ms;
      peak_ = 0;
      spoiled_ = false;
    }
    ++down_;
    if (down_ > peak_) peak_ = down_;
    if (peak_ > fingers_ || (peak_ == fingers_ && ms - firstDown_ > kMaxSpreadMs)) spoiled_ = true;
    if (down_ == fingers_) lastDown_ = ms;
  }

  /// True when this lift ends a tap.
  bool Up(uint32_t ms) {
    if (down_ == 0) return false;
    if (down_ == peak_ && peak_ == fingers_ && ms - lastDown_ > kMaxHoldMs) spoiled_ = true;
    if (--down_ > 0) return false;
    return peak_ == fingers_ && !spoiled_;
  }

 private:
  int fingers_;
  int down_ = 0;
  int peak_ = 0;
  bool spoiled_ = false;
  uint32_t firstDown_ = 0;
  uint32_t lastDown_ = 0;
};

}  // namespace engine
