// Scene: object ownership, the Start/Update/LateUpdate loops and deferred destruction.
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayoutGeneration.h"

namespace engine {

Scene::Scene(Engine* engine) : engine_(engine) {
  for (LoopList* loop : {&update_, &lateUpdate_}) {
    loop->entries.reserve(1024);
    loop->asleep.reserve(1024);
    loop->awake.reserve(1024);
    loop->nextAwake.reserve(1024);
  }
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
}

Scene::~Scene() {
  // Run the teardown callbacks while the engine's services are still there.
  LayoutGeneration::Advance();
  for (auto& go : objects_) {
    if (go && !go->transform()->parent()) {
      go->destroyRequested_ = true;
      pendingDestroy_.push_back(go.get());
    }
  }
  FlushDestroyed();
}

GameObject* Scene::CreateGameObject(const std::string& name) {
  objects_.push_back(std::make_unique<GameObject>(this, name));
  GameObject* go = objects_.back().get();
  go->serial_ = ++nextSerial_;
  go->slot_ = objects_.size() - 1;
  byName_[name].push_back(go);  // the newest object: the end of its list
  return go;
}

void Scene::Unindex(GameObject* go, const std::string& name) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return;
  std::erase(it->second, go);
  if (it->second.empty()) byName_.erase(it);
}

void Scene::Reindex(GameObject* go, const std::string& oldName) {
  Unindex(go, oldName);
  std::vector<GameObject*>& list = byName_[go->name()];
  const auto at = std::lower_bound(list.begin(), list.end(), go->serial_,
                                   [](const GameObject* o, uint64_t serial) { return o->serial_ < serial; });
  list.insert(at, go);
}

void Scene::RegisterComponent(Component* c) {
  for (LoopList* loop : {&update_, &lateUpdate_}) {
    loop->entries.push_back(c);
    loop->asleep.push_back(0);
  }
}

void Scene::StopRoutinesOf(Component* c) {
  if (engine_) engine_->routines().StopAll(c);
}

void Scene::MarkSubtree(GameObject* go) {
  // Marking makes weak references read null at once, as a destroyed object would; a layout
  // that went through it is out of date.
  LayoutGeneration::Advance();
  go->destroyRequested_ = true;
  for (auto& c : go->components_) c->destroyRequested_ = true;
  for (Transform* child : go->transform()->children()) MarkSubtree(child->gameObject());
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  MarkSubtree(object);
  pendingDestroy_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  component->destroyRequested_ = true;
  LayoutGeneration::Advance();
  pendingComponentDestroy_.push_back(component);
}

void Scene::DestroyImmediate(Component* component) {
  if (!component || component->destroyed_) return;
  RemoveComponentNow(component->gameObject(), component);
}

void Scene::RemoveComponentNow(GameObject* owner, Component* c) {
  LayoutGeneration::Advance();
  StopRoutinesOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroyed_) {
    c->destroyed_ = true;
    c->OnDestroy();
  }
  c->destroyed_ = true;
  c->destroyRequested_ = true;
  if (engine_) {
    engine_->tweens().KillTarget(c);
    engine_->timers().CancelTarget(c);
  }
  // The frame loops skip it (destroyRequested_) and Compact drops it before the graveyard frees
  // it, so the long loop lists are not searched once per component (a teardown removes all).
  std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
  auto& comps = owner->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    graveyard_.push_back(std::move(*it));
    comps.erase(it);
  }
  needsCompact_ = true;
}

void Scene::DisableSubtree(GameObject* go) {
  go->DeactivateComponents();
  for (size_t i = 0; i < go->transform_.children_.size(); ++i) {
    DisableSubtree(go->transform_.children_[i]->gameObject());
  }
}

void Scene::DestroyNow(GameObject* go, bool subtreeDisabled) {
  // The whole subtree is disabled before any of it is freed: an OnDisable may still reach
  // objects below it (a cage showing its terminal, say), which must be alive then.
  LayoutGeneration::Advance();
  if (!subtreeDisabled) DisableSubtree(go);
  // Children first, so a parent's OnDestroy still sees a consistent (empty) subtree.
  while (!go->transform_.children_.empty()) {
    GameObject* child = go->transform_.children_.back()->gameObject();
    child->destroyRequested_ = true;
    DestroyNow(child, true);
  }
  go->transform_.DetachFromParent();
  if (destroyObserver_) destroyObserver_(go);
  if (engine_) {
    engine_->tweens().KillTarget(go->transform());
    engine_->tweens().KillTarget(go);
    engine_->timers().CancelTarget(go);
  }
  while (!go->components_.empty()) RemoveComponentNow(go, go->components_.back().get());
  Unindex(go, go->name());
  deadObjects_.push_back(std::move(objects_[go->slot_]));
  needsCompact_ = true;
}

void Scene::FlushDestroyed() {
  // OnDestroy may request more destroys; a bounded number of passes guards against a cycle.
  for (int pass = 0; pass < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++pass) {
    std::vector<Component*> comps;
    comps.swap(pendingComponentDestroy_);
    for (Component* c : comps) {
      // The component may have gone with its object already.
      if (!c->destroyed_ && c->gameObject() && Owns(c->gameObject())) RemoveComponentNow(c->gameObject(), c);
    }
    std::vector<GameObject*> objs;
    objs.swap(pendingDestroy_);
    for (GameObject* go : objs) {
      if (Owns(go)) DestroyNow(go);
    }
  }
  if (!pendingDestroy_.empty()) {
    Log::Error("Destroy requests kept coming from OnDestroy; stopped after 64 passes.");
    pendingDestroy_.clear();
  }
  Compact();
  FreeGraveyard();
}

void Scene::Compact() {
  if (!needsCompact_) return;
  for (LoopList* loop : {&update_, &lateUpdate_}) {
    size_t kept = 0;
    for (size_t i = 0; i < loop->entries.size(); ++i) {
      Component* c = loop->entries[i];
      if (!c || c->destroyed_) continue;
      loop->entries[kept] = c;
      loop->asleep[kept] = loop->asleep[i];
      ++kept;
    }
    loop->entries.resize(kept);
    loop->asleep.resize(kept);
    loop->awakeEpoch = 0;  // the indices moved
  }
  std::erase(pendingStart_, nullptr);
  std::erase_if(objects_, [](auto& p) { return !p; });
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  needsCompact_ = false;
}

void Scene::FreeGraveyard() {
  graveyard_.clear();
  deadObjects_.clear();
}

void Scene::RunUpdate() {
  // Starts requested during a Start run in the same frame; ones requested during Update wait.
  for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i];
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      WakeLoops();
      c->Start();
    }
  }
  // The batch is done: a removal need not look through it any more.
  startBatch_.clear();
  RunLoop(update_, [](Component* c) {
    c->Update();
    return c->skipUpdate_;
  });
}

void Scene::RunLateUpdate() {
  RunLoop(lateUpdate_, [](Component* c) {
    c->LateUpdate();
    return c->skipLateUpdate_;
  });
}

template <typename Run>
void Scene::RunLoop(LoopList& loop, Run run) {
  // Entries added during the pass wait for the next one.
  const size_t n = loop.entries.size();
  const uint64_t epoch = wakeEpoch_;
  loop.nextAwake.clear();
  const auto visit = [&](size_t i) {
    if (loop.asleep[i] == wakeEpoch_) return;
    Component* c = loop.entries[i];
    if (!c || !c->started_ || c->destroyRequested_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) {
      loop.asleep[i] = wakeEpoch_;
      return;
    }
    if (run(c) && loop.entries[i] == c) {
      loop.entries[i] = nullptr;
      needsCompact_ = true;
    }
    loop.nextAwake.push_back(static_cast<uint32_t>(i));
  };
  size_t from = 0;  // the rest of the list from here on is visited entry by entry
  if (loop.awakeEpoch == epoch && loop.awakeCovers <= n) {
    // No wake since the last pass: the entries outside `awake` are asleep.
    from = loop.awakeCovers;
    for (const uint32_t i : loop.awake) {
      visit(i);
      if (wakeEpoch_ != epoch) {
        // Something woke: everything after this entry may run again this pass.
        from = i + 1;
        break;
      }
    }
  }
  for (size_t i = from; i < n; ++i) visit(i);
  if (wakeEpoch_ == epoch) {
    loop.awake.swap(loop.nextAwake);
    loop.awakeCovers = n;
    loop.awakeEpoch = epoch;
  } else {
    loop.awakeEpoch = 0;
  }
}

GameObject* Scene::Find(const std::string& name, bool includeInactive) const {
  const size_t slash = name.find('/');
  const auto it = byName_.find(slash == std::string::npos ? name : name.substr(0, slash));
  if (it == byName_.end()) return nullptr;
  for (GameObject* go : it->second) {
    if (go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
    if (slash == std::string::npos) return go;
    if (!go->transform()->parent()) {
      Transform* t = go->transform()->Find(name.substr(slash + 1));
      if (t && (includeInactive || t->gameObject()->activeInHierarchy())) return t->gameObject();
    }
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag, bool includeInactive) const {
  for (auto& go : objects_) {
    if (!go || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
    if (go->tag() == tag) return go.get();
  }
  return nullptr;
}

void Scene::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out,
                                   bool includeInactive) const {
  for (auto& go : objects_) {
    if (!go || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
    if (go->tag() == tag) out.push_back(go.get());
  }
}

void Scene::ForEachObject(const std::function<void(GameObject*)>& visit) const {
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i] && !objects_[i]->destroyRequested_) visit(objects_[i].get());
  }
}

}  // namespace engine
