// The authored level configuration: one record per level, and the rule that picks the record.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "src/data/Enums.h"

class LevelConfig {
 public:
  enum class TypeSpawn : int32_t { RANDOM = 0, CONFIG = 1 };

  struct SetupSpawn {
    TypeSpawn _typeSpawn = TypeSpawn::RANDOM;
    int numberRoom = 1;
  };
  struct DataPickupItem {
    PICKUP_ITEM_TYPE type = PICKUP_ITEM_TYPE::TESSERACT;
    int Number = 0;
    SetupSpawn SetupSpawnContainer;
  };
  struct DataPuzzler {
    PUZZLER_TYPE puzzler_type = PUZZLER_TYPE::NONE;
    MINIGAME_TYPE minigame = MINIGAME_TYPE::SORTER;
    DifficultLevel difficultLevel = DifficultLevel::EASY;
    PICKUP_ITEM_TYPE ContainerType = PICKUP_ITEM_TYPE::TESSERACT;
    std::vector<DataPickupItem> ListPickupItem;
    SetupSpawn PuzzlerSpawn;
  };
  struct Iron_Door_Data {
    int idRoom = 0;
    int numberDropItem = 1;
    int numberBlue = 0;
  };
  struct Data {
    int LevelIndex = 0;
    int Time = 600;  ///< seconds; above 5000 means no limit
    std::vector<DataPickupItem> ListPickupItem;
    std::vector<MONSTER_TYPE> ListMonster;
    std::vector<DataPuzzler> ListPuzzler;
    std::vector<int> ListRoomAvailable{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> ListIdBlockDoor;
    std::vector<Iron_Door_Data> ListIronDoor;
    SetupSpawn SetupSpawnPlayer;

    /// "Tesseract", "Foodbox", "Fuse", "Pin"; the empty string outside the four kinds.
    static std::string PickupItemTypeToString(PICKUP_ITEM_TYPE type);
  };

  std::vector<Data> ListData;
  std::string img_tesseract = "Icon_Tesseract";
  std::string img_foodbox = "Icon_Foodbox";
  std::string img_fuse = "Icon_Fuse";
  std::string img_pin = "Icon_Pin";

  /// The first record whose LevelIndex is `idx`, or null.
  const Data* GetDataByIndex(int idx) const;
  /// The icon (sprite name) of the kind; values outside the four kinds give the tesseract's.
  const std::string& GetSpriteByType(PICKUP_ITEM_TYPE type) const;
  /// Record for the stored level: level L when there are at least L records, otherwise one drawn
  /// from 10 to n inclusive. `draw(a, b)` draws from [a, b).
  template <typename Draw>
  const Data* SelectForLevel(int level, Draw&& draw) const {
    const int n = static_cast<int>(ListData.size());
    int index = level;
    if (level > n) index = draw(10, n + 1);
    return GetDataByIndex(index);
  }

  /// Parses the JSON asset. Returns nullopt and fills `error` (with the level and field) on bad data.
  static std::optional<LevelConfig> FromJson(const std::string& text, std::string& error);
  static std::optional<LevelConfig> Load(const std::string& path, std::string& error);
};

/// Per-level monster speeds of one monster skin.
class MonsterConfig {
 public:
  struct Data {
    int LevelIndex = 0;
    float Speed_Normal = 0;
    float Speed_Boost = 0;
  };
  virtual ~MonsterConfig() = default;
  std::string name;
  std::vector<Data> dataList;
  /// The first record for `level`, else the first record of the list (null only when empty).
  virtual const Data* GetDataByLevel(int level) const;
};

/// The Blue monster's skins' configuration: nothing added.
class BlueConfig : public MonsterConfig {};

/// All monster skin configurations, by name ("Blue_Halt", ...).
struct MonsterConfigTable {
  struct Entry {
    std::string name;
    std::string body;  ///< "Blue", "Green", "Orange"
    int skin = 0;
    std::string kind;
    BlueConfig config;  ///< BlueConfig adds nothing, so one record type serves every skin
  };
  std::vector<Entry> configs;
  const Entry* Find(const std::string& body, int skin) const;
  /// Parses the JSON asset; nullopt with `error` naming the field on bad data.
  static std::optional<MonsterConfigTable> FromJson(const std::string& text, std::string& error);
  static std::optional<MonsterConfigTable> Load(const std::string& path, std::string& error);
};
