// Component lifecycle helpers that need the GameObject and Scene definitions.
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Links a component to its object, scene and engine, and keeps OnEnable and OnDisable paired
// through enabledCalled_. The three accessors here dereference gameObject_ unchecked, so they work
// only once GameObject::Attach has set it, not in a component's constructor. The methods below
// test the pointer before they use them.
Transform* Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene().engine(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (value && gameObject_) scene().WakeLoops();
  // On an inactive object only the flag changes; GameObject::ActivateComponents reads it later and
  // calls OnEnable then.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (value) {
    if (!enabledCalled_) {
      // Set before the callback, so a SetEnabled(false) made inside OnEnable still gets its
      // OnDisable.
      enabledCalled_ = true;
      OnEnable();
      if (!started_) scene().RequestStart(this);
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // An inactive object cannot run routines (they would be stopped at once anyway).
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Warning(std::string("Coroutine couldn't be started because the game object '") +
                 (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive!");
    return {};
  }
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  // A scene without an engine has no scheduler to reach, so the call does nothing.
  if (gameObject_ && gameObject_->scene().hasEngine()) engine().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (gameObject_ && gameObject_->scene().hasEngine()) engine().routines().StopAll(this);
}

}  // namespace engine
