// Player data: fresh-install defaults, write-through, switch encoding, the first-launch version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

#include "src/data/PlayerData.h"
#include "src/game/Facade.h"

namespace fs = std::filesystem;

namespace {

// Checks what player data keeps between runs: a test opens an engine on a private data directory,
// adds PlayerData and reads its values, and where persistence matters it opens a second engine on
// the same directory as the next run. DataDir owns that directory, creating it empty and deleting
// it at the end. It is declared before the engine, so it is destroyed after it. The Facade test
// uses the same setup for startup and the vibration switch.
struct DataDir {
  // The process id keeps parallel test processes apart, and the counter separates directories
  // within one process.
  DataDir()
      : path(fs::temp_directory_path() /
             ("hb-pd-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
    // Process ids are reused, so an interrupted run may have left stored values under the same
    // name.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataDir() { fs::remove_all(path); }
  engine::EngineOptions Options() const {
    engine::EngineOptions o;
    o.dataDirectory = path.string();
    return o;
  }
  static inline int counter = 0;
  fs::path path;
};

TEST(PlayerDataTest, FreshInstallDefaultsAndOnlyBundleVersionStored) {
  DataDir dir;
  engine::Engine engine(dir.Options());
  auto* pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  EXPECT_EQ(pd->CurrentLevel(), 1);
  EXPECT_EQ(pd->SoundState(), 1);
  EXPECT_EQ(pd->MusicState(), 1);
  EXPECT_EQ(pd->VibrateState(), 1);
  EXPECT_EQ(pd->RemoveAds(), 0);
  EXPECT_EQ(pd->Coin(), 0);
  for (int flag :
       {pd->LosingVirginity(), pd->TapFirstTime(), pd->SimonFirst(), pd->PipeFirst(), pd->WireFirst()})
    EXPECT_EQ(flag, 1);
  engine::Prefs& prefs = engine.prefs();
  EXPECT_TRUE(prefs.HasKey("BundleVersion"));
  // The getters for these keys have all run by now, so this also shows that reading a default does
  // not store it.
  for (const char* key : {"Coin", "CurrentLevel", "SoundState", "MusicState", "VibrateState", "RemoveAds",
                          "LosingVirginity", "Tap_First_Time", "simon_first", "pipe_first", "wire_first"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
}

TEST(PlayerDataTest, ChangesAreWrittenThroughAndSeenByTheNextRun) {
  DataDir dir;
  {
    // The first run is closed by the end of this block, before the second engine opens the
    // directory.
    engine::Engine engine(dir.Options());
    auto* pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    pd->CurrentLevel(pd->CurrentLevel() + 1);
    // -1 must come back as -1; a store that reduced the switch to 0 or 1 would lose it.
    pd->SoundState(-1);
    pd->TapFirstTime(0);
    pd->LosingVirginity(0);
  }  // no save call: a crash here would lose nothing
  engine::Engine engine(dir.Options());
  auto* pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  EXPECT_EQ(pd->CurrentLevel(), 2);
  EXPECT_EQ(pd->SoundState(), -1);
  EXPECT_EQ(pd->TapFirstTime(), 0);
  EXPECT_EQ(pd->LosingVirginity(), 0);
  // The key's spelling belongs to the stored format: changing it would cut existing installs off
  // from their saved value.
  EXPECT_TRUE(engine.prefs().HasKey("Tap_First_Time"));
}

TEST(PlayerDataTest, StoredLevelOutOfRangeIsLevelOneWithAWarning) {
  struct Case {
    const char* stored;
    int level;
  };
  // Values below 1 or above 100000 fall back to level 1. 100000 is kept and 100001 is not;
  // 3000000000 would not even fit a 32-bit int.
  const Case cases[] = {{"0", 1},      {"-5", 1},         {"1e300", 1},       {"3000000000", 1},
                        {"100001", 1}, {"2147483647", 1}, {"100000", 100000}, {"7", 7}};
  for (const Case& c : cases) {
    DataDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine starts.
    std::ofstream(dir.path / "prefs.json") << "{\"ints\": {\"CurrentLevel\": " << c.stored << "}}";
    int warnings = 0;
    // Registered before the engine exists, so warnings from startup are counted as well as those
    // from PlayerData.
    const int id = engine::Log::AddListener(
        [&](engine::LogLevel l, std::string_view) { warnings += l == engine::LogLevel::Warning; });
    engine::Engine engine(dir.Options());
    auto* pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    engine::Log::RemoveListener(id);
    EXPECT_EQ(pd->CurrentLevel(), c.level) << c.stored;
    // Level 1 can stand for "rejected" here because no case stores a valid 1.
    EXPECT_EQ(warnings, c.level == 1 ? 1 : 0) << c.stored;
  }
}

TEST(PlayerDataTest, LevelArithmeticStopsAtTheCap) {
  DataDir dir;
  engine::Engine engine(dir.Options());
  auto* pd = engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  // The setter limits both ends: one above kMaxLevel stays at kMaxLevel, and 0 becomes 1.
  pd->CurrentLevel(PlayerData::kMaxLevel);
  pd->CurrentLevel(pd->CurrentLevel() + 1);  // the result screen's next level
  EXPECT_EQ(pd->CurrentLevel(), PlayerData::kMaxLevel);
  pd->CurrentLevel(0);
  EXPECT_EQ(pd->CurrentLevel(), 1);
}

TEST(PlayerDataTest, BundleVersionFromFirstLaunchStays) {
  DataDir dir;
  {
    engine::Engine engine(dir.Options());
    // No PlayerData exists in this run, so the value is stored as if an earlier launch had left
    // it; the next run must find the key and leave it alone.
    engine.prefs().SetString("BundleVersion", "0.0.1-first");
  }
  engine::Engine engine(dir.Options());
  engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  EXPECT_EQ(engine.prefs().GetString("BundleVersion"), "0.0.1-first");
}

TEST(FacadeTest, StartupCreatesPlayerDataAndVibratesOnlyWhenSwitchIsOne) {
  DataDir dir;
  engine::Engine engine(dir.Options());
  auto* facade = engine.scene().CreateGameObject("Facade")->AddComponent<Facade>();
  ASSERT_NE(facade->PlayerData, nullptr);
  EXPECT_EQ(facade->PlayerData, PlayerData::Instance());
  EXPECT_EQ(engine.scene().Find("PlayerData"), facade->PlayerData->gameObject());
  EXPECT_EQ(engine.targetFrameRate(), 30);
  struct Case {
    int state;
    int vibrations;
  };
  // Vibration needs exactly 1. The cases -1 and 2 would catch a test that took any nonzero value
  // as on.
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{-1, 0}, Case{2, 0}}) {
    facade->PlayerData->VibrateState(c.state);
    // The haptics counter keeps running across cases, so only its increase is compared.
    const int before = engine.haptics().count();
    facade->Vibrate();
    EXPECT_EQ(engine.haptics().count() - before, c.vibrations) << c.state;
  }
}

}  // namespace
