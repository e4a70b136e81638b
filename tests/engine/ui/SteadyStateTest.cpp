// Per-frame UI work in steady state (input frame, routing, layout, draw walk) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "UITestWorld.h"
#include "engine/ui/UIDrawList.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacements of the global allocation functions for this test executable. GCC
// takes the free() in a replaced delete for a mismatch once it inlines both; it is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;
using engine::testing::UITestWorld;

namespace {

TEST(UISteadyStateTest, FramesWithPointerTrafficDoNotAllocate) {
  UITestWorld world({1280, 720});
  Canvas* canvas = CreateCanvas(world.scene(), "HUD");
  GameObject* panel = CreateUIObject(canvas->gameObject(), "Panel");
  auto* panelRect = panel->GetComponent<RectTransform>();
  panelRect->SetAnchors({0, 0}, {1, 1});
  panelRect->SetSizeDelta({0, 0});
  panel->AddComponent<CanvasGroup>();
  int clicks = 0;
  for (int i = 0; i < 40; ++i) {
    Button* b = world.MakeButton(panel, "b" + std::to_string(i), {60.0f + 45 * i, 500}, {40, 40});
    b->onClick.AddListener([&clicks] { ++clicks; });
    auto* label =
        world.MakeRect(b->gameObject(), "label", {20, 20}, {40, 20})->gameObject()->AddComponent<Text>();
    label->SetText("Button " + std::to_string(i));
    label->SetRaycastTarget(false);
  }
  UIDrawList list;
  std::vector<TextLine> lines;
  const auto frame = [&](int n) {
    const float x = static_cast<float>(60 + 45 * (n % 40)) * (720.0f / 1080);
    world.input.OnPointerDown(0, {x, 500 * (720.0f / 1080)});
    world.input.OnPointerMove(1, {x + 3, 100});
    world.input.OnPointerUp(0, {x, 500 * (720.0f / 1080)});
    world.input.BeginFrame();
    world.input.NotifyListeners();
    list.Build(*world.events);
    for (const UIDrawItem& item : list.items()) {
      if (item.text) item.text->LayoutLines(lines);
    }
  };
  for (int i = 0; i < 5; ++i) frame(i);  // warm-up: vectors reach their working size
  const int clicksBefore = clicks;
  g_allocations = 0;
  g_counting = true;
  void* volatile probe = ::operator new(64);  // the counter itself must see allocations
  ::operator delete(probe);
  g_counting = false;
  ASSERT_EQ(g_allocations.load(), 1);
  g_allocations = 0;
  g_counting = true;
  for (int i = 5; i < 45; ++i) frame(i);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(clicks - clicksBefore, 40);
  EXPECT_EQ(list.items().size(), 80u);
}

}  // namespace
