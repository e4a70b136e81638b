// A tiny headless UI world for the UI tests: engine, input, input system, event system, helpers.
#pragma once
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"

namespace engine::testing {

/// The input system is declared after the engine and the input, so it goes first.
struct UITestWorld {
  explicit UITestWorld(glm::ivec2 screen = {1920, 1080}) {
    input.SetScreenSize(screen.x, screen.y);
    GameObject* go = engine.scene().CreateGameObject("UI_EventSystem");
    events = go->AddComponent<EventSystem>(&input);
  }

  Scene& scene() { return engine.scene(); }

  /// A root canvas with a constant 1:1 scale unless told otherwise, so screen pixels equal
  /// canvas units in routing tests.
  Canvas* MakeCanvas(const std::string& name, int order = 0, bool pixelPerfect = true) {
    Canvas* c = CreateCanvas(scene(), name, order);
    if (pixelPerfect) c->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    return c;
  }

  /// An element with its pivot at the centre, anchored at the parent's bottom-left corner, so
  /// `centre` is its centre in the parent's units measured from that corner.
  RectTransform* MakeRect(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    GameObject* go = CreateUIObject(parent, name);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    return rt;
  }

  UIImage* MakeImage(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    return MakeRect(parent, name, centre, size)->gameObject()->AddComponent<UIImage>();
  }

  Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    UIImage* image = MakeImage(parent, name, centre, size);
    return image->gameObject()->AddComponent<Button>();
  }

  Engine engine;
  Input input;
  InputSystem inputSystem{engine, input};
  EventSystem* events = nullptr;
};

}  // namespace engine::testing
