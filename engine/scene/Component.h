// Components: behaviour attached to a GameObject, with the engine's lifecycle callbacks.
#pragma once
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Engine;
class Scene;

/// Lifecycle, in order: Awake (once, at the first activation of its object), OnEnable (each
/// time it becomes active and enabled), Start (once, before its first Update), Update and
/// LateUpdate (each frame while active and enabled), OnDisable, OnDestroy (once).
/// Deactivating or destroying the object stops the component's routines.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  /// Enabling/disabling calls OnEnable/OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool value);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Starts a routine owned by this component; it runs at once to its first suspension.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  /// Called by physics when a trigger volume involving one of this object's colliders is
  /// entered or left by `other`.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}

  /// Type name used in log lines and debug views.
  virtual const char* typeName() const { return "Component"; }

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions mark the component as not needing the loop, so the frame skips it
  // from then on; overrides must not call them.
  virtual void Update() { skipUpdate_ = true; }
  virtual void LateUpdate() { skipLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
  bool skipUpdate_ = false;
  bool skipLateUpdate_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
