// The events of the game, each declared once with its payload. Raisers and listeners name
// events through these fields, never through literals.
#pragma once
#include "src/core/EventHandler.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

class DropItem;
class Monster;

struct EventID {
  static inline Event<> none{"none"};
  /// The running level's record, once the level is assembled.
  static inline Event<const LevelConfig::Data*> m_start_game{"start_game"};
  static inline Event<> m_end_game{"end_game"};
  static inline Event<> m_revive{"revive"};
  static inline Event<> m_pause{"pause"};
  static inline Event<END_STATE> m_end_state{"end_state"};
  /// The item just hidden and added to the carried list.
  static inline Event<DropItem*> m_pick_up{"pick_up"};
  static inline Event<> m_boxing{"boxing"};
  /// An item a container took in.
  static inline Event<DropItem*> m_return_item{"return_item"};
  /// The catching monster.
  static inline Event<Monster*> m_player_arrested{"player_arrested"};
  static inline Event<> m_change_sound_state{"change_sound_state"};
  static inline Event<> m_failed_minigame{"failed_minigame"};
};
