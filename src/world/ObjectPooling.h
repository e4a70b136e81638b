// The object pool: copies of world-object templates made once, reused while hidden, grown on demand.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Object.h"
#include "src/core/MonoSingleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// A copy is free when it is not active in the hierarchy and bears the asked name; showing a
/// copy takes it out of the pool, hiding it gives it back. Copies are never destroyed. Requests
/// scan every copy (level building and single game events, never per frame).
class ObjectPooling : public MonoSingleton<ObjectPooling> {
 public:
  /// One authored entry. `poolObject` names the template (a registered resource); its name is
  /// the template's own name, which growth matches against.
  struct ObjectPoolItems {
    std::string name;
    int poolAmount = 0;
    std::string poolObject;
    bool shouldExpand = true;
  };

  std::vector<ObjectPoolItems> itemsToPool;
  /// Every copy made by the pool, in order of making.
  std::vector<engine::Weak<engine::GameObject>> pooledObjects;

  /// A free copy unchanged, or a new copy under the pool; null when no entry supplies `name`.
  engine::GameObject* GetPooledObject(const std::string& name);
  /// A free copy moved to `position`, or a new copy there.
  engine::GameObject* GetPooledObject(const std::string& name, const glm::vec3& position);
  /// A free copy moved under `parent` (world pose kept), or a new copy under it.
  engine::GameObject* GetPooledObject(const std::string& name, engine::Transform* parent);
  /// A free copy unchanged; a new copy under `parent` at `position` with local scale `scale`.
  engine::GameObject* GetPooledObject(const std::string& name, engine::Transform* parent,
                                      const glm::vec3& position, const glm::vec3& scale);
  /// Always a new hidden copy under the pool, not kept in pooledObjects.
  engine::GameObject* InstantiateByName(const std::string& name);

  /// Makes the authored copies (runs before the pool's first frame; later calls do nothing).
  void Fill();
  /// How many copies bear `name` (tests, benchmarks).
  int CountCopies(const std::string& name) const;

  const char* typeName() const override { return "ObjectPooling"; }

 protected:
  void Start() override { Fill(); }

 private:
  engine::GameObject* FindFree(const std::string& name) const;
  /// A new hidden copy of the first entry whose template is `name`, appended; null when none.
  engine::GameObject* Grow(const std::string& name);
  engine::GameObject* MakeCopy(const ObjectPoolItems& entry);
  bool filled_ = false;
};
