// The level timer: counts the level's time limit down once per second and ends the attempt at zero.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

/// On the gameplay screen's level-time display. Every enabling restarts from the level's full
/// time; a limit above kInfiniteAbove seconds means none.
class TimeController : public engine::Component {
 public:
  static constexpr int kInfiniteAbove = 5000;

  engine::Text* TimeLevel_Txt = nullptr;
  int time = 0;
  bool isInfinite = false;

  /// time = the current record's Time (0 and infinite without a record); isInfinite = time > 5000.
  void LoadTime();
  /// "--:--" when infinite, else minutes " : " seconds.
  void UpdateTimeUI();
  std::string GetMinutes() const;
  std::string GetSeconds() const;
  /// What UpdateTimeUI writes.
  std::string DisplayText() const;

  const char* typeName() const override { return "TimeController"; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine Countdown();
};
