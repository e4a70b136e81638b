// Canvas scaling and RectTransform layout under phone and desktop screens; screen-to-local conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestWorld.h"

using namespace engine;
using engine::testing::UITestWorld;

namespace {

constexpr float kEps = 1e-3f;

void ExpectRect(const Rect& r, const Rect& want, const char* what) {
  EXPECT_NEAR(r.x, want.x, kEps) << what;
  EXPECT_NEAR(r.y, want.y, kEps) << what;
  EXPECT_NEAR(r.width, want.width, kEps) << what;
  EXPECT_NEAR(r.height, want.height, kEps) << what;
}

TEST(CanvasScaleTest, ScaleFactorFollowsScreenAndMatch) {
  struct Case {
    glm::vec2 reference;
    glm::ivec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1080, 1920}, {1080, 1920}, 0.5f, 1.0f},            // portrait phone at its reference
      {{1080, 1920}, {2400, 1080}, 0.0f, 2400.0f / 1080},  // follow the width
      {{1080, 1920}, {2400, 1080}, 1.0f, 1080.0f / 1920},  // follow the height
      {{1080, 1920}, {2400, 1080}, 0.5f, std::sqrt(2400.0f / 1080 * 1080.0f / 1920)},
      {{1920, 1080}, {1280, 720}, 0.3f, 720.0f / 1080},  // same shape: any match
      {{1920, 1080}, {2400, 1080}, 1.0f, 1.0f},
      {{1920, 1080}, {1080, 1920}, 0.5f, 1.0f},  // doubling one ratio, halving the other
  };
  for (const Case& c : cases) {
    UITestWorld world(c.screen);
    Canvas* canvas = CreateCanvas(world.scene(), "Canvas");
    canvas->SetReferenceResolution(c.reference);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
    const glm::vec2 size = canvas->canvasSize();
    EXPECT_NEAR(size.x * canvas->scaleFactor(), static_cast<float>(c.screen.x), 1e-2f);
    // The root covers the screen exactly.
    ExpectRect(canvas->rectTransform()->screenRect(),
               {0, 0, static_cast<float>(c.screen.x), static_cast<float>(c.screen.y)}, "root");
  }
}

TEST(CanvasScaleTest, ConstantModeAndBadSettings) {
  UITestWorld world({800, 600});
  Canvas* canvas = CreateCanvas(world.scene(), "Canvas");
  canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(2.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_EQ(canvas->canvasSize(), glm::vec2(400, 300));
  // Refused values leave the previous ones.
  canvas->SetConstantScaleFactor(0.0f);
  canvas->SetReferenceResolution({0, 1080});
  canvas->SetMatchWidthOrHeight(4.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_EQ(canvas->referenceResolution(), glm::vec2(1920, 1080));
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight(), 1.0f);
}

TEST(CanvasScaleTest, WithoutScreenSizeTheReferenceStandsIn) {
  Engine engine;
  Canvas* canvas = CreateCanvas(engine.scene(), "Canvas");
  EXPECT_EQ(canvas->screenSize(), glm::vec2(1920, 1080));
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

// A landscape HUD: a full-stretch panel, a button pinned to the top-right corner, a bar along
// the bottom edge with margins, laid out on three screens.
TEST(RectTransformTest, AnchorsPlaceElementsOnEveryScreen) {
  struct Case {
    glm::ivec2 screen;
    Rect button;  // canvas units
    Rect bar;     // canvas units
  };
  // Reference 1920x1080, matching the height: the canvas is always 1080 units high.
  const Case cases[] = {
      {{2400, 1080}, {2400 - 120, 1080 - 70, 100, 50}, {40, 0, 2400 - 80, 30}},
      {{1280, 720}, {1920 - 120, 1080 - 70, 100, 50}, {40, 0, 1920 - 80, 30}},
      {{1080, 1920}, {607.5f - 120, 1080 - 70, 100, 50}, {40, 0, 607.5f - 80, 30}},
  };
  for (const Case& c : cases) {
    UITestWorld world(c.screen);
    Canvas* canvas = CreateCanvas(world.scene(), "HUD");
    canvas->SetMatchWidthOrHeight(1.0f);
    GameObject* root = canvas->gameObject();

    auto* panel = CreateUIObject(root, "Panel")->GetComponent<RectTransform>();
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    panel->SetAnchoredPosition({0, 0});

    auto* button = CreateUIObject(panel->gameObject(), "Button")->GetComponent<RectTransform>();
    button->SetAnchors({1, 1}, {1, 1});
    button->SetPivot({1, 1});
    button->SetSizeDelta({100, 50});
    button->SetAnchoredPosition({-20, -20});

    auto* bar = CreateUIObject(panel->gameObject(), "Bar")->GetComponent<RectTransform>();
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetOffsetMin({40, 0});
    bar->SetOffsetMax({-40, 30});

    const float scale = canvas->scaleFactor();
    EXPECT_NEAR(scale, c.screen.y / 1080.0f, 1e-5f);
    ExpectRect(panel->screenRect(), {0, 0, float(c.screen.x), float(c.screen.y)}, "panel");
    ExpectRect(button->canvasRect(), c.button, "button");
    ExpectRect(bar->canvasRect(), c.bar, "bar");
    EXPECT_EQ(bar->rect().height, 30.0f);
    // UI world space is screen pixels: the button's pivot (its top-right corner) on screen.
    const glm::vec3 pivot = button->transform()->position();
    EXPECT_NEAR(pivot.x, (c.button.x + 100) * scale, 1e-2f);
    EXPECT_NEAR(pivot.y, (c.button.y + 50) * scale, 1e-2f);
  }
}

TEST(RectTransformTest, ScreenChangeKeepsAnchoredPositions) {
  UITestWorld world({2400, 1080});
  Canvas* canvas = CreateCanvas(world.scene(), "HUD");
  canvas->SetMatchWidthOrHeight(1.0f);
  auto* corner = CreateUIObject(canvas->gameObject(), "Corner")->GetComponent<RectTransform>();
  corner->SetAnchors({1, 0}, {1, 0});
  corner->SetSizeDelta({10, 10});
  corner->SetAnchoredPosition({-50, 50});
  world.engine.Step();
  EXPECT_NEAR(corner->transform()->position().x, 2350, kEps);

  world.input.SetScreenSize(1280, 720);
  world.engine.Step();  // the Input stage lays the canvas out again
  // Read the Transform directly: it followed without any RectTransform query.
  const glm::vec3 p = corner->transform()->position();
  EXPECT_NEAR(p.x, (1920 - 50) * (720.0f / 1080), kEps);
  EXPECT_NEAR(p.y, 50 * (720.0f / 1080), kEps);
  EXPECT_EQ(corner->anchoredPosition(), glm::vec2(-50, 50));
}

TEST(RectTransformTest, PivotSizeAndParentChangesPropagate) {
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  auto* parent = world.MakeRect(canvas->gameObject(), "Parent", {500, 500}, {400, 200});
  auto* child = CreateUIObject(parent->gameObject(), "Child")->GetComponent<RectTransform>();
  child->SetAnchors({1, 1}, {1, 1});
  child->SetSizeDelta({20, 20});
  child->SetAnchoredPosition({0, 0});
  ExpectRect(child->screenRect(), {690, 590, 20, 20}, "child at parent's top-right");

  // The parent grows: the child stays on its corner.
  parent->SetSizeDelta({600, 200});
  ExpectRect(child->screenRect(), {790, 590, 20, 20}, "after parent resize");
  EXPECT_NEAR(child->transform()->position().x, 800, kEps);  // Transform updated eagerly

  // A pivot change keeps the anchoredPosition: the rectangle moves around the pivot.
  child->SetPivot({0, 0});
  ExpectRect(child->screenRect(), {800, 600, 20, 20}, "pivot at bottom-left");
  EXPECT_EQ(child->anchoredPosition(), glm::vec2(0, 0));

  // Stretch anchors: size follows the parent; SetSizeWithCurrentAnchors adjusts sizeDelta.
  child->SetAnchors({0.25f, 0}, {0.75f, 1});
  child->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
  EXPECT_NEAR(child->rect().width, 100, kEps);
  EXPECT_NEAR(child->sizeDelta().x, 100 - 300, kEps);
  parent->SetSizeDelta({800, 200});
  EXPECT_NEAR(child->rect().width, 400 - 200, kEps);
  EXPECT_NEAR(child->rect().height, 200 + 20, kEps);
}

TEST(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  UITestWorld world({1000, 800});
  Canvas* canvas = world.MakeCanvas("C");
  auto* base = world.MakeRect(canvas->gameObject(), "Base", {100, 100}, {50, 50});
  // The way a floating joystick puts its base under the finger: a world (screen) position.
  base->transform()->SetPosition({300, 250, 0});
  EXPECT_EQ(base->anchoredPosition(), glm::vec2(300, 250));
  ExpectRect(base->screenRect(), {275, 225, 50, 50}, "moved base");
  // And back through the anchored position.
  base->SetAnchoredPosition({100, 100});
  EXPECT_EQ(glm::vec2(base->transform()->position()), glm::vec2(100, 100));
}

TEST(RectTransformTest, ReparentingKeepsLocalOrWorldPlacement) {
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  auto* a = world.MakeRect(canvas->gameObject(), "A", {200, 200}, {100, 100});
  auto* b = world.MakeRect(canvas->gameObject(), "B", {700, 700}, {300, 300});
  auto* item = world.MakeRect(a->gameObject(), "Item", {10, 20}, {10, 10});
  EXPECT_EQ(glm::vec2(item->transform()->position()), glm::vec2(160, 170));
  // Keeping local values keeps the anchoredPosition (relative to B's corner now).
  item->transform()->SetParent(b->transform(), false);
  EXPECT_EQ(item->anchoredPosition(), glm::vec2(10, 20));
  EXPECT_NEAR(item->transform()->position().x, 560, kEps);
  // Keeping the world pose moves the anchoredPosition instead.
  item->transform()->SetParent(a->transform(), true);
  EXPECT_NEAR(item->transform()->position().x, 560, kEps);
  EXPECT_NEAR(item->anchoredPosition().x, 560 - 150, kEps);
}

TEST(RectTransformTest, ScreenPointToLocalUndoesScaleAndRotation) {
  UITestWorld world({1000, 600});
  Canvas* canvas = world.MakeCanvas("C");
  canvas->SetConstantScaleFactor(2.0f);
  auto* rt = world.MakeRect(canvas->gameObject(), "Pad", {250, 150}, {100, 50});  // pivot at (500, 300) px
  glm::vec2 local;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {520, 310}, local));
  EXPECT_NEAR(local.x, 10, kEps);
  EXPECT_NEAR(local.y, 5, kEps);
  EXPECT_TRUE(rt->ContainsScreenPoint({560, 300}));   // 30 units right of the pivot
  EXPECT_FALSE(rt->ContainsScreenPoint({620, 300}));  // 60 units: past the half width

  rt->transform()->SetLocalEulerAngles({0, 0, 90});
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {520, 310}, local));
  EXPECT_NEAR(local.x, 5, kEps);
  EXPECT_NEAR(local.y, -10, kEps);
  EXPECT_FALSE(rt->ContainsScreenPoint({560, 300}));  // now 30 units along local -y: outside
  EXPECT_TRUE(RectangleContainsScreenPoint(rt, {500, 380}));

  rt->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rt, {500, 300}, local));
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, local));
}

TEST(RectTransformTest, WorldCornersComeInOrder) {
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  auto* rt = world.MakeRect(canvas->gameObject(), "R", {100, 200}, {40, 20});
  std::array<glm::vec3, 4> c;
  rt->GetWorldCorners(c);
  EXPECT_EQ(glm::vec2(c[0]), glm::vec2(80, 190));   // bottom-left
  EXPECT_EQ(glm::vec2(c[1]), glm::vec2(80, 210));   // top-left
  EXPECT_EQ(glm::vec2(c[2]), glm::vec2(120, 210));  // top-right
  EXPECT_EQ(glm::vec2(c[3]), glm::vec2(120, 190));  // bottom-right
}

}  // namespace
