// Layer name table.
#include "engine/physics/Layers.h"

#include "engine/core/Log.h"

namespace engine {

// Only the default layer starts with a name; the other 31 slots hold empty strings until Register
// fills them.
Layers::Layers() { names_[kDefaultLayer] = "Default"; }

bool Layers::Register(int index, std::string_view name) {
  if (index < 0 || index >= kLayerCount) {
    Log::Error("Layers::Register: layer index " + std::to_string(index) + " is outside 0..31.");
    return false;
  }
  if (name.empty()) {
    Log::Error("Layers::Register: empty name for layer " + std::to_string(index) + ".");
    return false;
  }
  // Giving a layer the name it already has passes, since only a match on a different index is
  // refused.
  const int existing = NameToLayer(name);
  if (existing >= 0 && existing != index) {
    Log::Error("Layers::Register: the name '" + std::string(name) + "' already belongs to layer " +
               std::to_string(existing) + ".");
    return false;
  }
  names_[static_cast<size_t>(index)] = std::string(name);
  return true;
}

int Layers::NameToLayer(std::string_view name) const {
  // Unnamed slots are empty strings, so without this check an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int index) const {
  // The result is a reference, so the out-of-range case needs a string that outlives the call.
  static const std::string kNone;
  if (index < 0 || index >= kLayerCount) return kNone;
  return names_[static_cast<size_t>(index)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warning("Layers::GetMask: unknown layer '" + std::string(n) + "'.");
      continue;
    }
    // Layers 0 and 3 give 1 | 8 = 9.
    mask |= LayerBit(layer);
  }
  return mask;
}

}  // namespace engine
