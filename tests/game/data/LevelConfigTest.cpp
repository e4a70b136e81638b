// Level configuration: lookups, the selection rule past the last record, the reader's errors.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "src/data/LevelConfig.h"

namespace {

// Exercises the level configuration from two sides: lookups on configs built in memory, and the
// JSON reader, which must either return a config or fail with a message that names the broken
// field. MakeConfig supplies n records whose LevelIndex runs from 1 to n with the rest at
// defaults, so a result can be recognised by its index alone. The last test loads the shipped
// level and monster files through the same kind of lookups.
LevelConfig MakeConfig(int n) {
  LevelConfig cfg;
  for (int i = 1; i <= n; ++i) {
    LevelConfig::Data d;
    d.LevelIndex = i;
    cfg.ListData.push_back(d);
  }
  return cfg;
}

TEST(LevelConfigTest, SelectionUsesTheLevelOrDrawsFromTenToTheLast) {
  LevelConfig cfg = MakeConfig(30);
  // -1 means the draw was not called, since no range used here starts or ends there.
  int drawnLo = -1, drawnHi = -1;
  // The stub records the range it is given and returns its largest value, which makes the upper
  // bound visible in the record that is picked.
  auto draw = [&](int lo, int hiExclusive) {
    drawnLo = lo;
    drawnHi = hiExclusive;
    return hiExclusive - 1;
  };
  // Level 30 has its own record, so the draw must stay unused.
  EXPECT_EQ(cfg.SelectForLevel(30, draw)->LevelIndex, 30);
  EXPECT_EQ(drawnLo, -1);
  // Level 31 has no record: the draw gets 10 and 31, returns 30, and record 30 comes back.
  EXPECT_EQ(cfg.SelectForLevel(31, draw)->LevelIndex, 30);
  EXPECT_EQ(drawnLo, 10);
  EXPECT_EQ(drawnHi, 31);  // 30 is reachable: both ends inclusive
  EXPECT_EQ(cfg.GetDataByIndex(99), nullptr);
}

TEST(LevelConfigTest, NamesAndIconsOutsideTheFourKinds) {
  LevelConfig cfg;
  // The cast makes a value outside the four kinds: the name lookup answers with an empty string,
  // while the sprite lookup falls back to img_tesseract.
  EXPECT_EQ(LevelConfig::Data::PickupItemTypeToString(static_cast<PICKUP_ITEM_TYPE>(4)), "");
  EXPECT_EQ(LevelConfig::Data::PickupItemTypeToString(PICKUP_ITEM_TYPE::FOOD_BOX), "Foodbox");
  EXPECT_EQ(cfg.GetSpriteByType(static_cast<PICKUP_ITEM_TYPE>(4)), cfg.img_tesseract);
  EXPECT_EQ(cfg.GetSpriteByType(PICKUP_ITEM_TYPE::PIN), cfg.img_pin);

  MonsterConfig mc;
  mc.dataList = {{3, 1.0f, 2.0f}, {5, 3.0f, 4.0f}};
  EXPECT_FLOAT_EQ(mc.GetDataByLevel(5)->Speed_Normal, 3.0f);
  // No record has level 9, so the lookup gives the one for level 3, first in this list, and not
  // the nearest, level 5.
  EXPECT_EQ(mc.GetDataByLevel(9)->LevelIndex, 3);
}

TEST(LevelConfigTest, ReaderTakesNamesOrNumbersAndNamesTheBrokenField) {
  std::string error, warned;
  const int listener = engine::Log::AddListener([&warned](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warned += std::string(text) + "\n";
  });
  // Names and numbers are mixed on purpose: type 2 is read as FUSE, and in ListMonster "PURPLE"
  // and 0 are kept while 11 and 42 are dropped with a warning each.
  auto ok = LevelConfig::FromJson(R"({"ListData":[{"LevelIndex":1,"Time":5001,
      "ListPickupItem":[{"type":2,"Number":3,"SetupSpawnContainer":{"_typeSpawn":"CONFIG","numberRoom":4}}],
      "ListMonster":["PURPLE",11,0,42],"SetupSpawnPlayer":{"_typeSpawn":0}}]})",
                                  error);
  // The listener writes to a local string, so it is removed before an ASSERT can leave the test.
  engine::Log::RemoveListener(listener);
  ASSERT_TRUE(ok) << error << ": a monster value above 10 is skipped, not a broken file";
  // Warnings count positions as they are in the file, so 11 is entry 1 and 42 is entry 3 even
  // though neither reaches the result.
  EXPECT_NE(warned.find("ListData[0].ListMonster[1]"), std::string::npos) << warned;
  EXPECT_NE(warned.find("ListData[0].ListMonster[3]"), std::string::npos) << warned;
  const auto& d = ok->ListData[0];
  EXPECT_EQ(d.ListPickupItem[0].type, PICKUP_ITEM_TYPE::FUSE);
  EXPECT_EQ(d.ListPickupItem[0].SetupSpawnContainer._typeSpawn, LevelConfig::TypeSpawn::CONFIG);
  EXPECT_EQ(d.ListMonster, (std::vector<MONSTER_TYPE>{MONSTER_TYPE::PURPLE, MONSTER_TYPE::BLUE}));
  EXPECT_EQ(d.ListRoomAvailable.size(), 9u);  // absent: the default rooms

  struct Case {
    const char* json;
    const char* mentions;
  };
  // An unknown monster name is an error, unlike a number that is too high. SetupSpawnPlayer must
  // be present, though an empty object is enough.
  for (const Case& c :
       {Case{"{", "not valid JSON"},
        Case{R"({"ListData":[{"SetupSpawnPlayer":{},"ListMonster":["RED"]}]})", "ListData[0].ListMonster[0]"},
        Case{R"({"ListData":[{"LevelIndex":1}]})", "SetupSpawnPlayer: missing"},
        Case{R"({"ListData":[{"SetupSpawnPlayer":{},"Time":"long"}]})", "ListData[0].Time"}}) {
    EXPECT_FALSE(LevelConfig::FromJson(c.json, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(LevelConfigTest, CountsTheGameLoopsOverAreBoundedAtLoad) {
  const std::string spawn = R"("SetupSpawnPlayer":{})";
  // Builds an array of 300 zeros, with a comma before each entry but the first to keep it valid
  // JSON.
  std::string monsters = "[";
  for (int i = 0; i < 300; ++i) monsters += i ? ",0" : "0";
  monsters += "]";
  struct Case {
    std::string record;
    const char* mentions;
  };
  // Several numbers do not fit a 32-bit int. 4294967297 is 2^32 + 1 and would turn into 1 if it
  // were cut to 32 bits, so the range has to be checked before the value is narrowed.
  const Case cases[] = {
      {R"("ListPickupItem":[{"type":0,"Number":1000000,"SetupSpawnContainer":{}}])", "Number: 1000000"},
      {R"("ListPickupItem":[{"type":0,"Number":4294967297,"SetupSpawnContainer":{}}])", "Number"},
      {R"("ListPickupItem":[{"type":0,"Number":18446744073709551615,"SetupSpawnContainer":{}}])", "Number"},
      {R"("ListIronDoor":[{"idRoom":11,"numberDropItem":100000}])", "numberDropItem"},
      {R"("ListIronDoor":[{"idRoom":11,"numberBlue":-3000000000}])", "numberBlue"},
      {R"("ListMonster":)" + monsters, "ListMonster: 300 entries"},
      {R"("Time":3000000000)", "Time"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The required SetupSpawnPlayer is added to each record, so the failure comes from the field
    // under test and not from a missing member.
    EXPECT_FALSE(LevelConfig::FromJson(R"({"ListData":[{)" + c.record + "," + spawn + "}]}", error))
        << c.record;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  std::string error;
  // The counterpart to the cases above: a Number of 64 must still load, so the bound cannot be set
  // below it.
  EXPECT_TRUE(LevelConfig::FromJson(
      R"({"ListData":[{"ListPickupItem":[{"type":0,"Number":64,"SetupSpawnContainer":{}}],)" + spawn + "}]}",
      error))
      << error;
  // Reading one level of recursion per bracket could exhaust the stack here; the reader has to
  // report the nesting as an error instead.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(LevelConfig::FromJson(R"({"ListData":)" + deep + "}", error));
  EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

TEST(LevelConfigTest, ShippedContentLoads) {
  std::string error;
  auto cfg = LevelConfig::Load(engine::ContentDirectory() + "/LevelConfig.json", error);
  ASSERT_TRUE(cfg) << error;
  EXPECT_GE(cfg->ListData.size(), 30u);
  // The size alone would allow gaps or duplicate indices, so each level from 1 to 30 is looked up.
  for (int i = 1; i <= 30; ++i) EXPECT_NE(cfg->GetDataByIndex(i), nullptr) << i;
  auto monsters = MonsterConfigTable::Load(engine::ContentDirectory() + "/MonsterConfig.json", error);
  ASSERT_TRUE(monsters) << error;
  EXPECT_NE(monsters->Find("Blue", 2), nullptr);
}

}  // namespace
