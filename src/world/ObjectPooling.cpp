// Object pool requests: reuse the first free copy of a name, or grow by one copy of its template.
#include "src/world/ObjectPooling.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

// Hands out hidden copies of templates by name and keeps them as children of the pool. A request
// scans pooledObjects for an inactive copy first, and Grow makes and appends one when the scan
// finds none. Nothing marks a copy as taken: it is returned hidden, so until the caller shows it,
// a second request for the same name gets the same object. FindFree compares the copy's name, set
// from entry.name, while Grow matches entry.poolObject, so grown copies are found again only when
// both strings are equal.
void ObjectPooling::Fill() {
  if (filled_) return;
  filled_ = true;
  for (const ObjectPoolItems& entry : itemsToPool) {
    for (int i = 0; i < entry.poolAmount; ++i) {
      engine::GameObject* copy = MakeCopy(entry);
      // A failed copy ends this entry only; the entries after it are still filled.
      if (!copy) break;
      copy->transform()->SetParent(transform(), false);
      pooledObjects.emplace_back(copy);
    }
  }
}

engine::GameObject* ObjectPooling::MakeCopy(const ObjectPoolItems& entry) {
  engine::GameObject* copy = engine().resources().Instantiate(entry.poolObject, scene());
  if (!copy) return nullptr;
  copy->SetName(entry.name);
  copy->SetActive(false);
  return copy;
}

engine::GameObject* ObjectPooling::FindFree(const std::string& name) const {
  for (const auto& weak : pooledObjects) {
    engine::GameObject* go = weak.get();
    // A copy under a hidden parent also counts as free, even if it was itself set active.
    // Destroyed copies give a null pointer and are skipped.
    if (go && !go->activeInHierarchy() && go->name() == name) return go;
  }
  return nullptr;
}

engine::GameObject* ObjectPooling::Grow(const std::string& name) {
  for (const ObjectPoolItems& entry : itemsToPool) {
    if (entry.poolObject != name) continue;
    engine::GameObject* copy = MakeCopy(entry);
    if (!copy) return nullptr;
    copy->transform()->SetParent(transform(), false);
    pooledObjects.emplace_back(copy);
    return copy;
  }
  return nullptr;
}

engine::GameObject* ObjectPooling::GetPooledObject(const std::string& name) {
  if (engine::GameObject* free = FindFree(name)) return free;
  return Grow(name);
}

engine::GameObject* ObjectPooling::GetPooledObject(const std::string& name, const glm::vec3& position) {
  engine::GameObject* go = FindFree(name);
  if (!go) go = Grow(name);
  if (go) go->transform()->SetPosition(position);
  return go;
}

engine::GameObject* ObjectPooling::GetPooledObject(const std::string& name, engine::Transform* parent) {
  if (engine::GameObject* free = FindFree(name)) {
    free->transform()->SetParent(parent, true);
    return free;
  }
  engine::GameObject* go = Grow(name);
  if (go) go->transform()->SetParent(parent, false);
  return go;
}

// Parent, position and scale are applied to a reused copy as well as to a new one. The parent is
// set first, because a later change of parent would move the copy away from the position.
engine::GameObject* ObjectPooling::GetPooledObject(const std::string& name, engine::Transform* parent,
                                                   const glm::vec3& position, const glm::vec3& scale) {
  engine::GameObject* go = FindFree(name);
  if (!go) go = Grow(name);
  if (go) {
    go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
  }
  return go;
}

engine::GameObject* ObjectPooling::InstantiateByName(const std::string& name) {
  for (const ObjectPoolItems& entry : itemsToPool) {
    if (entry.poolObject != name) continue;
    // Since the copy is not appended to pooledObjects, FindFree cannot return it and CountCopies
    // leaves it out.
    engine::GameObject* copy = MakeCopy(entry);
    if (copy) copy->transform()->SetParent(transform(), false);
    return copy;
  }
  return nullptr;
}

int ObjectPooling::CountCopies(const std::string& name) const {
  int n = 0;
  for (const auto& weak : pooledObjects) {
    if (engine::GameObject* go = weak.get(); go && go->name() == name) ++n;
  }
  return n;
}
