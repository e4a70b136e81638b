// The debug views on the headless game: view names, what each view draws into a frame, and the
// monsters drawing themselves (vision, state label, path) once the views' registry exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawList.h"
#include "src/debug/dev/DebugViews.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

// Checks the debug views at both ends: view names are parsed into a bit mask, and a headless game
// at level 5 is drawn with chosen bits in views.enabled. AppendWorld puts lines into the frame and
// texts into labels(), and the tests count both, clearing the frame where earlier lines would
// spoil a count. DebugViews is created before the level starts, so it is already there when the
// monsters appear.
TEST(DebugViews, NamesOnTheCommandLine) {
  struct Case {
    const char* list;
    bool ok;
    uint32_t views;
  };
  // Names are joined by commas and their bits are combined; a trailing comma is accepted, while
  // one unknown name fails the whole list and is returned in bad.
  const Case cases[] = {
      {"navmesh", true, dev::kViewNavMesh},
      {"navmesh,triggers,", true, dev::kViewNavMesh | dev::kViewTriggers},
      {"states,monster-paths", true, dev::kViewStates | dev::kViewMonsterPaths},
      {"navmesh,bogus", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t views = 0;
    std::string bad;
    EXPECT_EQ(dev::ParseViews(c.list, views, bad), c.ok) << c.list;
    EXPECT_EQ(views, c.ok ? c.views : views) << c.list;
    EXPECT_EQ(bad, c.ok ? std::string() : std::string("bogus")) << c.list;
  }
  uint32_t all = 0;
  std::string bad;
  ASSERT_TRUE(dev::ParseViews("all", all, bad));
  // A view added to Views() but not covered by "all" fails here.
  for (const dev::ViewInfo& v : dev::Views()) EXPECT_NE(all & v.view, 0u) << v.name;
}

TEST(DebugViews, EachViewDrawsWhatItShowsAndNothingWhenOff) {
  Game g({.returning = testkit::Returning::Everything});
  dev::DebugViews views(g.engine());
  ASSERT_TRUE(g.StartLevel(5));
  g.Seconds(1.0f);
  engine::FrameDrawList frame;
  views.AppendWorld(frame);
  EXPECT_EQ(frame.lines.size(), 0u);

  std::vector<glm::vec3> open, closed;
  // Both lists hold three points per triangle, with the shut polygons collected separately.
  g.engine().Get<engine::NavMesh>()->CollectTriangles(open, &closed);
  ASSERT_FALSE(open.empty());
  views.enabled = dev::kViewNavMesh;
  views.AppendWorld(frame);
  // With 6 open and 3 closed points, for example, 3 outlines are expected, and those from index 2
  // on are the closed ones.
  ASSERT_EQ(frame.lines.size(), (open.size() + closed.size()) / 3) << "one outline per triangle";
  // Polygons shut by a closed door or cage come last, in their own colour.
  for (size_t i = 0; i < frame.lines.size(); ++i) {
    const bool isClosed = i >= open.size() / 3;
    // The last outline gives the reference colour. If anything is closed, only closed outlines may
    // match it; if nothing is, the last one is open too and all must match.
    EXPECT_EQ(frame.lines[i].startColor == frame.lines.back().startColor, isClosed || closed.empty()) << i;
  }

  // Trigger volumes and solid colliders are drawn apart.
  const auto& colliders = g.engine().Get<engine::PhysicsWorld>()->colliders();
  // Without a trigger in the level, the check for drawn trigger lines below would have nothing to
  // find.
  ASSERT_TRUE(std::any_of(colliders.begin(), colliders.end(),
                          [](const engine::Collider* c) { return c->isTrigger(); }));
  frame.Clear();
  views.enabled = dev::kViewTriggers;
  views.AppendWorld(frame);
  EXPECT_GT(frame.lines.size(), 0u);
  frame.Clear();
  views.enabled = dev::kViewColliders;
  views.AppendWorld(frame);
  EXPECT_GT(frame.lines.size(), 0u);

  frame.Clear();
  views.enabled = dev::kViewRoute;
  views.AppendWorld(frame);
  // The whole route is a single line with many points, so the count is 1 and pointCount must be at
  // least 2.
  ASSERT_EQ(frame.lines.size(), 1u) << "the route to the nearest item";
  EXPECT_GE(frame.lines[0].pointCount, 2u);
  ASSERT_EQ(views.labels().size(), 1u);
  EXPECT_NE(views.labels()[0].text.find("goal"), std::string::npos);
}

TEST(DebugViews, MonstersDrawTheirVisionStateAndPath) {
  Game g({.returning = testkit::Returning::Everything});
  dev::DebugViews views(g.engine());
  ASSERT_TRUE(g.StartLevel(5));
  g.Seconds(2.0f);
  ASSERT_GE(views.drawables(), 1u) << "the level's monsters offer to draw";
  engine::FrameDrawList frame;
  views.enabled = dev::kViewStates;
  views.AppendWorld(frame);
  // One label per drawable; together with the check for at least one drawable, this makes reading
  // labels()[0] valid.
  ASSERT_EQ(views.labels().size(), views.drawables());
  const std::string& label = views.labels()[0].text;
  // Any of the three names will do, as the test does not fix which monster comes first.
  const bool named = label.find("BLUE") != std::string::npos || label.find("GREEN") != std::string::npos ||
                     label.find("ORANGE") != std::string::npos;
  EXPECT_TRUE(named) << label;
  EXPECT_EQ(frame.lines.size(), 0u) << "labels only";

  views.enabled = dev::kViewVision | dev::kViewMonsterPaths;
  views.AppendWorld(frame);
  EXPECT_GT(frame.lines.size(), 0u);

  // A monster switched off is no longer drawn.
  const size_t before = views.drawables();
  g.gm()->Cheat_DisableAllMonste();
  // The count drops without another AppendWorld call or game step, so it has to reflect the
  // monsters' current state.
  EXPECT_LT(views.drawables(), before);
  EXPECT_EQ(views.drawables(), 0u);
}

}  // namespace
