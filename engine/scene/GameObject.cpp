// GameObject activity propagation and component attachment.
#include "engine/scene/GameObject.h"

#include "engine/scene/LayoutGeneration.h"
#include "engine/scene/Scene.h"

#include <utility>

namespace engine {

// Keeps an object's effective activity equal to its own flag combined with its parent's, and turns
// changes into component callbacks. SetActive leads to RefreshHierarchyActivity, which settles
// this object and its components before recursing into the children, so they read an up-to-date
// parent. Attach does for one new component what ActivateComponents does on activation. State
// flags are set before each callback because callbacks may re-enter these methods.
GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  if (scene_) scene_->Reindex(this, old);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  LayoutGeneration::Advance();  // a new RectTransform or Canvas changes layouts around it
  // Must precede Awake, which may already call scene() or transform().
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  scene_->RegisterComponent(c);
  // On an inactive object Awake waits for ActivateComponents.
  if (!activeInHierarchy_) return;
  c->awoken_ = true;
  c->Awake();
  // Awake may have disabled or destroyed the component, deactivated the object or already
  // triggered OnEnable, so each condition is tested afterwards.
  if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_ && !c->destroyed_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) scene_->RequestStart(c);
  }
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshHierarchyActivity();
}

void GameObject::RefreshHierarchyActivity() {
  const Transform* parent = transform_.parent();
  const bool active = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  // Children depend on this result alone, so when it is unchanged the subtree needs no visit.
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  if (active) {
    scene_->WakeLoops();
    ActivateComponents();
  } else {
    DeactivateComponents();
  }
  // A callback may have flipped this object again; its own refresh then handled the subtree.
  if (activeInHierarchy_ != active) return;
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->gameObject()->RefreshHierarchyActivity();
  }
}

void GameObject::ActivateComponents() {
  // Size and activity are rechecked each step: a callback may add components, or deactivate the
  // object and so end the loop.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (!c->started_) scene_->RequestStart(c);
    }
  }
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Applies to disabled components too, since SetEnabled(false) does not itself stop routines.
    scene_->StopRoutinesOf(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

}  // namespace engine
