// The scene: owns every GameObject, runs the component loops and applies deferred destroys.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Engine;

/// Owns objects and drives component callbacks. Destroy takes effect at the end of the
/// frame (FlushDestroyed), so loops over children or lists never see holes mid-frame.
class Scene {
 public:
  explicit Scene(Engine* engine = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  bool hasEngine() const { return engine_ != nullptr; }

  /// A new active root object.
  GameObject* CreateGameObject(const std::string& name = "GameObject");
  /// Requests destruction of the object and its subtree at the end of the frame.
  void Destroy(GameObject* object);
  /// Requests destruction of one component at the end of the frame.
  void Destroy(Component* component);
  /// Removes a component at once (OnDisable and OnDestroy run now).
  void DestroyImmediate(Component* component);
  /// Applies pending destroys. The engine calls it at the end of every frame.
  void FlushDestroyed();

  /// First component of type T on an object active in the hierarchy (or any, on request).
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) {
        if (includeInactive || t->enabled()) return t;
      }
    }
    return nullptr;
  }
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
      size_t before = out.size();
      go->GetComponents<T>(out);
      if (!includeInactive) {
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                 [](T* t) { return !t->enabled(); }),
                  out.end());
      }
    }
  }
  /// An active object by name (or a path "root/child"), inactive ones on request.
  GameObject* Find(const std::string& name, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag, bool includeInactive = false) const;
  void FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out,
                              bool includeInactive = false) const;
  /// Visits every live object (roots and children, in creation order).
  void ForEachObject(const std::function<void(GameObject*)>& visit) const;
  size_t objectCount() const { return objects_.size(); }

  /// Runs pending Start calls, then Update of every active, enabled component.
  void RunUpdate();
  void RunLateUpdate();

  /// Observers of object destruction (tweens and timers kill what targets the object).
  using DestroyObserver = std::function<void(GameObject*)>;
  void SetDestroyObserver(DestroyObserver observer) { destroyObserver_ = std::move(observer); }

 private:
  friend class GameObject;
  friend class Component;
  void RegisterComponent(Component* c);
  void RequestStart(Component* c) { pendingStart_.push_back(c); }
  /// Something may have become runnable (an object activated, a component enabled or started).
  void WakeLoops() { ++wakeEpoch_; }
  void StopRoutinesOf(Component* c);
  void DestroyNow(GameObject* object, bool subtreeDisabled = false);
  void DisableSubtree(GameObject* object);
  static void MarkSubtree(GameObject* object);
  void RemoveComponentNow(GameObject* owner, Component* c);
  void Compact();
  void FreeGraveyard();
  /// Moves `go` in the name index from `oldName` to its current name.
  void Reindex(GameObject* go, const std::string& oldName);
  void Unindex(GameObject* go, const std::string& name);
  /// True while `go` (destroyed or not, but not yet freed) is still in the object list.
  bool Owns(const GameObject* go) const { return objects_[go->slot_].get() == go; }

  Engine* engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Every object not yet freed, by name; each list in creation order, the order of objects_, so
  // Find answers as a scan of objects_ would without touching every object.
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  uint64_t nextSerial_ = 0;
  // Components that may still need Update / LateUpdate; ones whose loop body is the base's
  // leave their list once it ran, so idle components cost nothing per frame.
  struct LoopList {
    std::vector<Component*> entries;
    // Per entry: the wake epoch at which the loop last found it not runnable. While no wake came
    // since, nothing can have made it runnable, so the loop passes it without touching the
    // component (inactive pooled objects and panels are most of the lists).
    std::vector<uint64_t> asleep;
    // After a pass through which no wake came, the entries that ran (ascending) and the list's
    // length then: while still no wake comes, the next pass visits only those and newer entries.
    std::vector<uint32_t> awake, nextAwake;
    size_t awakeCovers = 0;
    uint64_t awakeEpoch = 0;  // the epoch of that pass; 0: none (a full pass comes next)
  };
  /// One pass of a loop in list order; `run` calls the component and tells whether it asked to
  /// leave the list (its loop body is the base's).
  template <typename Run>
  void RunLoop(LoopList& loop, Run run);
  LoopList update_;
  LoopList lateUpdate_;
  uint64_t wakeEpoch_ = 1;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  // Components removed at once are freed at the end of the frame: one may be removed from
  // inside its own callback (a duplicate manager destroying itself in Awake).
  std::vector<std::unique_ptr<Component>> graveyard_;
  // Objects destroyed during a flush are freed at its end, so the pending lists can still be
  // checked against them (a child may be listed after its parent took it down).
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  bool needsCompact_ = false;
  DestroyObserver destroyObserver_;
};

}  // namespace engine
