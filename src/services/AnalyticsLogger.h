// The game's analytics events: the table of names, the logging operations, and the attribution events.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "src/services/IAnalyticsSink.h"

/// Class-level table and operations. Every call hands one event to the sink at once. The sink
/// defaults to analytics.jsonl in the running engine's data directory. Main thread only.
class AnalyticsLogger {
 public:
  AnalyticsLogger() = delete;

  static inline const std::string m_play_level = "play_level";
  static inline const std::string m_lose_level = "lose_level";
  static inline const std::string m_win_level = "win_level";
  static inline const std::string m_open_app = "open_app";
  static inline const std::string m_af_inters = "af_inters";
  static inline const std::string m_inter_attempt = "inter_attempt";
  static inline const std::string m_af_reward = "af_reward";
  static inline const std::string m_reward_attempt = "reward_attempt";
  static inline const std::string m_reward_revive = "reward_revive";
  static inline const std::string reward_attempt_revive = "reward_attempt_revive";
  static inline const std::string reward_skip_minigame = "reward_skip_minigame";
  static inline const std::string reward_attempt_skip_minigame = "reward_attempt_skip_minigame";
  static inline const std::string reward_shield = "reward_shield";
  static inline const std::string reward_attempt_shield = "reward_attempt_shield";
  static inline const std::string reward_speed = "reward_speed";
  static inline const std::string reward_attempt_speed = "reward_attempt_speed";
  static inline const std::string reward_map = "reward_map";
  static inline const std::string reward_attempt_map = "reward_attempt_map";
  static inline const std::string play_minigame_pipe = "play_minigame_pipe";
  static inline const std::string win_minigame_pipe = "win_minigame_pipe";
  static inline const std::string win_minigame_simon = "win_minigame_simon";
  static inline const std::string lose_minigame_simon = "lose_minigame_simon";
  static inline const std::string play_minigame_wire = "play_minigame_wire";
  static inline const std::string win_minigame_wire = "win_minigame_wire";
  static inline const std::string lose_minigame_wire = "lose_minigame_wire";
  static inline const std::string m_force_inter = "force_inter";
  static inline const std::string m_begin = "begin";
  static inline const std::string m_shield = "shield";
  static inline const std::string m_speed_1 = "spd1";
  static inline const std::string m_speed_2 = "spd2";
  static inline const std::string m_res = "res";
  /// Prefix of the clear-time event; see ClearTimeEventName.
  static inline const std::string m_Avg_Cleartime = "avgCleartime";

  /// The level parameter's name and its value for the current level ("level_" + number).
  static inline const std::string kLevelParameter = "level";
  static std::string LevelValue();
  static std::string LevelValue(int level);

  static void LogEvent(const std::string& eventName);
  static void LogEvent(const std::string& eventName, const std::string& ParameterName,
                       const std::string& ParameterValue);
  /// Logs only the first time `ConstraintExclusive` is used in this run.
  static void LogEventConstraint(const std::string& EventName, const std::string& ConstraintExclusive);
  static void LogEventConstraint(const std::string& EventName, const std::string& ParameterName,
                                 const std::string& ParameterValue, const std::string& ConstraintExclusive);
  /// `eventName` with the level parameter of the current level.
  static void LogLevelEvent(const std::string& eventName);

  /// "avgCleartime_level_<level>_time_<timeClear>", the time printed as the shortest text that
  /// reads back as the same float (57 -> "57", -2 -> "-2", 2.5 -> "2.5").
  static std::string ClearTimeEventName(int level, float timeClear);

  /// The exclusivity keys used in this run (one engine run).
  static const std::vector<std::string>& Constraints();

  /// The sink events go to; null restores the default file sink.
  static void SetSink(std::shared_ptr<IAnalyticsSink> sink);
  static IAnalyticsSink& Sink();
};

/// The attribution SDK's seam: named events without values, to attribution.jsonl by default.
class AttributionLogger {
 public:
  AttributionLogger() = delete;
  static inline const std::string af_inters = "af_inters";
  static inline const std::string af_rewarded = "af_rewarded";

  static void SendEvent(const std::string& eventName);
  static void SetSink(std::shared_ptr<IAnalyticsSink> sink);
  static IAnalyticsSink& Sink();
};
