// Panel base: camera binding and show/hide.
#include "src/ui/UIBehavior.h"

#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "src/ui/UIManager.h"

// Binds each panel's canvas to a camera at creation, then shows or hides the panel by switching
// its whole game object. The canvas is looked up on each call, not cached.
void UIBehavior::Awake() { SetUpCamera(); }

void UIBehavior::SetUpCamera() {
  engine::Canvas* c = canvas();
  if (!c) return;
  engine::GameObject* cam = scene().Find("UICamera", true);
  if (!cam) return;  // no UI camera: the canvas keeps drawing as an overlay
  for (const auto& component : cam->components()) {
    if (std::strcmp(component->typeName(), "Camera") == 0) {
      c->SetWorldCamera(component.get());
      return;
    }
  }
}

void UIBehavior::ActivePopup(bool active) {
  // The sweep comes first because listPopup may hold this panel too; activating before it would be
  // undone.
  if (UIManager* ui = UIManager::Existing()) ui->DeactivateAllPopup();
  gameObject()->SetActive(active);
}

void UIBehavior::ActiveNormalPopup(bool active) { gameObject()->SetActive(active); }

engine::Canvas* UIBehavior::canvas() const { return gameObject()->GetComponent<engine::Canvas>(); }
