// Base of the scene-wide managers: one live instance per type, found or created on demand.
#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Engine.h"

/// Managers derive as `class X : public MonoSingleton<X>`. `Instance()` returns the live
/// instance, searching the scene or creating a stand-by one when none is registered; `Init`
/// runs once per type per run of the game (one engine); a second instance removes itself.
/// Derived creation steps override OnCreated, which runs after a successful registration.
template <typename T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* live = m_Instance.get()) return live;
    engine::Engine* engine = engine::Engine::Current();
    // A lookup from a component's teardown while the scene itself goes finds nothing.
    if (!engine || !engine->hasScene()) return nullptr;
    m_Instance.Reset(engine->scene().template FindObjectOfType<T>());
    if (!m_Instance) {
      engine::Log::Warning("No instance of " + TypeName() + ", a temporary one is created.");
      s_isTemporaryInstance = true;
      engine::GameObject* go = engine->scene().CreateGameObject("Temp Instance of " + TypeName());
      // Adding the component runs its creation step, which registers it and runs Init.
      go->AddComponent<T>();
      if (!m_Instance) {
        engine::Log::Error("Problem during the creation of " + TypeName());
        return nullptr;
      }
    }
    if (!IsInitialized()) {
      MarkInitialized();
      static_cast<MonoSingleton<T>*>(m_Instance.get())->Init();
    }
    return m_Instance.get();
  }

  static bool isTemporaryInstance() { return s_isTemporaryInstance; }
  /// The registered instance without searching or creating (tests, teardown).
  static T* Existing() { return m_Instance.get(); }

 protected:
  /// The one-time hook of the type.
  virtual void Init() {}
  /// Runs after the base creation step kept this component as the instance.
  virtual void OnCreated() {}

  void Awake() final {
    if (!m_Instance) {
      m_Instance.Reset(static_cast<T*>(this));
    } else if (m_Instance.get() != this) {
      engine::Log::Error("Another instance of " + TypeName() + " is already exist! Destroying self...");
      scene().DestroyImmediate(this);
      return;
    }
    if (!IsInitialized()) {
      MarkInitialized();
      Init();
    }
    OnCreated();
  }

 private:
  static std::string TypeName() { return engine::TypeName(typeid(T)); }
  // "Once per process" is kept per engine run, so a test that boots the game twice sees two runs.
  static bool IsInitialized() {
    engine::Engine* e = engine::Engine::Current();
    return e && s_initializedRun == e->generation();
  }
  static void MarkInitialized() {
    if (engine::Engine* e = engine::Engine::Current()) s_initializedRun = e->generation();
  }

  static inline engine::Weak<T> m_Instance;
  static inline bool s_isTemporaryInstance = false;
  static inline uint64_t s_initializedRun = 0;
};
