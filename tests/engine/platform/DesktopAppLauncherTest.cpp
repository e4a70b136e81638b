// The desktop app launcher: ids that could reach a path or a command line are refused before
// anything runs, unknown ids are reported, a real entry is started through the launcher program
// with an argument vector (no shell reads it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopAppLauncher.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LauncherTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test binaries running at the same time out of each
  // other's files.
  void SetUp() override {
    // A folder name a shell would act on: only an argument vector passes it through untouched.
    root_ = fs::temp_directory_path() / ("hb-launch-" + std::to_string(getpid()));
    apps_ = root_ / "apps; touch pwned";
    fs::create_directories(apps_);
    // The temporary stream closes at the end of the statement, so the entry is complete on disk
    // before a launcher looks for it.
    std::ofstream(apps_ / "fake-app.desktop") << "[Desktop Entry]\nType=Application\nName=Fake\nExec=true\n";
    // Only the path is set here. The fixture never creates the file, so its existence means a
    // launcher program ran.
    marker_ = root_ / "launched";
    // The callback captures this and therefore must be removed before the fixture is destroyed.
    // Levels other than Warning are ignored, which lets the tests count warnings exactly.
    listener_ = Log::AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of TearDown.
    fs::remove_all(root_, ec);
  }
  // `touch MARKER ENTRY`: proves the program ran and got the entry's path as one argument.
  DesktopAppLauncher Make(std::vector<DesktopAppLauncher::Command> launchers = {}) {
    DesktopAppLauncher::Options o;
    // The first directory does not exist, so finding an entry requires the search to carry on to
    // the second.
    o.applicationDirs = {(root_ / "nothing-here").string(), apps_.string()};
    // An empty list selects the touch command, so a test that wants launching to fail has to name
    // programs that do not exist.
    o.launchers = launchers.empty()
                      ? std::vector<DesktopAppLauncher::Command>{{"touch", marker_.string(), "%f"}}
                      : launchers;
    return DesktopAppLauncher(o);
  }
  // The started program may finish after Launch returns, so this polls for the marker: 200 tries
  // of 10 ms, about 2 seconds at most. It returns early once the file appears.
  bool Launched() {
    for (int i = 0; i < 200 && !fs::exists(marker_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(marker_);
  }

  fs::path root_, apps_, marker_;
  std::vector<std::string> warnings_;
  // Handle from AddListener, needed to remove the listener again.
  int listener_ = 0;
};

TEST_F(LauncherTest, RefusesIdsWithPathSeparatorsShellCharactersOrOptions) {
  DesktopAppLauncher launcher = Make();
  // Several of these are near misses of the real entry fake-app, such as a leading dash or a
  // trailing newline, so a check that trims or matches only part of the id would let them through.
  // The last one tests length alone: 256 harmless letters.
  const std::string refused[] = {"",
                                 "../fake-app",
                                 "apps/fake-app",
                                 "fake-app;reboot",
                                 "$(id)",
                                 "`id`",
                                 "a b",
                                 "a|b",
                                 "a&b",
                                 "-fake-app",
                                 ".desktop",
                                 "fake-app\n",
                                 "<App Package Name>",
                                 std::string(256, 'a')};
  for (const std::string& id : refused) {
    EXPECT_FALSE(DesktopAppLauncher::IsValidId(id)) << id;
    EXPECT_FALSE(launcher.IsInstalled(id)) << id;
    // Cleared for each id, and after IsInstalled, so the count below covers this Launch call
    // alone.
    warnings_.clear();
    EXPECT_FALSE(launcher.Launch(id)) << id;
    ASSERT_EQ(warnings_.size(), 1u) << id;
    EXPECT_NE(warnings_[0].find("refused"), std::string::npos) << warnings_[0];
  }
  EXPECT_FALSE(fs::exists(marker_));
  // Dots, underscores, digits, capitals and a dash inside the id are all accepted; validity does
  // not depend on being installed.
  for (const char* id : {"fake-app", "org.example.Game", "my_app2"})
    EXPECT_TRUE(DesktopAppLauncher::IsValidId(id)) << id;
}

TEST_F(LauncherTest, ReportsAnUnknownIdAndRunsNothing) {
  DesktopAppLauncher launcher = Make();
  // The id is well formed, so it passes the validity check and fails only at the lookup, which
  // gives a different warning from a refusal.
  EXPECT_FALSE(launcher.IsInstalled("no-such-app"));
  EXPECT_FALSE(launcher.Launch("no-such-app"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("no application \"no-such-app\" is installed"), std::string::npos)
      << warnings_[0];
  EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(LauncherTest, StartsARealEntryThroughTheLauncherProgram) {
  DesktopAppLauncher launcher = Make();
  ASSERT_TRUE(launcher.IsInstalled("fake-app"));
  EXPECT_EQ(launcher.Resolve("fake-app"), (apps_ / "fake-app.desktop").string());
  EXPECT_TRUE(launcher.Launch("fake-app"));
  EXPECT_TRUE(Launched());
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(fs::exists(root_ / "pwned")) << "a shell read the entry's path";
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(LauncherTest, SaysSoWhenNoLauncherProgramIsThere) {
  // One bare name and one absolute path, neither of which can be started. The entry itself is
  // installed, so the failure comes from the programs, and both misses together produce a single
  // warning.
  DesktopAppLauncher launcher = Make({{"no-such-launcher-program", "%f"}, {"/nonexistent/gtk-launch", "%i"}});
  EXPECT_FALSE(launcher.Launch("fake-app"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("no desktop launcher program"), std::string::npos) << warnings_[0];
}

}  // namespace
}  // namespace engine
