// Named resources: templates (builder functions) registered by name, instantiated into fresh trees.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

class GameObject;
class Scene;

class Resources {
 public:
  using Builder = std::function<GameObject*(Scene&)>;
  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) > 0; }
  /// Builds a fresh object tree from the template `name`; a missing name is logged and yields null.
  GameObject* Instantiate(const std::string& name, Scene& scene) const;

 private:
  std::map<std::string, Builder> builders_;
};

}  // namespace engine
