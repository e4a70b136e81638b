// Builds the map's scene from its definition: floors, walls, doors, blockers, iron doors, fixed objects,
// navmesh input.
#pragma once
#include <string>
#include <vector>

#include "engine/render/MeshData.h"
#include "src/world/MapDefinition.h"

namespace engine {
class Engine;
class GameObject;
class Layers;
class NavMesh;
class Scene;
struct NavBuildSettings;
struct NavGeometry;
}  // namespace engine

class DataMaker;
class Door;
class DoorBlocker;
class MapController;

/// Physics layers of the map's geometry. Monster sight and the player's motor mask by these.
namespace WorldLayers {
inline constexpr int kGround = 8;  ///< floors
inline constexpr int kWall = 9;    ///< walls, lintels, headers
inline constexpr int kDoor = 10;   ///< door leaves, iron leaves, blockers
/// Names the three layers ("Ground", "Wall", "Door"); names already registered are kept.
void Register(engine::Layers& layers);
}  // namespace WorldLayers

struct MapBuildOptions {
  /// Static colliders for floors, walls, door leaves, blockers and trigger zones.
  bool colliders = true;
  /// Mesh renderers for floors, walls, ceilings (when the engine provides a MeshLibrary to register
  /// them in), door leaves, iron doors, terminals and blockers.
  bool renderers = true;
  /// Marker objects of every room and a DataMaker listing them (the room-file maker's input).
  bool markers = false;
  /// Create the MapController (fed with the map's blockers, iron doors and Blue cage).
  bool controller = true;
  /// The room file text for the controller; empty: the controller reads the shipped file.
  std::string roomFileText;
};

/// What Build made. Pointers stay valid as long as the map's objects live.
struct BuiltMap {
  engine::GameObject* root = nullptr;
  MapController* controller = nullptr;  ///< null unless options.controller
  DataMaker* dataMaker = nullptr;       ///< null unless options.markers
  std::vector<Door*> doors;             ///< in the definition's order
  std::vector<DoorBlocker*> blockers;
  engine::GameObject* blueCage = nullptr;
  engine::GameObject* foodOrangeMachine = nullptr;
};

/// One floor's static surfaces in world coordinates, one mesh per material. Texture coordinates run
/// in world units (one texture repeat per kSurfaceTile metres), so every surface tiles evenly.
struct MapRenderMeshes {
  static constexpr float kSurfaceTile = 2.0f;
  engine::MeshData floors;    ///< the floor's top
  engine::MeshData walls;     ///< the wall, lintel and header faces nearest this floor
  engine::MeshData ceilings;  ///< the underside of the floor's ceiling
};

class MapBuilder {
 public:
  /// Mesh name prefixes under which Build registers each floor's surfaces in the engine's
  /// MeshLibrary ("map/walls/R3", "map/walls/C_S").
  static constexpr const char* kFloorMesh = "map/floors";
  static constexpr const char* kWallMesh = "map/walls";
  static constexpr const char* kCeilingMesh = "map/ceilings";

  /// The map's floors in the order of their surfaces and culling cells: the rooms, then the corridors.
  static std::vector<const MapFloor*> Floors(const MapDefinition& map);

  /// Builds every scene object of the map under a root "Map". Doors get their leaves, zones,
  /// audio source and, when iron-capable, iron leaves, frame and terminal. Blockers start hidden;
  /// the Blue cage starts hidden. Door sounds are taken from the engine's audio device when it
  /// has clips "door_open", "door_close", "door_iron".
  static BuiltMap Build(engine::Scene& scene, const MapDefinition& map, const MapBuildOptions& options = {});

  /// The floor, wall and ceiling meshes of each floor, in Floors() order. Every face of every wall
  /// box goes to the floor it faces (the nearest to a point just in front of it), so a room's
  /// meshes hold what can be seen from inside it and each face is drawn once.
  static std::vector<MapRenderMeshes> BuildRenderMeshes(const MapDefinition& map);

  /// How far past the wall, on each side, a doorway's navmesh cut reaches.
  static constexpr float kDoorwayNavDepth = 0.6f;
  /// Half the side of a cage's navmesh cut, centred on the cage position: a land cage's bars
  /// (3 x 3 m, 0.4 m towards +z) with room to spare; its terminal stands outside. And its height.
  static constexpr float kCageNavHalfSide = 2.0f;
  static constexpr float kCageNavHeight = 2.0f;

  /// The navmesh input: floor slabs (walkable tops) and every wall box, with a cut volume in every
  /// doorway and at every cage position. Doors, blockers, iron doors and cages are left out: what
  /// closes a way carries an engine::NavMeshObstacle over its cut (a raised blocker and a shut iron
  /// door close their doorway), so agents pass an ordinary door, which opens for them.
  static engine::NavGeometry BuildNavGeometry(const MapDefinition& map);
  /// The doorway's cut: its opening, reaching kDoorwayNavDepth past the wall on both sides.
  static MapBox DoorwayNavBox(const MapDoor& door);
  /// The cut of a cage standing at `position` (a ListCageControllerPos point): give the object that
  /// closes the cage an engine::NavMeshObstacle with this box (in its local space) and agents keep
  /// out of the cage while that object is shown.
  static MapBox CageNavBox(const MapDefinition& map, const glm::vec3& position);
  /// The settings the map's navmesh is built with.
  static engine::NavBuildSettings NavSettings();
  /// Loads the navmesh of this map: the one shipped in the content folder (written there by
  /// `hushbox tools make-navmesh`, named by the map's cache key, so a changed map never takes a
  /// stale file), else the one cached in `cacheDir`, else builds it (and caches it in `cacheDir`).
  /// A shipped or cached file that is damaged is reported and rebuilt.
  static bool BuildNavMesh(const MapDefinition& map, engine::NavMesh& mesh, const std::string& cacheDir);
  /// Where make-navmesh writes the map's navmesh in `contentDir` (and BuildNavMesh looks for it).
  static std::string ShippedNavMeshPath(const MapDefinition& map, const std::string& contentDir);

  /// The game's world in one call: reads the shipped map, builds it into the engine's scene and,
  /// when the engine has a NavMesh, loads or builds it, cached in the engine's data directory
  /// (built only when the engine keeps its data in memory). Returns a map with a null root and
  /// fills `error` when the map cannot be read; a navmesh that cannot be built is also an error.
  static BuiltMap BuildShippedWorld(engine::Engine& engine, std::string& error);

  /// The shipped map (content folder's map.json). Returns false and fills `error` when missing or bad.
  static bool LoadShippedMap(MapDefinition& out, std::string& error);
};
