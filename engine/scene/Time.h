// The two clocks of a frame: scaled game time and unscaled real time.
#pragma once
#include <cstdint>

namespace engine {

/// Frame timing. deltaTime = unscaledDeltaTime * timeScale; both clocks only advance in
/// Engine::Frame, so every reader sees one consistent value during a frame.
class Time {
 public:
  double time = 0;                       ///< game seconds since start (scaled)
  double unscaledTime = 0;               ///< real seconds since start (virtual in headless runs)
  float deltaTime = 0;                   ///< game seconds of this frame
  float unscaledDeltaTime = 0;           ///< real seconds of this frame
  float timeScale = 1.0f;                ///< 0 pauses game time
  float maximumDeltaTime = 1.0f / 3.0f;  ///< caps a long hitch so physics and motors stay stable
  uint64_t frameCount = 0;

  void Advance(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    if (realDelta > maximumDeltaTime) realDelta = maximumDeltaTime;
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * (timeScale < 0 ? 0 : timeScale);
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;
  }
  double Now(bool realtime) const { return realtime ? unscaledTime : time; }
};

}  // namespace engine
