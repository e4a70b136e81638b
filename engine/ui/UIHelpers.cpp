// UI conveniences: creation, typed tweens, and the click-by-name path scenario tests use.
#include "engine/ui/UIHelpers.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Creates UI objects, tweens their values and presses buttons through the normal pointer path. The
// tween functions give the manager a getter, a setter and the component as target; the lambdas
// hold a raw pointer, so a tween must not outlive its component. The ClickButton overloads narrow
// a name or an object down to a Button, send a press and a release to the scene's EventSystem, and
// judge the result by the button's click count.
GameObject* CreateUIObject(Scene& scene, const std::string& name, GameObject* parent) {
  GameObject* go = scene.CreateGameObject(name);
  RectTransform::Ensure(go);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return go;
}

GameObject* CreateUIObject(GameObject* parent, const std::string& name) {
  return CreateUIObject(parent->scene(), name, parent);
}

Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* go = CreateUIObject(scene, name);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  return canvas;
}

TweenRef TweenColor(TweenManager& tweens, Graphic* graphic, const glm::vec4& end, float duration) {
  return tweens.Color([graphic] { return graphic->color(); },
                      [graphic](const glm::vec4& c) { graphic->SetColor(c); }, end, duration, graphic);
}

TweenRef TweenAlpha(TweenManager& tweens, Graphic* graphic, float end, float duration) {
  return tweens.Float([graphic] { return graphic->alpha(); }, [graphic](float a) { graphic->SetAlpha(a); },
                      end, duration, graphic);
}

TweenRef TweenAlpha(TweenManager& tweens, CanvasGroup* group, float end, float duration) {
  return tweens.Float([group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, end,
                      duration, group);
}

TweenRef TweenAnchoredPosition(TweenManager& tweens, RectTransform* rect, glm::vec2 end, float duration) {
  return tweens.Vec2([rect] { return rect->anchoredPosition(); },
                     [rect](const glm::vec2& p) { rect->SetAnchoredPosition(p); }, end, duration, rect);
}

Button* FindButton(const Scene& scene, const std::string& name, bool includeInactive) {
  // A slash makes the whole string a path, and the search by bare name below is then skipped even
  // when the path finds nothing.
  if (name.find('/') != std::string::npos) {
    GameObject* go = scene.Find(name, includeInactive);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  Button* active = nullptr;
  Button* hidden = nullptr;
  scene.ForEachObject([&](GameObject* go) {
    // Once an active match is found, the remaining objects are passed over, so the first active
    // one wins.
    if (active || go->name() != name || !go->isAlive()) return;
    Button* b = go->GetComponent<Button>();
    if (!b) return;
    if (go->activeInHierarchy()) {
      active = b;
    } else if (!hidden) {
      // Only remembered, because an active button of the same name may still come later in the
      // walk.
      hidden = b;
    }
  });
  return active ? active : (includeInactive ? hidden : nullptr);
}

bool ClickButton(Button* button) {
  if (!button || !button->isAlive()) {
    Log::Error("ClickButton: no button.");
    return false;
  }
  GameObject* go = button->gameObject();
  const std::string what = "ClickButton: '" + go->name() + "' ";
  EventSystem* es = go->scene().FindObjectOfType<EventSystem>();
  if (!es) {
    Log::Error(what + "cannot be clicked: the scene has no active EventSystem.");
    return false;
  }
  // Layout runs first because the rectangle and matrix read below decide where the tap lands.
  es->UpdateLayout();
  const RectTransform* rt = RectTransform::Ensure(go);
  const Rect r = rt->rect();
  // w = 1 makes the matrix apply its translation too: a local centre of (50, 20) under scale 2 and
  // translation (10, 10) lands at (110, 50).
  const glm::vec2 centre(rt->transform()->localToWorldMatrix() * glm::vec4(r.center(), 0.0f, 1.0f));
  // ProcessPointerEvent's result is not used here; a higher count afterwards is the proof that the
  // tap became a click.
  const uint64_t before = button->clickCount();
  // Press and release share one pointer id and one position, so together they form a tap without
  // movement.
  es->ProcessPointerEvent({PointerPhase::Down, EventSystem::kSyntheticPointerId, centre, glm::vec2(0), true});
  es->ProcessPointerEvent({PointerPhase::Up, EventSystem::kSyntheticPointerId, centre, glm::vec2(0), false});
  if (button->clickCount() > before) return true;

  // The first matching cause is reported, so order matters: a hidden button also fails
  // isActiveAndEnabled and would be called disabled if that were tested first.
  std::string why;
  if (!go->activeInHierarchy()) {
    why = "is hidden.";
  } else if (!button->isActiveAndEnabled()) {
    why = "has its Button disabled.";
  } else if (!button->IsInteractable()) {
    why = "is not interactable.";
  } else if (GameObject* hit = es->Raycast(centre); !hit) {
    why = "has no raycast target at its centre (or its canvas is hidden).";
  } else if (!hit->transform()->IsChildOf(go->transform())) {
    // A hit on a descendant of the button, such as a label, does not count as covering it.
    why = "is covered by '" + hit->name() + "'.";
  } else {
    why = "did not take the click (another handler under it took the press).";
  }
  // A warning, since the tap was sent but not accepted; the failures above logged errors because
  // no event could be sent.
  Log::Warning(what + why);
  return false;
}

bool ClickButton(GameObject* object) {
  if (!object) {
    Log::Error("ClickButton: no object.");
    return false;
  }
  Button* b = object->GetComponent<Button>();
  if (!b) {
    Log::Error("ClickButton: '" + object->name() + "' has no Button.");
    return false;
  }
  return ClickButton(b);
}

bool ClickButton(Scene& scene, const std::string& name) {
  // The default search includes hidden buttons, so a hidden one is reported as hidden rather than
  // as missing.
  Button* b = FindButton(scene, name);
  if (!b) {
    Log::Error("ClickButton: no button called '" + name + "'.");
    return false;
  }
  return ClickButton(b);
}

}  // namespace engine
