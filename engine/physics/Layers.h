// Collision layers: 32 indices, bit masks over them, and a name table.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers, one bit per layer index (bit i = layer i).
using LayerMask = uint32_t;

constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

/// The mask of one layer; 0 for an index outside [0, 32).
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : LayerMask{0};
}
/// True when `layer` is in `mask` (a layer outside [0, 32) is in no mask).
constexpr bool MaskContains(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

/// Layer names. "Default" is layer 0; the game names the others it uses.
class Layers {
 public:
  Layers();

  /// Names layer `index`. False (logged) for an index outside [0, 32), an empty name, or a name
  /// another layer already has. Renaming a layer frees its old name.
  bool Register(int index, std::string_view name);
  /// The index of a named layer, or -1.
  int NameToLayer(std::string_view name) const;
  /// The name of a layer, or "" when it has none (or the index is out of range).
  const std::string& LayerToName(int index) const;
  /// The mask of the named layers; unknown names are logged and add nothing.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, kLayerCount> names_;
};

}  // namespace engine
