// Level and monster configuration: lookups and the JSON reader (member names or numbers for enums).
#include "src/data/LevelConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

using nlohmann::json;

// Reads level and monster configuration from JSON into records and looks those records up. Load
// fetches the text through ReadFile and passes it to FromJson, which walks the document with the
// Read helpers; each is given the path of the object it reads and throws FieldError with that path
// on a bad value. FromJson catches this and returns nullopt, so one refused field rejects the
// whole file, not just its record. Load then puts the file path in front of the message. The
// lookups are linear scans in file order, so the first of several duplicates wins.
std::string LevelConfig::Data::PickupItemTypeToString(PICKUP_ITEM_TYPE type) {
  switch (type) {
    case PICKUP_ITEM_TYPE::TESSERACT:
      return "Tesseract";
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      return "Foodbox";
    case PICKUP_ITEM_TYPE::FUSE:
      return "Fuse";
    case PICKUP_ITEM_TYPE::PIN:
      return "Pin";
  }
  // Reached only by a value outside the enumeration. With no default case, a compiler can warn
  // here when a member is added.
  return "";
}

// The pointer refers into ListData and is valid only while that vector is not changed. Null means
// no record has this exact index; there is no fallback to another level.
const LevelConfig::Data* LevelConfig::GetDataByIndex(int idx) const {
  for (const Data& d : ListData) {
    if (d.LevelIndex == idx) return &d;
  }
  return nullptr;
}

const std::string& LevelConfig::GetSpriteByType(PICKUP_ITEM_TYPE type) const {
  switch (type) {
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      return img_foodbox;
    case PICKUP_ITEM_TYPE::FUSE:
      return img_fuse;
    case PICKUP_ITEM_TYPE::PIN:
      return img_pin;
    // TESSERACT has no case of its own and lands here together with unlisted values, so there is
    // always a string to refer to.
    default:
      return img_tesseract;
  }
}

const MonsterConfig::Data* MonsterConfig::GetDataByLevel(int level) const {
  for (const Data& d : dataList) {
    if (d.LevelIndex == level) return &d;
  }
  // A level without its own record gets the first in the list, not the nearest: with records for
  // levels 1 and 5 in that order, level 4 gets the one for 1. Null therefore means an empty list.
  return dataList.empty() ? nullptr : &dataList.front();
}

// Body and skin must both match exactly; an unknown skin of a known body gives null.
const MonsterConfigTable::Entry* MonsterConfigTable::Find(const std::string& body, int skin) const {
  for (const Entry& e : configs) {
    if (e.body == body && e.skin == skin) return &e;
  }
  return nullptr;
}

namespace {

// Thrown with a path like "ListData[3].ListPickupItem[0].type" so the error names the field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Accepts an index or an exact, case-sensitive name: with kItemNames, 2 and "FUSE" both give FUSE,
// while 4 and "Fuse" throw. The result is a cast of the table index, so E must number its members
// from 0 without gaps, in the order of `names`.
template <typename E, size_t N>
E ReadEnum(const json& j, const char* const (&names)[N], const std::string& where) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v < 0 || static_cast<size_t>(v) >= N)
      throw FieldError(where + ": value " + std::to_string(v) + " out of range");
    return static_cast<E>(v);
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (size_t i = 0; i < N; ++i) {
      if (s == names[i]) return static_cast<E>(i);
    }
    throw FieldError(where + ": unknown value \"" + s + "\"");
  }
  throw FieldError(where + ": expected a name or a number");
}

// Counts the game loops over (items to spawn, items to move) are bounded here, so a typo such as
// 1000000 is refused at load instead of spinning at the level start.
constexpr int kMaxCount = 64;
// No list of a level record needs more entries than this; ListData itself may hold kMaxLevels.
constexpr size_t kMaxListLength = 256;
constexpr size_t kMaxLevels = 1000;

// Only an absent key gives `fallback`. A null is present and not a number, so it is refused,
// unlike in the room file, where null reads as absent.
int ReadInt(const json& obj, const char* key, int fallback, const std::string& where, int max = INT32_MAX) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj.at(key);
  if (!v.is_number_integer()) throw FieldError(where + "." + key + ": expected a whole number");
  // Compared as 64-bit: a huge value must not wrap into range.
  const auto wide = v.is_number_unsigned()
                        ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                        : v.get<int64_t>();
  // For example, 4294967297 would become 1 if narrowed to 32 bits first; held as 64 bits it
  // exceeds `max` and is refused. Since `max` is itself an int, the final cast cannot lose
  // anything.
  if (wide < INT32_MIN || wide > max)
    throw FieldError(where + "." + key + ": " + v.dump() + " is more than the limit of " +
                     std::to_string(max));
  return static_cast<int>(wide);
}

float ReadFloat(const json& obj, const char* key, float fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj.at(key);
  if (!v.is_number()) throw FieldError(where + "." + key + ": expected a number");
  // Narrowed by hand: a double beyond the float range converts with undefined behaviour.
  const double d = v.get<double>();
  // 1e39 is a valid double but lies above the largest float, about 3.4e38, and is refused here.
  // The negated <= also catches NaN, for which every comparison is false.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    throw FieldError(where + "." + key + ": " + v.dump() + " is out of range");
  return static_cast<float>(d);
}

const json& ReadArray(const json& obj, const char* key, const std::string& where,
                      size_t maxLength = kMaxListLength) {
  // Static because the function returns a reference, which would dangle if it pointed to a local
  // array. It lets callers loop over an absent list without a special case.
  static const json kEmpty = json::array();
  if (!obj.contains(key)) return kEmpty;
  const json& v = obj.at(key);
  if (!v.is_array()) throw FieldError(where + "." + key + ": expected a list");
  if (v.size() > maxLength)
    throw FieldError(where + "." + key + ": " + std::to_string(v.size()) +
                     " entries, more than the limit of " + std::to_string(maxLength));
  return v;
}

constexpr const char* kItemNames[] = {"TESSERACT", "FOOD_BOX", "FUSE", "PIN"};
constexpr const char* kMonsterNames[] = {"BLUE",    "GREEN", "ORANGE", "PURPLE", "HALT", "SEEK",
                                         "SCREECH", "EYES",  "FIGURE", "GLITCH", "RIVOZ"};
// Must stay the last index of kMonsterNames. If only the names grow, the new number is still
// skipped with a warning; if only this grows, ReadEnum refuses the number and with it the whole
// file.
constexpr int kLastMonsterValue = 10;
constexpr const char* kPuzzlerNames[] = {"LOCK_CONTAINER", "LOCK_PICKUP_ITEM", "NONE"};
constexpr const char* kMinigameNames[] = {"SORTER", "SIMON", "WIRE", "PIPE"};
constexpr const char* kDifficultyNames[] = {"EASY", "MEDIUM", "HARD", "DEFAULT", "TUTORIAL"};
constexpr const char* kSpawnNames[] = {"RANDOM", "CONFIG"};

// The object itself is required but its members are not: {} gives numberRoom 1 and the _typeSpawn
// a new SetupSpawn starts with.
LevelConfig::SetupSpawn ReadSpawn(const json& obj, const char* key, const std::string& where) {
  LevelConfig::SetupSpawn s;
  if (!obj.contains(key)) throw FieldError(where + "." + key + ": missing");
  const json& j = obj.at(key);
  const std::string w = where + "." + key;
  if (!j.is_object()) throw FieldError(w + ": expected an object");
  if (j.contains("_typeSpawn"))
    s._typeSpawn = ReadEnum<LevelConfig::TypeSpawn>(j.at("_typeSpawn"), kSpawnNames, w + "._typeSpawn");
  s.numberRoom = ReadInt(j, "numberRoom", 1, w);
  return s;
}

// `needsSpawn` is true for a level's own items and false for items listed under a puzzler. There
// SetupSpawnContainer may be left out, but when present it is checked just as strictly.
LevelConfig::DataPickupItem ReadPickup(const json& j, const std::string& w, bool needsSpawn) {
  if (!j.is_object()) throw FieldError(w + ": expected an object");
  LevelConfig::DataPickupItem p;
  if (j.contains("type")) p.type = ReadEnum<PICKUP_ITEM_TYPE>(j.at("type"), kItemNames, w + ".type");
  p.Number = ReadInt(j, "Number", 0, w, kMaxCount);
  if (needsSpawn || j.contains("SetupSpawnContainer"))
    p.SetupSpawnContainer = ReadSpawn(j, "SetupSpawnContainer", w);
  return p;
}

}  // namespace

std::optional<LevelConfig> LevelConfig::FromJson(const std::string& text, std::string& error) {
  // ReadFile makes the same check for Load; this one covers callers that pass text directly, and
  // it runs before the parser sees the text.
  if (!engine::JsonDepthWithin(text)) {
    error = "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const std::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
  // FieldError and the JSON library's own exceptions both derive from std::exception, so the
  // single handler below covers every step of the walk.
  try {
    if (!doc.is_object()) throw FieldError("top level: expected an object");
    LevelConfig cfg;
    for (auto [field, key] :
         {std::pair{&cfg.img_tesseract, "img_tesseract"}, std::pair{&cfg.img_foodbox, "img_foodbox"},
          std::pair{&cfg.img_fuse, "img_fuse"}, std::pair{&cfg.img_pin, "img_pin"}}) {
      // Image names are lenient: a missing or non-string value leaves the field as it was instead
      // of rejecting the file.
      if (doc.contains(key) && doc.at(key).is_string()) *field = doc.at(key).get<std::string>();
    }
    const json& list = ReadArray(doc, "ListData", "top level", kMaxLevels);
    for (size_t i = 0; i < list.size(); ++i) {
      const json& r = list[i];
      const std::string w = "ListData[" + std::to_string(i) + "]";
      if (!r.is_object()) throw FieldError(w + ": expected an object");
      Data d;
      d.LevelIndex = ReadInt(r, "LevelIndex", 0, w);
      d.Time = ReadInt(r, "Time", 600, w);
      const json& items = ReadArray(r, "ListPickupItem", w);
      for (size_t k = 0; k < items.size(); ++k)
        d.ListPickupItem.push_back(
            ReadPickup(items[k], w + ".ListPickupItem[" + std::to_string(k) + "]", true));
      const json& monsters = ReadArray(r, "ListMonster", w);
      for (size_t k = 0; k < monsters.size(); ++k) {
        const std::string mw = w + ".ListMonster[" + std::to_string(k) + "]";
        // Values past the last kind are kinds still to come: this record plays without them.
        if (monsters[k].is_number_integer() && monsters[k].get<int>() > kLastMonsterValue) {
          engine::Log::Warning("LevelConfig: " + mw + ": monster value " +
                               std::to_string(monsters[k].get<int>()) + " is not a known kind; skipped.");
          continue;
        }
        // Only numbers above kLastMonsterValue are passed over. An unknown name or a negative
        // number still gets here, and ReadEnum rejects the file.
        d.ListMonster.push_back(ReadEnum<MONSTER_TYPE>(monsters[k], kMonsterNames, mw));
      }
      const json& puzzlers = ReadArray(r, "ListPuzzler", w);
      for (size_t k = 0; k < puzzlers.size(); ++k) {
        const json& p = puzzlers[k];
        const std::string pw = w + ".ListPuzzler[" + std::to_string(k) + "]";
        if (!p.is_object()) throw FieldError(pw + ": expected an object");
        DataPuzzler dp;
        if (p.contains("puzzler_type"))
          dp.puzzler_type = ReadEnum<PUZZLER_TYPE>(p.at("puzzler_type"), kPuzzlerNames, pw + ".puzzler_type");
        if (p.contains("minigame"))
          dp.minigame = ReadEnum<MINIGAME_TYPE>(p.at("minigame"), kMinigameNames, pw + ".minigame");
        if (p.contains("difficultLevel"))
          dp.difficultLevel =
              ReadEnum<DifficultLevel>(p.at("difficultLevel"), kDifficultyNames, pw + ".difficultLevel");
        if (p.contains("ContainerType"))
          dp.ContainerType =
              ReadEnum<PICKUP_ITEM_TYPE>(p.at("ContainerType"), kItemNames, pw + ".ContainerType");
        const json& locked = ReadArray(p, "ListPickupItem", pw);
        for (size_t m = 0; m < locked.size(); ++m)
          dp.ListPickupItem.push_back(
              ReadPickup(locked[m], pw + ".ListPickupItem[" + std::to_string(m) + "]", false));
        // Required for each puzzler, unlike the members above: ReadSpawn throws when the key is
        // absent.
        dp.PuzzlerSpawn = ReadSpawn(p, "PuzzlerSpawn", pw);
        d.ListPuzzler.push_back(std::move(dp));
      }
      if (r.contains("ListRoomAvailable")) {
        // An absent key keeps the list a new Data starts with. A present one replaces it
        // completely, so the old entries must go first, and [] leaves the list empty.
        d.ListRoomAvailable.clear();
        for (const json& v : ReadArray(r, "ListRoomAvailable", w)) {
          if (!v.is_number_integer()) throw FieldError(w + ".ListRoomAvailable: expected whole numbers");
          d.ListRoomAvailable.push_back(v.get<int>());
        }
      }
      for (const json& v : ReadArray(r, "ListIdBlockDoor", w)) {
        if (!v.is_number_integer()) throw FieldError(w + ".ListIdBlockDoor: expected whole numbers");
        d.ListIdBlockDoor.push_back(v.get<int>());
      }
      const json& irons = ReadArray(r, "ListIronDoor", w);
      for (size_t k = 0; k < irons.size(); ++k) {
        const std::string iw = w + ".ListIronDoor[" + std::to_string(k) + "]";
        if (!irons[k].is_object()) throw FieldError(iw + ": expected an object");
        Iron_Door_Data iron;
        iron.idRoom = ReadInt(irons[k], "idRoom", 0, iw);
        iron.numberDropItem = ReadInt(irons[k], "numberDropItem", 1, iw, kMaxCount);
        iron.numberBlue = ReadInt(irons[k], "numberBlue", 0, iw, kMaxCount);
        d.ListIronDoor.push_back(iron);
      }
      // Also required, so a level record without SetupSpawnPlayer makes the whole load fail.
      d.SetupSpawnPlayer = ReadSpawn(r, "SetupSpawnPlayer", w);
      cfg.ListData.push_back(std::move(d));
    }
    return cfg;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

namespace {
// Returns true only for text that was read and passed the depth check. On false, `out` must not be
// used: after a failed depth check it still holds the rejected text.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  switch (engine::ReadRegularFile(path, engine::FileLimits::kContent, "content file", out, error)) {
    case engine::ReadStatus::Missing:
      error = "File not found!";
      return false;
    case engine::ReadStatus::Refused:
      // Leaves `error` as ReadRegularFile set it, whereas the Missing case replaces the message.
      return false;
    case engine::ReadStatus::Ok:
      break;
  }
  if (!engine::JsonDepthWithin(out)) {
    error = "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    return false;
  }
  return true;
}
}  // namespace

std::optional<LevelConfig> LevelConfig::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) {
    // Adds the path only if the message does not already contain it, so it is not printed twice.
    // For the path "levels.json" a missing file gives "levels.json: File not found!".
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    return std::nullopt;
  }
  auto cfg = FromJson(text, error);
  // FromJson never learns the path, so it is added unconditionally, giving for example
  // "levels.json: ListData[3].Time: expected a whole number".
  if (!cfg) error = path + ": " + error;
  return cfg;
}

std::optional<MonsterConfigTable> MonsterConfigTable::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) {
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    return std::nullopt;
  }
  auto table = FromJson(text, error);
  if (!table) error = path + ": " + error;
  return table;
}

std::optional<MonsterConfigTable> MonsterConfigTable::FromJson(const std::string& text, std::string& error) {
  if (!engine::JsonDepthWithin(text)) {
    error = "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    // Parsing happens inside the try here, so a syntax error reaches the same handler as a bad
    // field and carries the library's message without the "not valid JSON" prefix used for levels.
    json doc = json::parse(text);
    MonsterConfigTable table;
    const json& list = ReadArray(doc, "configs", "top level");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      const std::string w = "configs[" + std::to_string(i) + "]";
      if (!c.is_object()) throw FieldError(w + ": expected an object");
      Entry e;
      // value() gives the default only for an absent key; a value of another type, such as a
      // number, throws and rejects the table. It also needs an object, which the check above
      // ensures.
      e.name = c.value("name", "");
      e.body = c.value("body", "");
      e.skin = ReadInt(c, "skin", 0, w);
      e.kind = c.value("kind", "");
      e.config.name = e.name;
      const json& data = ReadArray(c, "dataList", w);
      for (size_t k = 0; k < data.size(); ++k) {
        const std::string dw = w + ".dataList[" + std::to_string(k) + "]";
        MonsterConfig::Data d;
        d.LevelIndex = ReadInt(data[k], "LevelIndex", 0, dw);
        d.Speed_Normal = ReadFloat(data[k], "Speed_Normal", 0, dw);
        d.Speed_Boost = ReadFloat(data[k], "Speed_Boost", 0, dw);
        e.config.dataList.push_back(d);
      }
      // GetDataByLevel falls back to the first record, so refusing an empty list here means each
      // loaded entry has a record to give for any level.
      if (e.config.dataList.empty()) throw FieldError(w + ".dataList: must not be empty");
      table.configs.push_back(std::move(e));
    }
    return table;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}
