// The event names of the game; raisers and listeners name events through these, never literals.
#pragma once
#include <string>

struct EventID {
  static inline const std::string none = "none";
  static inline const std::string m_start_game = "start_game";
  static inline const std::string m_end_game = "end_game";
  static inline const std::string m_revive = "revive";
  static inline const std::string m_pause = "pause";
  static inline const std::string m_end_state = "end_state";
  static inline const std::string m_pick_up = "pick_up";
  static inline const std::string m_boxing = "boxing";
  static inline const std::string m_return_item = "return_item";
  static inline const std::string m_player_arrested = "player_arrested";
  static inline const std::string m_change_sound_state = "change_sound_state";
  static inline const std::string m_failed_minigame = "failed_minigame";
};
