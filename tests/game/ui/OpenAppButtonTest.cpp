// The settings panel offers the app launcher only when the setting names an installed
// application, and its button starts exactly that one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "src/services/OpenAppHelper.h"
#include "src/services/ServiceSettings.h"
#include "src/ui/pfb_Settings.h"
#include "tests/support/GameTestKit.h"

namespace {

// Stands in for the platform's launcher: a test fills the set of installed ids, and the launched
// list shows what the settings panel asked for. The test swaps it into the engine, then opens the
// panel once with the shipped setting and once with an installed id.
class RecordingLauncher : public engine::AppLauncher {
 public:
  std::set<std::string> installed;
  std::vector<std::string> launched;
  bool IsInstalled(const std::string& id) override { return installed.count(id) > 0; }
  bool Launch(const std::string& id) override {
    // Recorded before the check, so a request for an id that is not installed shows up too.
    launched.push_back(id);
    return installed.count(id) > 0;
  }
};

TEST(OpenAppButton, ShowsOnlyForAnInstalledTargetAndStartsIt) {
  testkit::Game g({.returning = testkit::Returning::Everything});
  auto owned = std::make_unique<RecordingLauncher>();
  // Taken before the move below, which hands ownership to the engine and leaves owned empty.
  RecordingLauncher* launcher = owned.get();
  g.engine().SetAppLauncher(std::move(owned));
  ASSERT_TRUE(g.StartLevel(2));
  pfb_Settings* settings = g.ui()->pfb_Settings;
  ASSERT_NE(settings->openAppHelper, nullptr);
  // The shipped setting is the placeholder, which names nothing.
  EXPECT_EQ(settings->openAppHelper->packageName, ServiceSettings::Shared().openAppId);
  EXPECT_EQ(settings->openAppHelper->packageName, "<App Package Name>");

  ASSERT_TRUE(g.Tap("btnSettings"));
  EXPECT_FALSE(g.Visible("btnOpenApp"));
  ASSERT_TRUE(g.Tap("btnClose"));
  g.Seconds(1.0f);

  // Changed while the panel is closed, since the button's visibility is looked at after the panel
  // opens again.
  settings->openAppHelper->packageName = "org.example.Other";
  launcher->installed = {"org.example.Other"};
  ASSERT_TRUE(g.Tap("btnSettings"));
  ASSERT_TRUE(g.Visible("btnOpenApp"));
  ASSERT_TRUE(g.Tap("btnOpenApp"));
  // Comparing the whole list proves a single launch with the right id.
  EXPECT_EQ(launcher->launched, std::vector<std::string>{"org.example.Other"});
}

}  // namespace
