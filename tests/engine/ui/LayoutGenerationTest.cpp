// The layout generation: an unchanged layout costs no walk, and a stamped layout answers exactly
// as a full walk would after every kind of change.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "UITestWorld.h"
#include "engine/scene/LayoutGeneration.h"

using namespace engine;
using engine::testing::UITestWorld;

namespace {

/// A canvas with a small tree under it: two panels, each with children, one grandchild.
struct Tree {
  explicit Tree(UITestWorld& world) {
    canvas = world.MakeCanvas("C");
    canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    GameObject* root = canvas->gameObject();
    rects.push_back(world.MakeRect(root, "A", {300, 300}, {400, 300}));
    rects.push_back(world.MakeRect(root, "B", {1200, 700}, {500, 200}));
    rects.push_back(world.MakeRect(rects[0]->gameObject(), "A1", {50, 60}, {80, 40}));
    rects.push_back(world.MakeRect(rects[0]->gameObject(), "A2", {200, 100}, {60, 60}));
    rects.push_back(world.MakeRect(rects[1]->gameObject(), "B1", {100, 100}, {50, 50}));
    rects.push_back(world.MakeRect(rects[2]->gameObject(), "A1a", {10, 10}, {20, 20}));
    rects[3]->SetAnchors({0.5f, 0.5f}, {1, 1});  // a stretched one follows its parent's size
  }
  Canvas* canvas = nullptr;
  std::vector<RectTransform*> rects;
};

/// Plays a fixed random mix of layout changes, outside moves, re-parents, screen and canvas
/// changes, engine frames and queries on a fresh world, and returns every value it saw: query
/// results, and after each step every element's raw local position (read without syncing, so
/// lazily absorbed moves are compared too). With `walkEveryTime`, each step first advances the
/// generation, so every query walks its whole chain as an unstamped layout does.
std::vector<float> Play(bool walkEveryTime) {
  UITestWorld world({1920, 1080});
  Tree tree(world);
  std::mt19937 rng(7);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<float> seen;
  const auto record = [&](glm::vec2 v) {
    seen.push_back(v.x);
    seen.push_back(v.y);
  };
  for (int step = 0; step < 3000; ++step) {
    if (walkEveryTime) LayoutGeneration::Advance();
    RectTransform* rt = tree.rects[static_cast<size_t>(pick(static_cast<int>(tree.rects.size())))];
    switch (pick(13)) {
      case 0:
        rt->SetAnchoredPosition({value(-200, 200), value(-200, 200)});
        break;
      case 1:
        rt->SetSizeDelta({value(10, 400), value(10, 400)});
        break;
      case 2:
        rt->SetPivot({value(0, 1), value(0, 1)});
        break;
      case 3: {
        const glm::vec2 lo(value(0, 0.5f), value(0, 0.5f));
        rt->SetAnchors(lo, lo + glm::vec2(value(0, 0.5f), value(0, 0.5f)));
        break;
      }
      case 4: {  // an outside move, as a tween makes
        const glm::vec3 p = rt->transform()->localPosition();
        rt->transform()->SetLocalPosition(p + glm::vec3(value(-30, 30), value(-30, 30), 0));
        break;
      }
      case 5:
        rt->transform()->SetPosition({value(0, 1000), value(0, 600), 0});
        break;
      case 6: {  // a re-parent to an element outside its own subtree, or to the canvas
        RectTransform* to = tree.rects[static_cast<size_t>(pick(static_cast<int>(tree.rects.size())))];
        Transform* parent =
            to->transform()->IsChildOf(rt->transform()) ? tree.canvas->transform() : to->transform();
        rt->transform()->SetParent(parent, pick(2) == 0);
        break;
      }
      case 7:
        world.input.SetScreenSize(800 + pick(3) * 560, 600 + pick(3) * 240);
        break;
      case 8:
        tree.canvas->SetMatchWidthOrHeight(value(0, 1));
        break;
      case 9:
        world.engine.Step();
        break;  // the input frame applies the screen to every canvas
      case 10:
        record(rt->anchoredPosition());
        break;
      case 11: {
        const Rect r = rt->screenRect();
        record(r.min());
        record(r.size());
        break;
      }
      default:
        rt->transform()->SetLocalScale(glm::vec3(value(0.5f, 2)));
        break;
    }
    for (const RectTransform* each : tree.rects) record(glm::vec2(each->transform()->localPosition()));
  }
  for (const RectTransform* each : tree.rects) {
    record(each->anchoredPosition());
    record(each->rect().size());
    record(glm::vec2(each->transform()->position()));
  }
  return seen;
}

TEST(LayoutGenerationTest, StampedLayoutAnswersAsAFullWalkAfterEveryChange) {
  const std::vector<float> stamped = Play(false);
  const std::vector<float> walked = Play(true);
  ASSERT_EQ(stamped.size(), walked.size());
  size_t differing = 0;
  for (size_t i = 0; i < stamped.size(); ++i) differing += stamped[i] != walked[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "of " << stamped.size() << " values";
}

TEST(LayoutGenerationTest, EachKindOfChangeIsFollowed) {
  UITestWorld world({1000, 1000});
  Tree tree(world);
  RectTransform* a = tree.rects[0];
  RectTransform* a1 = tree.rects[2];
  RectTransform* a1a = tree.rects[5];
  const auto screenX = [](const RectTransform* rt) { return rt->screenRect().x; };
  const float before = screenX(a1a);
  const float scale = tree.canvas->scaleFactor();

  // A new screen size, read at once (no frame in between): the canvas scales.
  world.input.SetScreenSize(2000, 2000);
  EXPECT_FLOAT_EQ(screenX(a1a), before * 2);
  world.input.SetScreenSize(1000, 1000);
  EXPECT_FLOAT_EQ(screenX(a1a), before);

  // A canvas setting.
  tree.canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  tree.canvas->SetConstantScaleFactor(3);
  EXPECT_FLOAT_EQ(screenX(a1a), before / scale * 3);
  tree.canvas->SetConstantScaleFactor(1);

  // An ancestor moved from outside, then its own parent's rectangle changes before anything
  // below it is asked again: the move was taken as the new anchoredPosition at once.
  const glm::vec2 a1Anchored = a1->anchoredPosition();
  a->transform()->SetLocalPosition(a->transform()->localPosition() + glm::vec3(40, 0, 0));
  EXPECT_FLOAT_EQ(a1->anchoredPosition().x, a1Anchored.x) << "a child keeps its own anchoredPosition";
  const float aAnchored = a->anchoredPosition().x;
  a->SetPivot({0, 0});
  EXPECT_FLOAT_EQ(a->anchoredPosition().x, aAnchored);

  // A re-parent keeping the world pose: the anchoredPosition follows the new parent.
  const glm::vec3 world0 = a1a->transform()->position();
  a1a->transform()->SetParent(tree.rects[1]->transform(), true);
  EXPECT_EQ(a1a->transform()->position(), world0);
  EXPECT_NE(a1a->anchoredPosition(), glm::vec2(10, 10));

  // The parent's RectTransform destroyed: the element lays out in an empty rectangle at its
  // parent's origin.
  RectTransform* b1 = tree.rects[4];
  b1->SetAnchors({1, 1}, {1, 1});
  const glm::vec2 anchored = b1->anchoredPosition();
  world.scene().DestroyImmediate(tree.rects[1]);
  EXPECT_EQ(b1->anchoredPosition(), anchored);
  EXPECT_EQ(glm::vec2(b1->transform()->localPosition()), anchored);
}

TEST(LayoutGenerationTest, SteadyFramesAndOwnWritesLeaveTheGenerationAlone) {
  UITestWorld world({1280, 720});
  Tree tree(world);
  world.engine.Step();
  for (RectTransform* rt : tree.rects) rt->screenRect();
  const uint64_t generation = LayoutGeneration::Current();
  std::vector<Rect> before;
  for (RectTransform* rt : tree.rects) before.push_back(rt->screenRect());
  // Frames, queries, scale changes of non-canvas elements and a compass-like strip writing
  // anchored positions every frame: none of them can move another element's layout.
  RectTransform* mark = tree.rects[4];
  for (int frame = 0; frame < 30; ++frame) {
    world.engine.Step();
    mark->SetAnchoredPosition({static_cast<float>(frame), 20});
    mark->transform()->SetLocalScale(glm::vec3(1.0f - frame * 0.01f));
    for (RectTransform* rt : tree.rects) rt->anchoredPosition();
  }
  EXPECT_EQ(LayoutGeneration::Current(), generation);
  mark->SetAnchoredPosition({100, 100});
  mark->transform()->SetLocalScale(glm::vec3(1));
  for (size_t i = 0; i < tree.rects.size(); ++i) {
    EXPECT_EQ(tree.rects[i]->screenRect(), before[i]) << i;
  }
  // A real change advances it.
  tree.rects[0]->SetSizeDelta({401, 300});
  EXPECT_GT(LayoutGeneration::Current(), generation);
}

}  // namespace
