// The map's rooms and doorways as the render system's cells and portals: a room behind shut doors,
// or out of sight of every open doorway, is not drawn.
#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "src/world/MapDefinition.h"

class Door;

/// A place where two floors meet with no wall and no door between them (corridors running into
/// each other, a corridor opening into a hall): always open.
struct MapOpening {
  std::string a, b;  ///< floor keys
  MapBox box;        ///< flat across the shared edge, as high as the lower of the two floors
};

/// One cell per floor (MapBuilder::Floors order; the map's surface renderers carry those cell ids),
/// one portal per door over its opening and one always-open portal per MapOpening. Each frame,
/// after the tweens have moved the leaves, a door's portal is open unless the doorway is sealed:
/// both swing leaves shown and at rest where they close, or the iron door's leaves shown and shut.
/// A barricade in front of a door does not count, so nothing is ever hidden that could be seen.
class RoomCulling : public engine::Component {
 public:
  /// Adds the component to `go` and fills the render system's cells. `doors` are the map's doors in
  /// the definition's order. On a map whose doors name unknown floors it logs why and leaves the
  /// cells empty (everything is drawn). Null when the engine has no render system.
  static RoomCulling* AddTo(engine::GameObject* go, const MapDefinition& map,
                            const std::vector<Door*>& doors);

  /// The open joins of the map: shared edges of two floors, less every wall that stands on the floor
  /// and every door opening along them.
  static std::vector<MapOpening> OpenJoins(const MapDefinition& map);

  /// True when nothing can be seen through the door (see the class comment). `leftClosed` and
  /// `rightClosed` are the swing leaves' local rotations when shut.
  static bool Sealed(const Door& door, const glm::quat& leftClosed, const glm::quat& rightClosed);

  /// Portal id of the i-th door (-1 when it has none).
  int doorPortal(size_t i) const { return i < doorways_.size() ? doorways_[i].portal : -1; }

  const char* typeName() const override { return "RoomCulling"; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Doorway {
    Door* door = nullptr;  ///< a sibling under the map's root: lives as long as this component
    glm::quat leftClosed{1, 0, 0, 0}, rightClosed{1, 0, 0, 0};
    int portal = -1;
  };
  void Refresh();
  std::vector<Doorway> doorways_;
};
