// Enumeration member names.
#include "src/data/Enums.h"

#include <cstddef>

namespace {
// Turns values of six of the shared enumerations into their member names. Each ToString hands its
// table to Name, which takes the length N from the array's type and answers "?" for a value below
// 0 or from N up, so an out-of-range cast does not read past the table. The value is the index, so
// each table must list the names in the numeric order of its enumeration.
template <std::size_t N>
const char* Name(const char* const (&names)[N], int32_t v) {
  return v >= 0 && static_cast<std::size_t>(v) < N ? names[v] : "?";
}
}  // namespace

const char* ToString(PICKUP_ITEM_TYPE v) {
  static const char* const names[] = {"TESSERACT", "FOOD_BOX", "FUSE", "PIN"};
  return Name(names, static_cast<int32_t>(v));
}
const char* ToString(MONSTER_TYPE v) {
  static const char* const names[] = {"BLUE",    "GREEN", "ORANGE", "PURPLE", "HALT", "SEEK",
                                      "SCREECH", "EYES",  "FIGURE", "GLITCH", "RIVOZ"};
  return Name(names, static_cast<int32_t>(v));
}
const char* ToString(PUZZLER_TYPE v) {
  static const char* const names[] = {"LOCK_CONTAINER", "LOCK_PICKUP_ITEM", "NONE"};
  return Name(names, static_cast<int32_t>(v));
}
const char* ToString(MINIGAME_TYPE v) {
  static const char* const names[] = {"SORTER", "SIMON", "WIRE", "PIPE"};
  return Name(names, static_cast<int32_t>(v));
}
const char* ToString(DifficultLevel v) {
  static const char* const names[] = {"EASY", "MEDIUM", "HARD", "DEFAULT", "TUTORIAL"};
  return Name(names, static_cast<int32_t>(v));
}
const char* ToString(GAME_STATE v) {
  static const char* const names[] = {"DEFAULT", "START", "RUNNING", "END", "REVIVE", "PAUSE", "INREVIEW"};
  return Name(names, static_cast<int32_t>(v));
}
