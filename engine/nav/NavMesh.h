// Navigation mesh: built from walkable triangle geometry, queried for paths and points, cached on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Random;

/// Triangle soup a navmesh is built from. A triangle (a, b, c) faces up when cross(b - a, c - a).y > 0;
/// only upward faces flatter than the agent's max slope, and flagged walkable, can be walked on. Every
/// triangle, walkable or not, is solid: agents keep their radius away from it. Things that open and
/// close (doors, gates, cages) are left out; a cut volume where they stand lets them close the mesh
/// at run time (NavMesh::AddBlocker).
struct NavGeometry {
  /// An axis-aligned world box.
  struct Box {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
  };

  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle
  std::vector<uint8_t> walkable;  ///< one per triangle (0 = blocks only); empty means all walkable
  /// Places that may close at run time (a doorway, a cage's footprint). The build keeps the walkable
  /// surface inside each box (heights within it, give or take one climb step) as polygons of their
  /// own, so a blocker over the box takes out exactly that much and never a whole room's floor.
  std::vector<Box> cutVolumes;

  void AddCutVolume(const glm::vec3& min, const glm::vec3& max);

  /// Appends one triangle.
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool isWalkable = true);
  /// Appends a solid axis-aligned box. Its top can be walked on when `walkableTop` (a floor, a
  /// platform); otherwise the box only blocks (a wall, a pillar) and its top never becomes an island.
  void AddBox(const glm::vec3& min, const glm::vec3& max, bool walkableTop);
  void AddFloor(const glm::vec3& min, const glm::vec3& max) { AddBox(min, max, true); }
  void AddWall(const glm::vec3& min, const glm::vec3& max) { AddBox(min, max, false); }

  size_t triangleCount() const { return indices.size() / 3; }
  /// Empty when the geometry can be built from; otherwise says what is wrong with it.
  std::string Validate() const;
};

/// Agent size and voxel resolution of a build. Part of the cache key.
struct NavBuildSettings {
  float agentRadius = 0.4f;  ///< a human-size agent
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;   ///< a tall stair step
  float agentMaxSlope = 45.0f;  ///< degrees
  /// Half the agent radius keeps wall clearance accurate to a tenth of a metre; 0.3 builds about
  /// 2.5 times faster on big maps at the price of coarser clearance.
  float cellSize = 0.2f;
  float cellHeight = 0.1f;  ///< fine enough that a 0.4 step is four cells
  /// Walkable patches smaller than this many cells on a side are dropped (ledges, tops of clutter).
  float regionMinSize = 8.0f;
  float regionMergeSize = 20.0f;  ///< cells; smaller regions merge into neighbours (fewer polygons)
  float edgeMaxLength = 12.0f;    ///< world units; long border edges are split to keep polygons well shaped
  float edgeMaxError = 1.3f;      ///< cells; how far a simplified border may stray from the voxel outline
  float detailSampleDistance = 6.0f;  ///< cells; height sampling of the surface detail
  float detailSampleMaxError = 1.0f;  ///< cell heights

  /// Empty when usable; otherwise says which value is out of range.
  std::string Validate() const;
};

/// A point on the mesh together with the polygon it lies in (0 = not on the mesh).
struct NavLocation {
  glm::vec3 position{0.0f};
  uint32_t polygon = 0;
  bool valid() const { return polygon != 0; }
};

enum class NavPathStatus {
  Complete,  ///< the corners end at the destination
  Partial,   ///< the destination is not reachable; the corners end at the nearest reachable point
  NoPath,    ///< start or destination is not near the mesh; no corners
};

struct NavRaycastHit {
  glm::vec3 position{0.0f};  ///< where the ray left the mesh (the end point when it did not)
  glm::vec3 normal{0.0f};    ///< normal of the mesh edge that was hit (zero when none)
  float distance = 0.0f;     ///< horizontal distance from the start to `position`
};

/// A built navigation mesh (a single Recast tile) and the queries on it. Queries reuse internal
/// buffers, so a NavMesh is used from one thread at a time (the main thread). Queries on an empty
/// mesh fail cleanly.
///
/// Blockers close parts of the mesh at run time without a rebuild: a closed blocker takes the cut
/// polygons (NavGeometry::cutVolumes) whose centre lies in its box out of every query (paths,
/// locating, surface moves, random points, ray casts); opening it gives them back. Two blockers over
/// one place both have to open. Blockers belong to the scene, not to the mesh data: they outlive
/// Build, Deserialize and Clear and are laid on each new mesh. Opening and closing costs a pass over
/// the blocker's own polygons and allocates nothing. Heights on the mesh lie up to one cellHeight above the
/// geometry (Recast rounds surfaces up to its voxel grid); NavMeshAgent::baseOffset places a body relative to
/// them.
class NavMesh {
 public:
  /// Points farther than this from the mesh (box half-size, world units) count as off the mesh.
  /// Authored markers sit a wall's thickness plus the agent radius off the walkable area at most.
  static constexpr float kDefaultSearchRadius = 2.0f;

  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  /// Builds from `geometry`. Returns false and logs why (leaving the mesh empty) on invalid input or
  /// settings, or when nothing in the geometry is walkable.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
  /// Loads `<cacheDir>/navmesh-<key>.bin` when it holds this geometry's mesh; otherwise builds and
  /// writes that file (atomically). A damaged or mismatching file is rebuilt with a warning. An empty
  /// `cacheDir` only builds. Returns false only when the mesh could not be built.
  bool LoadOrBuild(const NavGeometry& geometry, const NavBuildSettings& settings,
                   const std::string& cacheDir);
  enum class FileStatus { Loaded, Missing, Unusable };
  /// Loads a file written from Serialize() (a cache file, or one shipped with the content) when it
  /// holds the mesh of `key`. Missing: no such file. Unusable (the mesh is left empty, the reason in
  /// `why`): not a regular file, over the size cap, truncated, damaged, or another mesh.
  FileStatus LoadFile(const std::string& path, uint64_t key, std::string* why = nullptr);
  /// Hash of the geometry, the settings and the mesh format: the cache key.
  static uint64_t CacheKey(const NavGeometry& geometry, const NavBuildSettings& settings);
  /// Path of the cache file LoadOrBuild uses.
  static std::string CachePath(const std::string& cacheDir, uint64_t key);

  /// The built mesh as bytes (empty when nothing is built).
  std::vector<uint8_t> Serialize() const;
  /// Replaces this mesh with serialized bytes. Returns false (mesh left empty) and sets `error` when
  /// the bytes are truncated, damaged or of another format.
  bool Deserialize(const uint8_t* data, size_t size, std::string* error = nullptr);

  bool empty() const;
  void Clear();
  int polygonCount() const;
  const NavBuildSettings& settings() const;
  /// Key of the input this mesh was built from (0 when empty).
  uint64_t key() const;
  /// Wall time of the last Build (or 0 after a cache load), and whether the last LoadOrBuild loaded.
  double buildMilliseconds() const;
  bool loadedFromCache() const;

  /// Nearest mesh point within a box of half-size `searchRadius` around `p`.
  bool Locate(const glm::vec3& p, NavLocation& out, float searchRadius = kDefaultSearchRadius) const;
  bool ClosestPoint(const glm::vec3& p, glm::vec3& out, float searchRadius = kDefaultSearchRadius) const;

  /// Path corners from `from` to `to`, both snapped onto the mesh, written into `corners` (cleared
  /// first; no allocation when its capacity suffices). First corner is the start, last the end.
  /// True only for a complete path; see QueryPath for the partial case.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
  NavPathStatus QueryPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
  NavPathStatus QueryPath(const NavLocation& from, const glm::vec3& to,
                          std::vector<glm::vec3>& corners) const;

  /// Slides from `from` towards `target` along the surface, stopping at mesh borders; the result
  /// carries the surface height. Returns `from` unchanged when it is not on the mesh.
  NavLocation MoveAlongSurface(const NavLocation& from, const glm::vec3& target) const;

  /// Uniform point over the mesh area. False on an empty mesh.
  bool RandomPoint(Random& random, glm::vec3& out) const;
  /// Uniform point on the mesh within horizontal `radius` of `center` and connected to it. When the
  /// mesh covers little of that disc, a reachable point towards a random direction is returned.
  /// False when `center` is off the mesh.
  bool RandomPointAround(const glm::vec3& center, float radius, Random& random, glm::vec3& out) const;

  /// Walks a straight line along the surface. True when a mesh border stops it before `to`.
  bool Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit& hit) const;

  /// Surface triangles (three points each) for the debug overlay. Those of closed polygons go to
  /// `closed` when it is given and are left out otherwise.
  void CollectTriangles(std::vector<glm::vec3>& open, std::vector<glm::vec3>* closed = nullptr) const;

  /// A blocker over a world box, open at first. Ids start at 1; 0 names no blocker.
  using BlockerId = uint32_t;
  BlockerId AddBlocker(const glm::vec3& min, const glm::vec3& max);
  /// Moves a blocker (it keeps its state). Finds the polygons under the new box, so it may allocate.
  void MoveBlocker(BlockerId id, const glm::vec3& min, const glm::vec3& max);
  void SetBlockerClosed(BlockerId id, bool closed);
  /// Opens and forgets the blocker; its id may be handed out again.
  void RemoveBlocker(BlockerId id);
  bool blockerClosed(BlockerId id) const;
  /// Cut polygons under the blocker's box on this mesh (0 on an empty mesh or a box over no cut).
  int blockerPolygonCount(BlockerId id) const;
  /// True when the mesh point nearest `p` lies in a closed polygon (false off the mesh).
  bool IsClosedAt(const glm::vec3& p, float searchRadius = kDefaultSearchRadius) const;
  /// Changes whenever the open surface may have changed (a build, a load, a blocker opening or
  /// closing): agents compare it each frame and replan only then.
  uint32_t stateVersion() const;

  /// Expires when this mesh object is destroyed: what keeps a plain pointer to it (an obstacle)
  /// checks it before touching the mesh, so a mesh that goes first is never used after.
  std::weak_ptr<const int> lifetime() const { return life_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);  ///< per object; never moved
};

}  // namespace engine
