// The developer options through the front door: each action's effect on the running game, values
// that change nothing until their action runs, and the press probe's log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIImage.h"
#include "src/core/UiKit.h"
#include "src/debug/dev/SROptions.h"
#include "src/debug/dev/Testing.h"
#include "src/services/AdManager.h"
#include "src/world/DropItem.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

// Drives the developer options on a running headless game and checks what changes in stored data,
// game state, ads, items and the drawn UI. The options come in two kinds: a value such as Level
// only holds a number, and an action such as SetLevel applies it, so tests set the value, confirm
// that nothing moved, then run the action. SROptions::Current() is shared by the whole process,
// which is why tests go through FreshOptions first. VisibleUi and Drawn turn the screen into
// comparable text.
const testkit::GameOptions kReturning{.returning = testkit::Returning::Everything};

// The options outlive games (one per process): every test starts from the defaults.
SROptions& FreshOptions() {
  SROptions& o = SROptions::Current();
  o.Level = 0;
  o.BanAds = 0;
  return o;
}

// Returns a pointer to the entry itself, or null for an unknown name, so the range from Options()
// has to outlive this call.
const SROptions::Option* Find(const char* name) {
  for (const SROptions::Option& o : SROptions::Options()) {
    if (std::string(o.name) == name) return &o;
  }
  return nullptr;
}

TEST(DevOptions, ListEveryOptionUnderItsLabelAsAFieldOrAButton) {
  struct Row {
    const char* name;
    const char* label;
    bool isValue;
  };
  const Row rows[] = {
      {"Level", "Level", true},
      {"SetLevel", "Set Level", false},
      {"BanAds", "Ban Ads", true},
      {"SetBanAds", "Set BanAds: 1 BanAds, 0: ShowAds", false},
      {"Win", "Cheat Win: All items are transported to room 3", false},
      {"DisableAllMonster", "Cheat Disable all monster", false},
      {"ActiveUI", "Active UI", false},
  };
  // Equal sizes plus a lookup per row mean that a new option fails the test until it gets a row
  // here.
  ASSERT_EQ(SROptions::Options().size(), std::size(rows));
  for (const Row& row : rows) {
    const SROptions::Option* o = Find(row.name);
    ASSERT_NE(o, nullptr) << row.name;
    EXPECT_STREQ(o->category, row.label);
    // An option has either a value or an action, never both: each row expects one pointer set and
    // the other null.
    EXPECT_EQ(o->value != nullptr, row.isValue) << row.name;
    EXPECT_EQ(o->action != nullptr, !row.isValue) << row.name;
  }
}

TEST(DevOptions, SetLevelAcceptsALevelPastTheConfiguredOnesAndRestartsIntoIt) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(2));
  SROptions& o = FreshOptions();
  // Lies 15 past the number of records; with 30 records it would be 45. SetLevel must store it as
  // it is, not limit it to the list.
  const int beyond = static_cast<int>(g.gm()->LevelConfig.ListData.size()) + 15;
  o.Level = beyond;
  g.Step(2);
  EXPECT_EQ(g.data()->CurrentLevel(), 2) << "the value alone changes nothing";
  EXPECT_EQ(g.state(), GAME_STATE::RUNNING);

  o.SetLevel();
  EXPECT_EQ(g.data()->CurrentLevel(), beyond);
  // Back to the waiting scene, the level torn down, then the stored level is played.
  ASSERT_TRUE(g.RunUntil([&] { return g.Visible("btnTapToPlay") || g.Visible("btnPlay"); }, 10.0f));
  EXPECT_NE(g.state(), GAME_STATE::RUNNING);
  g.Seconds(2.0f);  // the transition opens again
  // The two checks run one after the other, not as alternatives, because btnPlay may still need a
  // tap after btnTapToPlay.
  if (g.Visible("btnTapToPlay")) {
    ASSERT_TRUE(g.Tap("btnTapToPlay"));
  }
  if (g.Visible("btnPlay")) {
    ASSERT_TRUE(g.Tap("btnPlay"));
  }
  ASSERT_TRUE(g.RunUntil([&] { return g.state() == GAME_STATE::RUNNING; }, 15.0f));
  EXPECT_EQ(g.data()->CurrentLevel(), beyond);
  // The level has no record of its own, yet one must have been selected for it, and items must
  // have been spawned.
  EXPECT_NE(g.gm()->_CurrentData, nullptr);
  EXPECT_FALSE(g.gm()->listDropItems.empty());
}

TEST(DevOptions, SetBanAdsRemovesAdsOnlyWithOne) {
  Game g(kReturning);
  g.data()->CurrentLevel(2);  // level 1 has no interstitials anyway
  AdManager* ads = AdManager::Existing();
  ASSERT_NE(ads, nullptr);
  SROptions& o = FreshOptions();

  o.BanAds = 1;
  EXPECT_EQ(g.data()->RemoveAds(), 0) << "the value alone changes nothing";
  o.SetBanAds();
  EXPECT_EQ(g.data()->RemoveAds(), 1);
  // With RemoveAds at 1 the request must not reach the ad backend, so its counter stays at 0.
  ads->ShowInterstitial();
  EXPECT_EQ(g.ads->interstitialShown, 0);

  // Anything but 1 counts as ads shown.
  o.BanAds = 5;
  o.SetBanAds();
  // The value is stored unchanged, and only 1 blocks ads: with 5 the next request raises the
  // counter to 1.
  EXPECT_EQ(g.data()->RemoveAds(), 5);
  ads->ShowInterstitial();
  EXPECT_EQ(g.ads->interstitialShown, 1);
}

TEST(DevOptions, WinMovesEveryItemToADropPositionOfRoomThree) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(2));
  const Data_Room* room3 = g.map()->GetRoomById(3);
  ASSERT_NE(room3, nullptr);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(g.gm()->listDropItems.empty());
  FreshOptions().Win();
  for (DropItem* item : g.gm()->listDropItems) {
    const glm::vec3 p = item->transform()->position();
    // Positions are compared exactly, so an item has to be put on a drop position itself, without
    // any offset.
    EXPECT_NE(std::find(room3->ListDropItemPos.begin(), room3->ListDropItemPos.end(), p),
              room3->ListDropItemPos.end())
        << "item at " << p.x << ", " << p.z;
  }
}

// What the player sees of the UI: each drawn element with its final colour and place.
std::vector<std::string> VisibleUi(Game& g) {
  // Without an event system the result is an empty list, which the callers see as nothing drawn.
  engine::EventSystem* es = g.engine().scene().FindObjectOfType<engine::EventSystem>();
  std::vector<std::string> out;
  if (!es) return out;
  engine::UIDrawList list;
  list.ForEachVisible(*es, [&](const engine::UIDrawItem& item) {
    std::string path;
    // Walks from the graphic up to the root and puts each name in front: C under B under A gives
    // "A/B/C/".
    for (const engine::Transform* t = item.graphic->transform(); t; t = t->parent()) {
      path = t->gameObject()->name() + "/" + path;
    }
    out.push_back(path + " a=" + std::to_string(item.color.a) + " at " + std::to_string(item.screenRect.x) +
                  "," + std::to_string(item.screenRect.y));
  });
  return out;
}

// The slashes on both sides force a whole name, so "btnBox" does not match "btnBoxing". An element
// also counts as drawn when only a child of it is, since the parent's name is in the child's path.
bool Drawn(const std::vector<std::string>& ui, const std::string& name) {
  return std::any_of(ui.begin(), ui.end(),
                     [&](const std::string& s) { return s.find("/" + name + "/") != std::string::npos; });
}

TEST(DevOptions, ActiveUiHidesTheScreenAndTheControlsAndASecondRunRestoresThem) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(5));  // the box and minimap buttons show from level 4 on
  g.Step(3);
  const std::vector<std::string> before = VisibleUi(g);
  // Both buttons must be on screen first, otherwise their absence after ActiveUI would prove
  // nothing.
  ASSERT_TRUE(Drawn(before, "btnBoxing"));
  ASSERT_TRUE(Drawn(before, "btnMinimap"));
  ASSERT_TRUE(g.gameplay()->gameObject()->activeSelf());

  SROptions& o = FreshOptions();
  o.ActiveUI();
  g.Step(1);
  const std::vector<std::string> hidden = VisibleUi(g);
  EXPECT_FALSE(g.gameplay()->gameObject()->activeSelf());
  // Covers the buttons as well as parts of the controls and the level text, since the action has
  // to hide them all.
  for (const char* name : {"btnBoxing", "btnMinimap", "ContainerRect", "Knob", "LevelTxt"}) {
    EXPECT_FALSE(Drawn(hidden, name)) << name;
  }

  o.ActiveUI();
  g.Step(1);
  EXPECT_TRUE(g.gameplay()->gameObject()->activeSelf());
  // Compares the full list, including order, alpha and place, so an element that comes back faded
  // or shifted fails.
  EXPECT_EQ(VisibleUi(g), before);
}

TEST(DevOptions, TheProbeLogsEachPressOnScreenAndInTheRectangle) {
  Game g(kReturning);
  engine::GameObject* canvas = uikit::MakeCanvas(g.engine().scene(), "ProbeCanvas", 500);
  // The box is 200 by 100 around the screen centre, so a press at the centre has the local
  // position (0, 0).
  engine::UIImage* box =
      uikit::MakeImage(canvas->transform(), "Probe", uikit::At({0.5f, 0.5f}, {0, 0}, {200, 100}), "",
                       glm::vec4(1, 1, 1, 0.01f), true);
  box->gameObject()->AddComponent<Testing>();
  g.Step(1);
  std::vector<std::string> lines;
  // The probe logs at error level; rfind with position 0 is a starts-with test that keeps other
  // errors out.
  const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error && text.rfind("Data", 0) == 0) lines.emplace_back(text);
  });
  const glm::vec2 centre(640.0f, 360.0f);
  // Press and release each get a step of their own, so the game sees them in separate frames.
  g.host->input().OnPointerDown(0, centre);
  g.Step(1);
  g.host->input().OnPointerUp(0, centre);
  g.Step(1);
  engine::Log::RemoveListener(listener);
  // One press gives exactly two lines, the screen position and then the position in the rectangle;
  // the release adds none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Data1: (640.00, 360.00)");
  EXPECT_EQ(lines[1], "Data: (0.00, 0.00)");
}

}  // namespace
