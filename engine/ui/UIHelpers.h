// Conveniences for building and driving UI: object creation, tweens of UI values, clicking buttons by name.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Tween.h"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class Scene;

/// A new object with a RectTransform, under `parent` (local values kept) or at the root.
GameObject* CreateUIObject(Scene& scene, const std::string& name, GameObject* parent = nullptr);
GameObject* CreateUIObject(GameObject* parent, const std::string& name);
/// A new root object with a Canvas.
Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);

/// Tweens of UI values, targeted at the component (killed with it, or by KillTarget(component)).
TweenRef TweenColor(TweenManager& tweens, Graphic* graphic, const glm::vec4& end, float duration);
TweenRef TweenAlpha(TweenManager& tweens, Graphic* graphic, float end, float duration);
TweenRef TweenAlpha(TweenManager& tweens, CanvasGroup* group, float end, float duration);
TweenRef TweenAnchoredPosition(TweenManager& tweens, RectTransform* rect, glm::vec2 end, float duration);

/// The Button on an object called `name` (or at the path "a/b/c"); active objects win over
/// hidden ones, which are found too unless `includeInactive` is false. Null when none.
Button* FindButton(const Scene& scene, const std::string& name, bool includeInactive = true);

/// Taps a button the way a finger would: a press and release at the centre of its screen
/// rectangle, routed by the scene's active EventSystem (raycast, handlers, click), at once
/// (no frame needs to pass). True when the button accepted the click; otherwise the log says
/// why (hidden, not interactable, covered by another target, no event system).
bool ClickButton(Button* button);
bool ClickButton(GameObject* object);
bool ClickButton(Scene& scene, const std::string& name);

}  // namespace engine
