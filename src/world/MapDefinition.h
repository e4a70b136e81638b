// The authored map (content/map.json) as plain records: floors, walls, doors, fixed objects, markers.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "src/data/Enums.h"

/// A world-space axis-aligned box.
struct MapBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  /// Inside or on the border, on all three axes.
  bool Contains(const glm::vec3& p) const;
  /// Inside or on the border on x and z.
  bool ContainsXZ(const glm::vec3& p) const;
};

struct MapPose {
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};  ///< degrees
};

/// A room's marker positions, one list per kind (player markers carry their orientation).
struct MapMarkers {
  std::vector<glm::vec3> ListBluePos;
  std::vector<glm::vec3> ListContainerPos;
  std::vector<glm::vec3> ListDropItemPos;
  std::vector<glm::vec3> ListBoosterInGamePos;
  std::vector<MapPose> ListPlayerPos;
  std::vector<glm::vec3> ListCageControllerPos;
};

/// A walkable floor: a numbered room or a corridor. Floor top at the map's floor_y.
struct MapFloor {
  std::string key;  ///< "R<id>" for rooms, the corridor's id otherwise
  int roomId = 0;   ///< 0 for corridors
  std::string name;
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float height = 4.0f;
  std::vector<int> doors;  ///< DoorIndex of the doors in its walls (rooms only)
  MapMarkers markers;      ///< rooms only
  bool isRoom() const { return roomId != 0; }
  bool ContainsXZ(const glm::vec3& p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
};

struct MapWall {
  std::string id;
  std::string kind;  ///< "wall", "lintel" (above a doorway) or "header" (a step in ceiling height)
  MapBox box;
};

struct MapDoorLeaf {
  glm::vec3 hinge{0.0f};
  glm::vec3 closedEuler{0.0f};  ///< local to the door
};

/// A double swing door. Its local +z points from the down side to the up side.
struct MapDoor {
  int DoorIndex = 0;
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  std::string downside;  ///< floor key
  std::string upside;
  MapBox opening;
  MapDoorLeaf left, right;
  MapBox zoneDownside, zoneUpside;
};

/// A door that levels can turn into an iron door; `id` is the room behind it.
struct MapIronDoor {
  int id = 0;
  int DoorIndex = 0;
  std::string behind;         ///< "Downside" or "Upside": the side of the door the room is on
  std::string approachFloor;  ///< floor key of the side the player comes from
  glm::vec3 leftLocal{0.0f, 0.55f, 0.0f};
  glm::vec3 rightLocal{0.0f, 0.55f, 0.0f};
  float leftOpenX = -0.8f;
  float rightOpenX = 0.8f;
  MapPose tablet;
  MINIGAME_TYPE minigame = MINIGAME_TYPE::SORTER;
  DifficultLevel difficulty = DifficultLevel::MEDIUM;
  MapBox tabletTrigger;
};

struct MapDoorBlocker {
  int DoorIndex = 0;
  int door = 0;  ///< DoorIndex of the door it disables
  MapBox box;
};

/// A waiting-scene camera flight ("GOSTRAIGHT" or "ROTATE_AROUND").
struct MapCameraPath {
  std::string type;
  glm::vec3 startPos{0.0f}, endPos{0.0f}, rotation{0.0f};
  float goStraightTime = 0.0f;
  glm::vec3 rotateAroundPosition{0.0f}, rotateAroundStartEuler{0.0f}, rotateAroundEndEuler{0.0f};
  float rotateAroundTime = 0.0f;
};

struct MapFixedPoint {
  std::string name;
  glm::vec3 position{0.0f};
  std::string use;
};

struct MapDefinition {
  float worldMinX = 0, worldMinZ = 0, worldMaxX = 0, worldMaxZ = 0;
  float floorY = 0.0f;
  float wallThickness = 0.2f;
  float doorOpeningWidth = 2.0f;
  float doorOpeningHeight = 2.6f;
  float floorSlabThickness = 0.2f;

  std::vector<MapFloor> rooms;  ///< in room-file order: position k holds the k-th room
  std::vector<MapFloor> corridors;
  std::vector<MapWall> walls;
  std::vector<MapDoor> doors;
  std::vector<MapIronDoor> ironDoors;
  std::vector<MapDoorBlocker> doorBlockers;
  MapPose blueCage;
  MapPose foodOrangeMachine;
  MapBox foodOrangeTrigger;
  std::vector<glm::vec3> orangeCircuit;
  std::vector<glm::vec3> flameLine;
  std::vector<MapCameraPath> cameraPaths;
  std::vector<MapFixedPoint> fixedPoints;

  const MapFloor* FindRoom(int id) const;
  /// A room or corridor by key ("R3", "C_S").
  const MapFloor* FindFloor(const std::string& key) const;
  /// The room or corridor whose rectangle holds `p` (x and z), rooms first; null outside all.
  const MapFloor* FloorAt(const glm::vec3& p) const;
  const MapDoor* FindDoor(int doorIndex) const;
  const MapIronDoor* FindIronDoor(int id) const;
  const MapFixedPoint* FindFixedPoint(const std::string& name) const;

  /// Parses map.json. Returns nullopt and fills `error` (with the member path) on bad data.
  static std::optional<MapDefinition> FromJson(const std::string& text, std::string& error);
  static std::optional<MapDefinition> Load(const std::string& path, std::string& error);
};
