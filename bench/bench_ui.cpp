// UI throughput on a panel-sized tree: raycasts, the draw walk, and a whole input frame with taps.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"

namespace {

using namespace engine;

/// Ten panels of a grid of buttons with labels: about as many elements as every screen of the
/// game together (hidden panels are skipped, so all stay visible here to measure the worst case).
struct UIBenchWorld {
  static constexpr int kPanels = 10;
  static constexpr int kPerRow = 8;
  static constexpr int kRows = 6;

  UIBenchWorld() {
    input.SetScreenSize(2400, 1080);
    events = engine.scene().CreateGameObject("UI_EventSystem")->AddComponent<EventSystem>(&input);
    for (int p = 0; p < kPanels; ++p) {
      Canvas* canvas = CreateCanvas(engine.scene(), "Panel" + std::to_string(p), p);
      for (int i = 0; i < kPerRow * kRows; ++i) {
        GameObject* b = CreateUIObject(canvas->gameObject(), "b" + std::to_string(i));
        auto* rt = b->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta({150, 80});
        rt->SetAnchoredPosition({120.0f + 200 * (i % kPerRow), 100.0f + 150 * (i / kPerRow)});
        b->AddComponent<UIImage>()->SetRaycastTarget(p == 0);  // only the bottom panel catches
        b->AddComponent<Button>();
        GameObject* label = CreateUIObject(b, "label");
        label->AddComponent<Text>()->SetText("Button " + std::to_string(i));
        label->GetComponent<Text>()->SetRaycastTarget(false);
      }
    }
  }

  Engine engine;
  Input input;
  EventSystem* events = nullptr;
};

// A tap near the bottom: the walk passes every panel above before the bottom one answers.
void BM_UIRaycastThroughPanels(benchmark::State& state) {
  UIBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(world.events->Raycast({130, 110}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UIRaycastThroughPanels);

void BM_UIDrawListBuild(benchmark::State& state) {
  UIBenchWorld world;
  UIDrawList list;
  for (auto _ : state) {
    list.Build(*world.events);
    benchmark::DoNotOptimize(list.items().data());
  }
  state.counters["items"] = static_cast<double>(list.items().size());
}
BENCHMARK(BM_UIDrawListBuild);

// One input frame with a finger tapping a button and another dragging across the screen.
void BM_UIInputFrameWithTaps(benchmark::State& state) {
  UIBenchWorld world;
  float x = 0;
  for (auto _ : state) {
    x = x > 2000 ? 0 : x + 7;
    world.input.OnPointerDown(0, {130, 110});
    world.input.OnPointerUp(0, {130, 110});
    world.input.OnPointerMove(1, {x, 500});
    world.input.BeginFrame();
    world.input.NotifyListeners();
  }
}
BENCHMARK(BM_UIInputFrameWithTaps);

}  // namespace
