// Random ranges, preference persistence and recovery, Euler helpers, debug log categories, asserts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks random ranges, stored preferences, logging, asserts, the data directory and angle
// helpers. The preference tests work on a file in a TempDir of their own and often open a second
// Prefs on it to see what really reached the disk. The log is shared by the whole process, so
// tests watch it through a listener that they remove again, and put back the settings they change.
// TempDir builds its name from process id and object address, and restores the owner's permissions
// before deleting, since one test takes write access away.
struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("hb-core-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(RandomTest, RangesAreHalfOpenForIntsClosedForFloatsAndSeeded) {
  Random r(42);
  bool sawMax = false;
  for (int i = 0; i < 10000; ++i) {
    int v = r.Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    // With 10000 draws from five values, missing the top value 4 would mean that it can't be
    // drawn. The fixed seed makes each run the same.
    sawMax |= v == 4;
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMax);
  EXPECT_EQ(r.Range(3, 3), 3);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(r.Range(5, 2), 5);
  Random a(7), b(7);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(PrefsTest, WritesThroughAndSurvivesReload) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  {
    Prefs p(file);
    EXPECT_FALSE(p.HasKey("CurrentLevel"));
    EXPECT_EQ(p.GetInt("CurrentLevel", 1), 1);
    EXPECT_FALSE(p.HasKey("CurrentLevel"));  // reading a default stores nothing
    p.SetInt("CurrentLevel", 7);
    p.SetString("BundleVersion", "1.2.3");
  }
  // Opened after the first object is destroyed, so the values can only come from the file.
  Prefs again(file);
  EXPECT_EQ(again.GetInt("CurrentLevel"), 7);
  EXPECT_EQ(again.GetString("BundleVersion"), "1.2.3");
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(PrefsTest, DamagedFileIsSetAsideAndDefaultsUsed) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  // A parser that recurses once per bracket could run out of stack at this depth, so the file has
  // to be refused before that.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The rows cover cut-off text, wrong types at each level, an empty file and extreme nesting. The
  // last one is valid JSON behind 2u << 20 = 2097152 spaces, so it can only be refused for its
  // size.
  for (const std::string& damage :
       {std::string("{\"ints\": {\"Coin\": 3"), std::string("[1,2]"),
        std::string("{\"ints\": {\"Coin\": \"x\"}}"), std::string(""), std::string("{\"ints\": [5, 6]}"),
        std::string("{\"ints\": 5}"), std::string("null"),
        std::string("{\"strings\": {\"BundleVersion\": 1}}"), std::string("{\"x\": ") + deep + "}",
        std::string(2u << 20, ' ') + "{}"}) {
    { std::ofstream(file) << damage; }
    std::vector<std::string> warnings;
    // Must be in place before Prefs is constructed, because the constructor reads the file and
    // gives the warning.
    int id = Log::AddListener([&](LogLevel l, std::string_view m) {
      if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    Prefs p(file);
    // Removed ahead of the assertions: a failing ASSERT leaves the test at once, and the listener
    // refers to local variables that would then be gone.
    Log::RemoveListener(id);
    EXPECT_EQ(p.GetInt("Coin", 0), 0) << damage;
    ASSERT_EQ(warnings.size(), 1u) << damage;
    ASSERT_FALSE(p.setAsidePath().empty());
    std::ifstream kept(p.setAsidePath());
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, damage);  // the damaged bytes are kept, never overwritten
    fs::remove(p.setAsidePath());
  }
}

TEST(PrefsTest, UnwritableDirectoryWarnsOnceAndKeepsValuesInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  TempDir dir;
  // Without write permission on the directory no file can be created in it, though it can still be
  // entered and read.
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  int warnings = 0;
  int id = Log::AddListener([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
  Prefs p((dir.path / "prefs.json").string());
  p.SetInt("SoundState", -1);
  p.SetInt("MusicState", -1);
  Log::RemoveListener(id);
  // Both calls fail to save, but only the first failure is logged.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(p.writeFailed());
  EXPECT_EQ(p.GetInt("SoundState"), -1);
}

TEST(PrefsTest, UnwritableFileWarnsOnceAndKeepsValuesInMemory) {
  TempDir dir;
  // A directory that vanished makes every write fail, even for root.
  const std::string file = (dir.path / "gone" / "prefs.json").string();
  fs::create_directories(dir.path / "gone");
  fs::remove(dir.path / "gone");
  int warnings = 0;
  int id = Log::AddListener([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
  Prefs p(file);
  p.SetInt("A", 1);
  p.SetInt("B", 2);
  Log::RemoveListener(id);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(p.GetInt("B"), 2);
}

TEST(PrefsTest, NumbersOutOfTheIntRangeReadAsDefaultsWithAWarning) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  // 3000000000 is above the int maximum of 2147483647 and its negative is below the minimum; 1e300
  // would not fit a 64-bit integer either, and 2.5 is not whole.
  for (const char* value : {"1e300", "3000000000", "-3000000000", "2.5", "-1e300"}) {
    { std::ofstream(file) << "{\"ints\": {\"CurrentLevel\": " << value << ", \"Coin\": 4}}"; }
    std::vector<std::string> warnings;
    int id = Log::AddListener([&](LogLevel l, std::string_view m) {
      if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    Prefs p(file);
    Log::RemoveListener(id);
    EXPECT_FALSE(p.HasKey("CurrentLevel")) << value;
    EXPECT_EQ(p.GetInt("CurrentLevel", 1), 1) << value;
    EXPECT_EQ(p.GetInt("Coin"), 4) << value;
    ASSERT_EQ(warnings.size(), 1u) << value;
    EXPECT_NE(warnings[0].find("CurrentLevel"), std::string::npos);
    // One bad number costs only its own key: Coin is still read and the file stays where it is,
    // unlike a file with a value of the wrong type.
    EXPECT_TRUE(p.setAsidePath().empty()) << value;
  }
}

TEST(PrefsTest, UnknownTopLevelMembersSurviveASave) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  { std::ofstream(file) << R"({"ints": {"Coin": 1}, "cloud": {"id": [1, "a"]}, "v": 2})"; }
  // The temporary object loads the file, changes one value and saves within this statement, so
  // members it has no use for must be carried from load to save.
  Prefs(file).SetInt("Coin", 2);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\"cloud\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"a\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"v\": 2"), std::string::npos) << text;
  EXPECT_EQ(Prefs(file).GetInt("Coin"), 2);
}

TEST(PrefsTest, AFifoIsSetAsideWithoutBlocking) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  Prefs p(file);  // would wait for a writer forever if opened as a file
  EXPECT_FALSE(p.setAsidePath().empty());
  p.SetInt("Coin", 3);
  // The pipe was moved out of the way, so the save can create an ordinary file under the same
  // name.
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Prefs(file).GetInt("Coin"), 3);
}

TEST(PrefsTest, PlantedLinksAreNeverWrittenThrough) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  const fs::path outside = dir.path / "outside.txt";
  { std::ofstream(outside) << "keep"; }
  // Links at the old fixed temporary name and at the file itself.
  fs::create_symlink(outside, file + ".tmp");
  Prefs p(file);
  p.SetInt("Coin", 1);
  fs::remove(file);
  fs::create_symlink(outside, file);
  // The save has to replace the link itself. Writing through it would change outside.txt, which
  // must still read "keep".
  p.SetInt("Coin", 2);
  std::ifstream in(outside);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep");
  // symlink_status looks at the entry itself. Asking about the path directly would follow a link
  // to outside.txt and succeed even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(Prefs(file).GetInt("Coin"), 2);
}

TEST(PrefsTest, TwoWritersOnOneFileNeverLoseAWrite) {
  TempDir dir;
  const std::string file = (dir.path / "prefs.json").string();
  // Each object holds its own values in memory, and neither sees what the other sets after
  // loading.
  Prefs a(file), b(file);
  std::thread ta([&] {
    for (int i = 0; i < 300; ++i) a.SetInt("A", i);
  });
  std::thread tb([&] {
    for (int i = 0; i < 300; ++i) b.SetInt("B", i);
  });
  ta.join();
  tb.join();
  EXPECT_FALSE(a.writeFailed());
  EXPECT_FALSE(b.writeFailed());
  Prefs after(file);
  EXPECT_TRUE(after.setAsidePath().empty());
  // The last save of all is the final save of one of the two threads, so at least that thread's
  // key must be 299. The other key may be older or absent.
  EXPECT_TRUE(after.GetInt("A", -1) == 299 || after.GetInt("B", -1) == 299);  // the last writer wins
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);  // no temporary file is left behind
}

TEST(LogTest, DebugLinesAppearOnlyForTheCategoriesSwitchedOn) {
  struct Case {
    const char* categories;
    bool ok;
    bool navShown, renderShown;
  };
  // Each row replaces the set before it: render is on after "all" and off again after "nav,bogus".
  // Spaces around names are ignored, and an unknown name makes the call return false but leaves
  // the valid names beside it in force.
  const Case cases[] = {
      {"", true, false, false},  {"nav", true, true, false},        {" render , nav", true, true, true},
      {"all", true, true, true}, {"nav,bogus", false, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> debug;
    int warnings = 0;
    int id = Log::AddListener([&](LogLevel l, std::string_view m) {
      if (l == LogLevel::Debug) debug.emplace_back(m);
      warnings += l == LogLevel::Warning;
    });
    EXPECT_EQ(Log::EnableDebug(c.categories), c.ok) << c.categories;
    Log::Debug(LogCategory::Nav, "nav line");
    Log::Debug(LogCategory::Render, "render line");
    Log::RemoveListener(id);
    std::vector<std::string> expected;
    if (c.navShown) expected.emplace_back("nav line");
    if (c.renderShown) expected.emplace_back("render line");
    EXPECT_EQ(debug, expected) << c.categories;
    EXPECT_EQ(warnings, c.ok ? 0 : 1) << c.categories;  // an unknown name is reported
    EXPECT_EQ(Log::DebugEnabled(LogCategory::Nav), c.navShown) << c.categories;
  }
  // The categories are global, so they are switched off again for the tests that follow.
  Log::EnableDebug("");
}

TEST(AssertTest, WiringChecksRunOnlyInDebugAndSanitizerBuilds) {
  int evaluated = 0;
  HB_ASSERT(++evaluated > 0, "counts evaluations");
  // With asserts disabled the condition is not even evaluated and the count stays 0, so an assert
  // must not contain work the program depends on.
  EXPECT_EQ(evaluated, HB_ASSERTS_ENABLED);
#if HB_ASSERTS_ENABLED
  EXPECT_DEATH(HB_ASSERT(evaluated < 0, "broken wiring"),
               "Assertion failed: evaluated < 0 \\(broken wiring\\)");
#endif
}

TEST(LogTest, TheLogFileIsRotatedToOnePreviousFile) {
  TempDir dir;
  const std::string file = (dir.path / "hushbox.log").string();
  ASSERT_TRUE(Log::OpenFile(file, 4096));
  // Keeps the 2000 lines off the console while they still go to the file; the level is put back
  // after the loop.
  Log::SetConsoleLevel(LogLevel::Error);
  // About 25 characters a line make some 50 KB, over ten times the limit of 4096 bytes, so the
  // file rotates many times and older parts must be dropped.
  for (int i = 0; i < 2000; ++i) Log::Info("Fetching data... line " + std::to_string(i));
  Log::SetConsoleLevel(LogLevel::Info);
  // Closed before measuring, so that buffered text is on disk and counted.
  Log::CloseFile();
  std::uintmax_t total = 0;
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path)) {
    ++files;
    total += e.file_size();
  }
  EXPECT_EQ(files, 2);
  EXPECT_TRUE(fs::exists(dir.path / "hushbox.1.log"));
  // Two files of 4096 bytes, plus 200 bytes of slack for lines that cross the limit.
  EXPECT_LE(total, 2u * 4096u + 200u);
}

TEST(DataDirectoryTest, AnUnusableDirectoryIsSaidOnceAndMeansMemoryOnly) {
  TempDir dir;
  // Copied into strings because the pointers from getenv may not survive the changes to the
  // environment below.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  struct Case {
    std::string overrideDir;
    bool noHome;
    bool usable;
  };
  // In the third row "file" is an ordinary file, so no directory can be made below it. The last
  // row has neither an override nor the two variables, which leaves nothing to derive a path from.
  const Case cases[] = {
      {(dir.path / "data").string(), false, true},
      {"/proc", false, false},                                // exists, but not even root may write there
      {(dir.path / "file" / "data").string(), false, false},  // cannot be created
      {"", true, false},
  };
  { std::ofstream(dir.path / "file") << "x"; }
  for (const Case& c : cases) {
    if (c.noHome) {
      ::unsetenv("HOME");
      ::unsetenv("XDG_DATA_HOME");
    }
    int warnings = 0;
    const int id =
        Log::AddListener([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
    const std::string got = ResolveDataDirectory(c.overrideDir);
    Log::RemoveListener(id);
    // Restored before the next row and the other tests, which share this environment.
    if (c.noHome) {
      ::setenv("HOME", home.c_str(), 1);
      if (!xdg.empty()) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    }
    // An empty result is how the caller learns that nothing can be stored on disk.
    EXPECT_EQ(!got.empty(), c.usable) << c.overrideDir;
    EXPECT_EQ(warnings, c.usable ? 0 : 1) << c.overrideDir;
  }
  // The probe leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(dir.path / "data"));
}

TEST(MathTest, EulerRoundTrip) {
  for (glm::vec3 e :
       {glm::vec3(10, 20, 30), glm::vec3(80, 200, 5), glm::vec3(0, 359, 0), glm::vec3(300, 1, 2)}) {
    glm::vec3 back = EulerFromQuat(QuatFromEuler(e));
    glm::quat a = QuatFromEuler(e), b = QuatFromEuler(back);
    // Different angles can describe the same rotation, so the rotations are compared and not the
    // angles. A quaternion and its negative are also the same rotation, hence the absolute value:
    // 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(WrapAngle360(-90), 270);
  // The short way from 350 to 10 crosses zero: 10 - 350 = -340, plus 360 is 20.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
}

}  // namespace
