// A world object the minimap tracks: its marker's picture, size, kind and the minimap count it needs.
#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

/// How a marker follows its object.
enum class VISIBLE_IN_MINIMAP_TYPE : int32_t {
  DYNAMIC = 0,  ///< the marker follows its object
  STATIC = 1,   ///< the marker is placed when its object is registered and then stays
};

/// On an item or container template. Shown: registers with the minimap panel (which makes or
/// reuses the object's marker and places it); hidden: the marker hides. Code that moves an
/// object after showing it (iron doors, cages) calls Refresh to re-place the marker.
class ObjectInMinimap : public engine::Component {
 public:
  VISIBLE_IN_MINIMAP_TYPE _type = VISIBLE_IN_MINIMAP_TYPE::DYNAMIC;
  /// The marker's picture (a texture name).
  std::string sprite;
  /// The marker's size in panel units.
  glm::vec2 sizeDelta{30.0f, 30.0f};
  /// The minimap count needed to show the marker (0 locked, 3 unlocked).
  int level = 1;

  /// Registers again: shows the marker and places it where the object now is.
  void Refresh();
  const char* typeName() const override { return "ObjectInMinimap"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
