// Template registry.
#include "engine/scene/Resources.h"

#include "engine/core/Log.h"

namespace engine {

// Assignment through operator[] means that registering a name a second time replaces its earlier
// builder, so Instantiate uses whichever was registered last.
void Resources::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

GameObject* Resources::Instantiate(const std::string& name, Scene& scene) const {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("Resource not found: \"" + name + "\"");
    return nullptr;
  }
  return it->second(scene);
}

}  // namespace engine
