// The shared enumerations of the game, stored as 32-bit integers with fixed values.
#pragma once
#include <cstdint>

// Fixes the number behind each enumerator, and for several of these types other code depends on
// it: ToString indexes its name tables with the value, and the level reader casts JSON numbers
// straight to it. Inserting or renumbering a member would shift names and change what existing
// content means.
enum class GAME_STATE : int32_t {
  DEFAULT = 0,
  START = 1,
  RUNNING = 2,
  END = 3,
  REVIVE = 4,
  PAUSE = 5,
  INREVIEW = 6
};
enum class END_STATE : int32_t { WIN = 0, LOSE = 1 };

enum class PICKUP_ITEM_TYPE : int32_t { TESSERACT = 0, FOOD_BOX = 1, FUSE = 2, PIN = 3 };
// A new kind also needs its name in both monster tables and a higher kLastMonsterValue.
enum class MONSTER_TYPE : int32_t {
  BLUE = 0,
  GREEN = 1,
  ORANGE = 2,
  PURPLE = 3,
  HALT = 4,
  SEEK = 5,
  SCREECH = 6,
  EYES = 7,
  FIGURE = 8,
  GLITCH = 9,
  RIVOZ = 10
};
enum class PUZZLER_TYPE : int32_t { LOCK_CONTAINER = 0, LOCK_PICKUP_ITEM = 1, NONE = 2 };
enum class MINIGAME_TYPE : int32_t { SORTER = 0, SIMON = 1, WIRE = 2, PIPE = 3 };
enum class DifficultLevel : int32_t { EASY = 0, MEDIUM = 1, HARD = 2, DEFAULT = 3, TUTORIAL = 4 };
enum class BOOSTER_INGAME : int32_t { SHIELD = 0, SPEED = 1, MINIMAP = 2 };
enum class ADRewardConfig : int32_t {
  R_REVIVE = 0,
  R_SPEED = 1,
  R_SECOND_CHANCE = 2,
  R_MINIMAP = 3,
  R_SKIP_MINIGAME = 4
};

/// Member names, for data files, logs and debug views.
const char* ToString(PICKUP_ITEM_TYPE v);
const char* ToString(MONSTER_TYPE v);
const char* ToString(PUZZLER_TYPE v);
const char* ToString(MINIGAME_TYPE v);
const char* ToString(DifficultLevel v);
const char* ToString(GAME_STATE v);
