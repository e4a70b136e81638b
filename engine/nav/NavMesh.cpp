// Navigation mesh on Recast (voxel build) and Detour (queries), with a checksummed on-disk cache.
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

namespace {

// Ptr hands Recast and Detour the address of x and lets them read y and z after it, and CacheKey
// hashes whole vertex arrays as bytes. Padding in glm::vec3 would break both.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are passed to Recast as a float array");
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "NavLocation keeps a Detour polygon reference");
// Padding bytes would have no defined value, so the same boxes could hash to different cache keys.
static_assert(sizeof(NavGeometry::Box) == 6 * sizeof(float), "cut volumes are hashed as floats");

// Bumped whenever the build or the file layout changes, so old cache files are rebuilt.
constexpr uint32_t kFormatVersion = 2;
// Written in native byte order, so a file from a machine of the other endianness already fails
// this comparison in Deserialize.
constexpr uint32_t kFileMagic = 0x564E4248;  // "HBNV"
// Build sets it on each polygon with a walkable area. Both query filters require it, so a polygon
// without flags is invisible to queries.
constexpr uint16_t kFlagWalk = 1;
constexpr uint16_t kFlagClosed = 2;  // under a closed blocker: every query's filter excludes it
// Cut volumes get areas 1 to kCutAreas (overlapping neighbours then differ and stay apart); the
// rest of the surface keeps RC_WALKABLE_AREA.
constexpr int kCutAreas = RC_WALKABLE_AREA - 1;
// Recast keeps voxel coordinates in 16 bits and a heightfield column per cell; beyond this many
// cells the build would take seconds and hundreds of megabytes, so a coarser cell is asked for.
constexpr int64_t kMaxGridCells = 16 * 1024 * 1024;
// The side limit alone would still allow 8192 x 8192 cells. kMaxGridCells is the tighter bound for
// square maps, at about 4096 x 4096, while this one stops long thin maps.
constexpr int kMaxGridSide = 8192;
// A cache file is a few megabytes at most; anything far larger is not ours.
constexpr std::size_t kMaxCacheFileBytes = 256u * 1024u * 1024u;

// Passing the previous result as hash continues the same stream: hashing A and then B this way
// gives the value of hashing A and B joined. CacheKey and the file checksum both depend on that.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The order here is both the hashing order of CacheKey and the order in the file, and
// SettingsFromArray must mirror it. Adding or moving a field means changing both functions, the
// array size, kHeaderBytes and kFormatVersion.
std::array<float, 12> SettingsArray(const NavBuildSettings& s) {
  return {s.agentRadius,   s.agentHeight,  s.agentMaxClimb,        s.agentMaxSlope,
          s.cellSize,      s.cellHeight,   s.regionMinSize,        s.regionMergeSize,
          s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError};
}

NavBuildSettings SettingsFromArray(const std::array<float, 12>& a) {
  NavBuildSettings s;
  s.agentRadius = a[0];
  s.agentHeight = a[1];
  s.agentMaxClimb = a[2];
  s.agentMaxSlope = a[3];
  s.cellSize = a[4];
  s.cellHeight = a[5];
  s.regionMinSize = a[6];
  s.regionMergeSize = a[7];
  s.edgeMaxLength = a[8];
  s.edgeMaxError = a[9];
  s.detailSampleDistance = a[10];
  s.detailSampleMaxError = a[11];
  return s;
}

// Recast reports problems through its context; they go to the engine log.
class LogContext : public rcContext {
 public:
  LogContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Recast's warnings and errors both end up as log warnings. When a step actually fails, Build
    // adds its own error naming that step.
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("navmesh build: " + std::string(msg, static_cast<size_t>(std::max(len, 0))));
  }
};

// Recast and Detour objects come from the libraries' own allocators, so each must go back through
// its matching free function. Overloading on the pointer type lets one deleter serve them all.
struct RcDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <typename T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

// Gives the libraries a float[3] view of the vector without copying; the mutable overload lets
// them write results straight into it.
const float* Ptr(const glm::vec3& v) { return &v.x; }
float* Ptr(glm::vec3& v) { return &v.x; }

// Zero padding keeps cache file names at one length: 0x2a becomes 000000000000002a. The buffer
// holds 16 digits and the terminator.
std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string Ms(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.1f ms", ms);
  return buf;
}

// File layout, all native-endian (the cache never leaves the machine that wrote it):
// magic u32, version u32, key u64, settings 12 x f32, data size u32, reserved u32, checksum u64, data.
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 12 * 4 + 4 + 4 + 8;

// Detour trusts a tile's counts and indices; a cache file whose checksum matches can still carry
// lying ones (a hand edit, a bug in an old writer). Every count and index is checked against the
// bytes before Detour or the sampling tables see them. Empty when the tile adds up.
std::string ValidateTile(const unsigned char* data, size_t size) {
  if (size < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
  dtMeshHeader h;
  // The header and the records below are copied out instead of cast, because the bytes sit inside
  // a file buffer that promises no alignment for these structs.
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile";
  // Capping each count first keeps the size sums below far inside 64 bits and the temporary
  // vectors within reason.
  constexpr int kMaxCount = 1 << 20;
  const int counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                        h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                        h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
  for (int c : counts) {
    if (c < 0 || c > kMaxCount) return "a tile count is out of range";
  }
  // Polygons name vertices with 16-bit indices, hence the upper limit. At least one link is needed
  // because Detour writes the end marker of its free list into the last link when it adds the
  // tile.
  if (h.polyCount < 1 || h.vertCount < 3 || h.vertCount > 0xffff || h.maxLinkCount < 1)
    return "the tile has too few polygons, vertices or links";
  // Ground polygons come first and off-mesh ones last, with one detail mesh per ground polygon.
  // With 10 polygons and 2 off-mesh connections, offMeshBase and detailMeshCount must both be 8.
  if (h.offMeshBase + h.offMeshConCount != h.polyCount || h.detailMeshCount != h.offMeshBase)
    return "the tile's polygon counts disagree";
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k]) || h.bmin[k] > h.bmax[k])
      return "the tile's bounds are not finite";
  }
  if (!std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return "the tile's agent values are not finite";

  // Sections in Detour's order, each padded to 4 bytes.
  auto align = [](int64_t n) { return (n + 3) & ~int64_t{3}; };
  // Rounding up to a multiple of 4 turns 10 into 12 and leaves 12 as it is.
  const int64_t headerBytes = align(sizeof(dtMeshHeader));
  const int64_t vertsBytes = align(int64_t{12} * h.vertCount);
  const int64_t polysBytes = align(int64_t{sizeof(dtPoly)} * h.polyCount);
  const int64_t linksBytes = align(int64_t{sizeof(dtLink)} * h.maxLinkCount);
  const int64_t detailMeshBytes = align(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
  const int64_t detailVertBytes = align(int64_t{12} * h.detailVertCount);
  const int64_t detailTriBytes = align(int64_t{4} * h.detailTriCount);
  const int64_t bvBytes = align(int64_t{sizeof(dtBVNode)} * h.bvNodeCount);
  const int64_t offMeshBytes = align(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
  const int64_t total = headerBytes + vertsBytes + polysBytes + linksBytes + detailMeshBytes +
                        detailVertBytes + detailTriBytes + bvBytes + offMeshBytes;
  // Once the sum matches exactly, each section lies wholly inside the buffer, so the pointer steps
  // below need no bounds checks of their own.
  if (total != static_cast<int64_t>(size)) return "the tile's size does not match its counts";

  const unsigned char* p = data + headerBytes;
  auto floatsFinite = [](const unsigned char* at, int count) {
    for (int i = 0; i < count; ++i) {
      float f;
      std::memcpy(&f, at + 4 * i, 4);
      if (!std::isfinite(f)) return false;
    }
    return true;
  };
  if (!floatsFinite(p, h.vertCount * 3)) return "a tile vertex is not finite";
  p += vertsBytes;
  std::vector<dtPoly> polys(static_cast<size_t>(h.polyCount));
  std::memcpy(polys.data(), p, sizeof(dtPoly) * polys.size());
  // The link section is skipped because Detour rebuilds its contents when the tile is added.
  p += polysBytes + linksBytes;
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[static_cast<size_t>(i)];
    const bool offMesh = i >= h.offMeshBase;
    // The type decides which tables Detour consults for a polygon: a ground polygon has a detail
    // mesh at the same index, an off-mesh one has none.
    if (poly.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
      return "polygon " + std::to_string(i) + " has the wrong type";
    // An off-mesh connection is a segment between two end points, so two vertices are enough
    // there; a ground polygon needs three.
    if (poly.vertCount < (offMesh ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON)
      return "polygon " + std::to_string(i) + " has " + std::to_string(poly.vertCount) + " vertices";
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return "polygon " + std::to_string(i) + " names a missing vertex";
      const unsigned short nei = poly.neis[k];
      // A neighbour is stored as index + 1, with 0 for a border, so in a tile of 10 polygons the
      // value 10 is valid and means polygon 9. Values with DT_EXT_LINK set describe a tile edge
      // instead of a polygon and are not indices.
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
        return "polygon " + std::to_string(i) + " names a missing neighbour";
    }
  }
  std::vector<dtPolyDetail> details(static_cast<size_t>(h.detailMeshCount));
  std::memcpy(details.data(), p, sizeof(dtPolyDetail) * details.size());
  p += detailMeshBytes;
  if (!floatsFinite(p, h.detailVertCount * 3)) return "a detail vertex is not finite";
  p += detailVertBytes;
  const unsigned char* tris = p;
  p += detailTriBytes;
  for (int i = 0; i < h.detailMeshCount; ++i) {
    const dtPolyDetail& d = details[static_cast<size_t>(i)];
    const int polyVerts = polys[static_cast<size_t>(i)].vertCount;
    // The sums are made in 64 bits: a vertBase of 0xffffffff plus one vertex would wrap to 0 in 32
    // bits and pass.
    if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
        int64_t{d.triBase} + d.triCount > h.detailTriCount)
      return "detail mesh " + std::to_string(i) + " reaches past the detail data";
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = tris + 4 * (size_t{d.triBase} + static_cast<size_t>(t));
      for (int k = 0; k < 3; ++k) {
        // Detail triangles number the polygon's own corners first and its extra vertices after
        // them. With 4 corners and 2 extras, 0 to 3 are corners, 4 and 5 are extras, and 6 is
        // rejected. CollectTriangles decodes by the same rule.
        if (tri[k] >= polyVerts + d.vertCount)
          return "detail mesh " + std::to_string(i) + " names a missing vertex";
      }
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode node;
    std::memcpy(&node, p + sizeof(dtBVNode) * static_cast<size_t>(i), sizeof node);
    // A leaf holds a polygon index. An inner node holds a negative value whose size is how many
    // nodes to skip when its box is missed, so node 4 with -6 jumps to 10; landing exactly on the
    // node count ends the walk and is allowed.
    if (node.i >= h.polyCount || (node.i < 0 && int64_t{i} - node.i > h.bvNodeCount))
      return "bounding-volume node " + std::to_string(i) + " points outside the tile";
  }
  p += bvBytes;
  for (int i = 0; i < h.offMeshConCount; ++i) {
    dtOffMeshConnection con;
    std::memcpy(&con, p + sizeof(dtOffMeshConnection) * static_cast<size_t>(i), sizeof con);
    // Connections and off-mesh polygons pair up in order, so connection i must name polygon
    // offMeshBase + i. The six floats are its two end points.
    if (con.poly != static_cast<unsigned short>(h.offMeshBase + i) || !std::isfinite(con.rad) ||
        !floatsFinite(reinterpret_cast<const unsigned char*>(con.pos), 6))
      return "off-mesh connection " + std::to_string(i) + " does not add up";
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Geometry and settings

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool isWalkable) {
  // An empty flag list means that everything is walkable. Before the first explicit flag is added,
  // the earlier triangles get theirs written out: ten unflagged triangles and one blocked one give
  // ten 1s and a 0. It has to happen before the new indices raise the triangle count.
  if (walkable.size() < triangleCount()) walkable.resize(triangleCount(), 1);
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
  walkable.push_back(isWalkable ? 1 : 0);
}

void NavGeometry::AddBox(const glm::vec3& min, const glm::vec3& max, bool walkableTop) {
  if (walkable.size() < triangleCount()) walkable.resize(triangleCount(), 1);
  // The two corners may come in any order; sorting them per axis keeps the face winding below
  // pointing outwards.
  const glm::vec3 lo = glm::min(min, max);
  const glm::vec3 hi = glm::max(min, max);
  auto base = static_cast<uint32_t>(vertices.size());
  // Corners: bit 0 = x, bit 1 = y, bit 2 = z.
  for (int i = 0; i < 8; ++i) {
    // Corner 5 is binary 101, so it takes the high x, the low y and the high z.
    vertices.emplace_back((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
  }
  // Each face as two triangles wound so their normals point out of the box.
  static constexpr uint32_t kFaces[6][4] = {
      {2, 6, 7, 3},  // top (+y)
      {0, 1, 5, 4},  // bottom (-y)
      {0, 4, 6, 2},  // -x
      {1, 3, 7, 5},  // +x
      {0, 2, 3, 1},  // -z
      {4, 5, 7, 6},  // +z
  };
  for (int f = 0; f < 6; ++f) {
    const auto* q = kFaces[f];
    indices.insert(indices.end(),
                   {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
    // Only the top's flag can matter to the build: the sides have no upward normal and the bottom
    // faces down, so the slope test rejects them either way. They are still rasterized and act as
    // obstacles.
    const uint8_t w = (f == 0 && walkableTop) ? 1 : 0;
    walkable.push_back(w);
    walkable.push_back(w);
  }
}

// A blocker can only close polygons that a cut volume has separated from the floor, so each place
// that may close later needs its volume here before the build.
void NavGeometry::AddCutVolume(const glm::vec3& min, const glm::vec3& max) {
  cutVolumes.push_back({glm::min(min, max), glm::max(min, max)});
}

// Returns the first problem found, or an empty string. Build relies on more than the message:
// indices that exist and are all in range prove that there is at least one vertex, which it then
// reads with front().
std::string NavGeometry::Validate() const {
  if (indices.empty()) return "no triangles";
  for (size_t i = 0; i < cutVolumes.size(); ++i) {
    const Box& b = cutVolumes[i];
    const bool finite = std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
                        std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
    if (!finite || b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z)
      return "cut volume " + std::to_string(i) + " is not a finite box";
  }
  if (indices.size() % 3 != 0)
    return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  if (!walkable.empty() && walkable.size() != triangleCount()) {
    return "walkable flags (" + std::to_string(walkable.size()) + ") do not match the triangles (" +
           std::to_string(triangleCount()) + ")";
  }
  // Recast takes its counts and indices as int, so anything larger could not be passed on.
  if (vertices.size() > static_cast<size_t>(INT32_MAX) || indices.size() > static_cast<size_t>(INT32_MAX)) {
    return "too many vertices or indices";
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const auto& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return "vertex " + std::to_string(i) + " is not finite";
    }
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is out of range";
    }
  }
  return {};
}

std::string NavBuildSettings::Validate() const {
  struct Check {
    const char* name;
    float value;
    float min;
    float max;
  };
  // The lower bounds keep cellSize and cellHeight usable as divisors. The upper ones keep the
  // conversions in Build inside int: the largest regionMinSize, 10000, squares to 100 million.
  const Check checks[] = {
      {"agentRadius", agentRadius, 0.0f, 100.0f},
      {"agentHeight", agentHeight, 0.01f, 100.0f},
      {"agentMaxClimb", agentMaxClimb, 0.0f, 100.0f},
      {"agentMaxSlope", agentMaxSlope, 0.0f, 89.9f},
      // Finer than 1 cm would need billions of cells for any real map.
      {"cellSize", cellSize, 0.01f, 10.0f},
      {"cellHeight", cellHeight, 0.01f, 10.0f},
      {"regionMinSize", regionMinSize, 0.0f, 10000.0f},
      {"regionMergeSize", regionMergeSize, 0.0f, 10000.0f},
      {"edgeMaxLength", edgeMaxLength, 0.0f, 10000.0f},
      {"edgeMaxError", edgeMaxError, 0.0f, 100.0f},
      {"detailSampleDistance", detailSampleDistance, 0.0f, 10000.0f},
      {"detailSampleMaxError", detailSampleMaxError, 0.0f, 10000.0f},
  };
  for (const auto& c : checks) {
    // NaN compares false with both limits and would slip through the range test alone, so
    // finiteness is tested first.
    if (!std::isfinite(c.value) || c.value < c.min || c.value > c.max) {
      return std::string(c.name) + " = " + std::to_string(c.value) + " is outside [" + std::to_string(c.min) +
             ", " + std::to_string(c.max) + "]";
    }
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------
// Mesh state

struct NavMesh::Impl {
  // Must be set before Adopt, because laying blockers on the mesh uses agentMaxClimb.
  // RandomPointAround also sizes its probe from these values.
  NavBuildSettings settings;
  // Hash of the inputs the mesh was built from, not of the mesh data. LoadFile compares it with
  // the key it was asked for.
  uint64_t key = 0;
  double buildMs = 0.0;
  bool fromCache = false;

  // Declared before query so that it is destroyed after it; the query keeps a raw pointer to this
  // mesh.
  RcPtr<dtNavMesh> nav;
  RcPtr<dtNavMeshQuery> query;
  dtQueryFilter filter;

  // Query scratch, sized to the polygon count so no path is ever cut short by a buffer.
  std::vector<dtPolyRef> pathPolys;
  // Three floats per corner, with the two arrays after it holding one entry per corner.
  std::vector<float> straight;
  std::vector<unsigned char> straightFlags;
  std::vector<dtPolyRef> straightRefs;

  // Uniform sampling: the polygons' fan triangles with their running area.
  struct SampleTri {
    dtPolyRef ref;
    glm::vec3 a, b, c;
  };
  std::vector<SampleTri> sampleTris;
  // Runs parallel to sampleTris: entry i is the total area of triangles 0 to i. It never
  // decreases, which the binary search in RandomPoint needs.
  std::vector<float> cumulativeArea;
  // Connected component of each polygon through open polygons, so random points around a centre
  // stay reachable from it; recomputed lazily after a blocker changed.
  mutable std::vector<int> island;
  mutable std::vector<int> islandStack;
  mutable bool islandsDirty = true;

  // Blockers (kept across rebuilds) and, per polygon of the tile, how many closed ones cover it.
  struct Blocker {
    glm::vec3 min{0.0f}, max{0.0f};
    // Slots of removed blockers stay in the vector for reuse, because ids are positions in it and
    // erasing one would renumber the rest.
    bool live = false;
    bool closed = false;
    std::vector<int> polys;  // tile polygon indices under the box
  };
  std::vector<Blocker> blockers;
  // A count and not a flag, because boxes can overlap: a polygon under two closed blockers must
  // stay closed when one of them opens.
  std::vector<uint16_t> closedCount;
  // Rises when the mesh is cleared or adopted and when a blocker change may alter which polygons
  // are closed, so a change in value tells that earlier query results may be stale.
  uint32_t version = 1;
  // Locates every polygon, closed ones too (IsClosedAt).
  dtQueryFilter anyFilter;
  // IsClosedAt's nearest polygons by point. Blockers only flip the closed flag, which anyFilter
  // ignores, so an answer holds until the mesh data changes (Adopt empties the table). Callers
  // ask about the same few dozen points (doorways) many times a frame; an open-addressed table
  // keeps them at a few compares, with no allocation.
  struct NearestEntry {
    glm::vec3 point{0.0f};
    float radius = -1.0f;  // no query has this radius: an empty slot
    dtPolyRef ref = 0;
  };
  mutable std::array<NearestEntry, 1024> nearestCache{};

  // Nearest polygon to p, open or closed, or 0 when none is in range. The answer comes from the
  // table when the same point and radius were asked before, else from Detour, and is then stored.
  dtPolyRef NearestAny(const glm::vec3& p, float radius) const {
    uint32_t h = 2166136261u;
    for (const float f : {p.x, p.y, p.z, radius}) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      // Whole 32-bit patterns are mixed in. 0.0 and -0.0 hash apart although they compare equal,
      // which costs at most a duplicate entry.
      h = (h ^ bits) * 16777619u;
    }
    // Up to eight slots from the home slot: the point's own, else the first free one, else the
    // home slot is taken over.
    const size_t home = (h ^ (h >> 16)) % nearestCache.size();
    // Stays on the home slot unless the probe finds a free one, so with eight occupied slots the
    // newest query evicts the home entry.
    NearestEntry* slot = &nearestCache[home];
    for (size_t probe = 0; probe < 8; ++probe) {
      NearestEntry& e = nearestCache[(home + probe) % nearestCache.size()];
      if (e.radius == radius && e.point == p) return e.ref;
      // Entries are overwritten but never removed one by one, so a free slot proves that the key
      // is not stored further along and the probe can stop.
      if (e.radius < 0.0f) {
        slot = &e;
        break;
      }
    }
    dtPolyRef ref = 0;
    glm::vec3 nearest(0.0f);
    const glm::vec3 extents(radius);
    // A miss is stored as ref 0 like any other answer, so repeated questions about a point off the
    // mesh are cheap too.
    if (dtStatusFailed(query->findNearestPoly(Ptr(p), Ptr(extents), &anyFilter, &ref, Ptr(nearest)))) ref = 0;
    *slot = {p, radius, ref};
    return ref;
  }

  // Only the const overload of getTile is public.
  const dtMeshTile* Tile() const {
    // The mesh is initialised from a single tile blob, so tile 0 holds everything. The result is
    // null before a mesh has been adopted.
    return nav ? static_cast<const dtNavMesh*>(nav.get())->getTile(0) : nullptr;
  }

  // A polygon reference packs a salt and a tile index along with the polygon index; only the last
  // is used for the table. Returns -1 for a closed polygon.
  int IslandOf(dtPolyRef ref) const {
    if (islandsDirty) ComputeIslands();
    const unsigned int index = nav->decodePolyIdPoly(ref);
    return index < island.size() ? island[index] : -1;
  }

  bool Locate(const glm::vec3& p, const glm::vec3& halfExtents, NavLocation& out) const {
    if (!query) return false;
    dtPolyRef ref = 0;
    glm::vec3 nearest(0.0f);
    // Detour reports success with a reference of 0 when the box holds no matching polygon, so both
    // must be tested. The filter skips closed polygons, so a point on one snaps to open ground
    // nearby if the box reaches any. On failure out is left untouched.
    if (dtStatusFailed(query->findNearestPoly(Ptr(p), Ptr(halfExtents), &filter, &ref, Ptr(nearest))) ||
        ref == 0) {
      return false;
    }
    out.position = nearest;
    out.polygon = ref;
    return true;
  }

  // Takes ownership of a Detour tile blob allocated with dtAlloc (frees it on failure).
  bool Adopt(unsigned char* data, int size, std::string* error) {
    // Everything that can fail is done on local objects, and the members are replaced only
    // afterwards, so a failure leaves the current mesh as it was.
    RcPtr<dtNavMesh> mesh(dtAllocNavMesh());
    if (!mesh) {
      dtFree(data);
      if (error) *error = "out of memory";
      return false;
    }
    // With DT_TILE_FREE_DATA the mesh owns the blob once init succeeds. Only this failure path
    // frees it by hand; the later ones let the mesh's destructor do it, and a second free there
    // would be a double free.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      if (error) *error = "Detour rejected the mesh data";
      return false;
    }
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.get())->getTile(0);
    if (!tile || !tile->header || tile->header->polyCount <= 0) {
      if (error) *error = "the mesh has no polygons";
      return false;
    }
    const int polyCount = tile->header->polyCount;
    // Detour's node indices are 16-bit; a bigger mesh only means very long searches may be partial.
    const int maxNodes = std::clamp(polyCount + 8, 64, 65535);
    // The node pool follows the polygon count within limits: 10 polygons get 64 nodes, 1000 get
    // 1008.
    RcPtr<dtNavMeshQuery> q(dtAllocNavMeshQuery());
    if (!q || dtStatusFailed(q->init(mesh.get(), maxNodes))) {
      if (error) *error = "could not set up the mesh query";
      return false;
    }
    // The steps below read the mesh through Tile(), so it has to be in place before the sampling
    // tables and blockers are handled.
    nav = std::move(mesh);
    query = std::move(q);
    filter.setIncludeFlags(kFlagWalk);
    filter.setExcludeFlags(kFlagClosed);
    anyFilter.setIncludeFlags(kFlagWalk);
    anyFilter.setExcludeFlags(0);
    pathPolys.assign(static_cast<size_t>(maxNodes), 0);
    // The two extra entries leave room for the start and end points on top of a full polygon
    // corridor.
    straight.assign(static_cast<size_t>(maxNodes + 2) * 3, 0.0f);
    straightFlags.assign(static_cast<size_t>(maxNodes + 2), 0);
    straightRefs.assign(static_cast<size_t>(maxNodes + 2), 0);
    BuildSamplingTables();
    // Must be zeroed before the blockers are applied, since Apply counts up from what it finds
    // here.
    closedCount.assign(static_cast<size_t>(polyCount), 0);
    island.assign(static_cast<size_t>(polyCount), -1);
    islandStack.clear();
    islandStack.reserve(static_cast<size_t>(polyCount));
    for (Blocker& b : blockers) {
      if (!b.live) continue;
      // The old polygon indices mean nothing in the new mesh, so each surviving blocker is matched
      // again by its box, and its closed state is then laid on the new polygons.
      CollectBlocked(b);
      if (b.closed) Apply(b, true);
    }
    islandsDirty = true;
    // Cached references belong to the previous mesh data.
    nearestCache.fill(NearestEntry{});
    ++version;
    return true;
  }

  // Height is given a margin of one climb on both sides, the same margin Build adds to cut
  // volumes. With a climb of 0.4, a box from y 0 to 2 accepts centres from -0.4 to 2.4. The
  // horizontal test has no margin.
  bool Inside(const Blocker& b, const glm::vec3& p) const {
    const float climb = settings.agentMaxClimb;
    return p.x >= b.min.x && p.x <= b.max.x && p.z >= b.min.z && p.z <= b.max.z && p.y >= b.min.y - climb &&
           p.y <= b.max.y + climb;
  }

  // The cut polygons whose centre lies in the blocker's box. Polygons of the plain surface never
  // close: a box that misses the cuts must not take a room's floor with it.
  void CollectBlocked(Blocker& b) {
    b.polys.clear();
    const dtMeshTile* tile = Tile();
    if (!tile || !tile->header) return;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Cut volumes get areas other than RC_WALKABLE_AREA at build time, so this test is what
      // tells a closable polygon from plain floor.
      if (poly.getType() != DT_POLYTYPE_GROUND || poly.getArea() == RC_WALKABLE_AREA) continue;
      glm::vec3 c(0.0f);
      for (int k = 0; k < poly.vertCount; ++k) {
        const float* v = &tile->verts[poly.verts[k] * 3];
        c += glm::vec3(v[0], v[1], v[2]);
      }
      // The plain average of the corners. Polygons are convex, so it lies inside them.
      c /= static_cast<float>(poly.vertCount);
      if (Inside(b, c)) b.polys.push_back(i);
    }
  }

  // Counts the blocker's polygons closed (or open again) and sets their flags.
  void Apply(const Blocker& b, bool close) {
    // Closing and opening must come in pairs over the same b.polys. If the list changed in
    // between, some counts would never return to zero, which is why MoveBlocker opens before it
    // collects again.
    if (!nav || b.polys.empty()) return;
    // The base is the tile's reference with polygon index 0, so OR-ing an index into it gives that
    // polygon's full reference.
    const dtPolyRef base = nav->getPolyRefBase(Tile());
    for (int i : b.polys) {
      uint16_t& n = closedCount[static_cast<size_t>(i)];
      if (close) {
        ++n;
      } else if (n > 0) {
        --n;
      }
      // The flags follow the count and not the request: opening one of two overlapping closed
      // blockers takes a polygon from 2 to 1, and it stays closed.
      nav->setPolyFlags(base | static_cast<dtPolyRef>(i), n > 0 ? (kFlagWalk | kFlagClosed) : kFlagWalk);
    }
    islandsDirty = true;
  }

  bool Closed(dtPolyRef ref) const {
    const unsigned int index = nav->decodePolyIdPoly(ref);
    return index < closedCount.size() && closedCount[index] > 0;
  }

  // The tables depend on the mesh alone and are built once per adopted mesh. Closed polygons stay
  // in them, and RandomPoint redraws when it hits one, so a door changing state costs nothing
  // here.
  void BuildSamplingTables() {
    const dtMeshTile* tile = Tile();
    const dtPolyRef base = nav->getPolyRefBase(tile);
    const int polyCount = tile->header->polyCount;
    sampleTris.clear();
    cumulativeArea.clear();
    float total = 0.0f;
    for (int i = 0; i < polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      auto vert = [&](int k) {
        const float* v = &tile->verts[poly.verts[k] * 3];
        return glm::vec3(v[0], v[1], v[2]);
      };
      // A convex polygon splits into a fan around its first corner: five corners give the
      // triangles 0-1-2, 0-2-3 and 0-3-4.
      for (int k = 2; k < poly.vertCount; ++k) {
        SampleTri t{base | static_cast<dtPolyRef>(i), vert(0), vert(k - 1), vert(k)};
        // Half the cross product in the xz plane, so points are spread evenly as seen from above
        // and a slope gets no extra weight for its steepness.
        const float area =
            0.5f * std::fabs((t.b.x - t.a.x) * (t.c.z - t.a.z) - (t.c.x - t.a.x) * (t.b.z - t.a.z));
        // A triangle without area could never be drawn fairly, so it gets no entry.
        if (area <= 0.0f) continue;
        total += area;
        sampleTris.push_back(t);
        cumulativeArea.push_back(total);
      }
    }
  }

  // Flood fill over links between open polygons; closed ones belong to no island (-1).
  void ComputeIslands() const {
    // Runs only when an island is asked for, so several blocker changes in a row cost a single
    // fill.
    islandsDirty = false;
    const dtMeshTile* tile = Tile();
    if (!tile || !tile->header) return;
    const int polyCount = tile->header->polyCount;
    std::fill(island.begin(), island.end(), -1);
    int next = 0;
    // Also rejects indices outside the table, which keeps the reads of island below in range.
    auto open = [this](unsigned int i) { return i < island.size() && closedCount[i] == 0; };
    for (int start = 0; start < polyCount; ++start) {
      if (island[static_cast<size_t>(start)] >= 0 || !open(static_cast<unsigned int>(start))) continue;
      island[static_cast<size_t>(start)] = next;
      islandStack.push_back(start);
      while (!islandStack.empty()) {
        const int p = islandStack.back();
        islandStack.pop_back();
        for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          const unsigned int n = nav->decodePolyIdPoly(tile->links[l].ref);
          if (open(n) && island[n] < 0) {
            // Marked before it is pushed, so each polygon enters the stack at most once and the
            // capacity reserved in Adopt is enough.
            island[n] = next;
            islandStack.push_back(static_cast<int>(n));
          }
        }
      }
      ++next;
    }
  }

  // Height of the detail mesh under p, which follows the ground more closely than the flat
  // polygon. Detour fails when p is not over the polygon, and the caller's fallback is used then.
  float SurfaceHeight(dtPolyRef ref, const glm::vec3& p, float fallback) const {
    float h = fallback;
    if (dtStatusFailed(query->getPolyHeight(ref, Ptr(p), &h))) return fallback;
    return h;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
// A moved-from mesh is left empty, never without state.
NavMesh::NavMesh(NavMesh&& other) noexcept : impl_(std::exchange(other.impl_, std::make_unique<Impl>())) {}
// The source gets a fresh Impl because accessors such as settings() and key users read impl_
// without a null check.
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
  if (this != &other) impl_ = std::exchange(other.impl_, std::make_unique<Impl>());
  return *this;
}

// Adopt sets nav and query together, so a query implies a mesh and callers need to test only this.
bool NavMesh::empty() const { return !impl_ || !impl_->query; }
void NavMesh::Clear() {
  // The mesh data goes; the scene's blockers and the version count stay.
  auto fresh = std::make_unique<Impl>();
  if (impl_) {
    fresh->blockers = std::move(impl_->blockers);
    // The indices refer to the mesh being dropped. The box and the closed state are kept, and the
    // next Adopt applies them again.
    for (Impl::Blocker& b : fresh->blockers) b.polys.clear();
    // The count continues instead of restarting, so a value seen before is not handed out again
    // for a different state. A successful Build raises it twice, here and in Adopt.
    fresh->version = impl_->version + 1;
  }
  impl_ = std::move(fresh);
}
int NavMesh::polygonCount() const {
  const dtMeshTile* tile = impl_ ? impl_->Tile() : nullptr;
  return tile && tile->header ? tile->header->polyCount : 0;
}
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
uint64_t NavMesh::key() const { return empty() ? 0 : impl_->key; }
double NavMesh::buildMilliseconds() const { return impl_->buildMs; }
bool NavMesh::loadedFromCache() const { return impl_->fromCache; }

// ---------------------------------------------------------------------------------------------------
// Build

bool NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& s) {
  // The old mesh goes first, so a failed build leaves an empty mesh and not the previous one.
  Clear();
  const auto started = std::chrono::steady_clock::now();
  if (std::string why = geometry.Validate(); !why.empty()) {
    Log::Error("navmesh: invalid geometry: " + why);
    return false;
  }
  if (std::string why = s.Validate(); !why.empty()) {
    Log::Error("navmesh: invalid settings: " + why);
    return false;
  }

  const auto* verts = Ptr(geometry.vertices.front());
  const int nverts = static_cast<int>(geometry.vertices.size());
  const int ntris = static_cast<int>(geometry.triangleCount());
  // Recast wants int indices. Validate has limited them to the vertex count, which fits an int, so
  // no value changes sign.
  std::vector<int> tris(geometry.indices.begin(), geometry.indices.end());

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // The agent's measures are rounded to the cautious side in whole voxels: height and radius up,
  // climb down. With cells of 0.25, a height of 1.8 becomes 8 voxels and a climb of 0.4 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region settings are side lengths in cells while Recast wants areas, so 8 becomes 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Below one cell the detail pass only adds cost; 0 turns it off.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent to stand on it.
  cfg.bmax[1] += s.agentHeight;
  // Worked out in double and checked before rcCalcGridSize converts to int, where a huge span
  // could overflow. The + 1 in the test leaves room for rounding the grid up.
  const double spanX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
  const double spanZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
  const double spanY = (static_cast<double>(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch;
  if (spanX + 1 > kMaxGridSide || spanZ + 1 > kMaxGridSide || (spanX + 1) * (spanZ + 1) > kMaxGridCells ||
      spanY > 65000) {
    Log::Error("navmesh: the geometry spans " + std::to_string(cfg.bmax[0] - cfg.bmin[0]) + " x " +
               std::to_string(cfg.bmax[2] - cfg.bmin[2]) + " x " + std::to_string(cfg.bmax[1] - cfg.bmin[1]) +
               " units, too large for cell size " + std::to_string(cfg.cs) + "; use a larger cell size");
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  LogContext ctx;
  auto fail = [](const char* step) {
    Log::Error(std::string("navmesh: build failed at ") + step);
    return false;
  };

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return fail("heightfield");
  }
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  // The flags can only take walkability away: a triangle flagged walkable must still have passed
  // the slope test above.
  if (!geometry.walkable.empty()) {
    for (int i = 0; i < ntris; ++i) {
      if (geometry.walkable[static_cast<size_t>(i)] == 0) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    }
  }
  // Triangles with a null area are rasterized as well, so walls and blocked surfaces still take up
  // space and limit the headroom below them.
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    return fail("rasterization");
  }
  // This filter can make spans walkable again, so it has to run before the ledge filter, whose
  // results it would otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return fail("compact heightfield");
  }
  // The later steps work on the compact form only, so the large voxel grid is released before they
  // allocate.
  solid.reset();
  // Shrinks the walkable area by the agent's radius, so a path on the finished mesh is valid for
  // the agent's centre and needs no further clearance from walls.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
  // Cut volumes become areas of their own, which regions and polygons never cross.
  for (size_t i = 0; i < geometry.cutVolumes.size(); ++i) {
    const NavGeometry::Box& b = geometry.cutVolumes[i];
    const glm::vec3 lo = b.min - glm::vec3(0.0f, s.agentMaxClimb, 0.0f);
    const glm::vec3 hi = b.max + glm::vec3(0.0f, s.agentMaxClimb, 0.0f);
    // Areas are handed out in turn and wrap: with 62 cut areas, volumes 0 to 61 get 1 to 62 and
    // volume 62 gets 1 again. Cells that are already unwalkable keep their null area, so a volume
    // never adds ground.
    rcMarkBoxArea(&ctx, Ptr(lo), Ptr(hi), static_cast<unsigned char>(1 + i % kCutAreas), *chf);
  }
  // Watershed regions give the best-shaped polygons for a one-time build.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  // The 0 is the border size: a single tile has no neighbours to overlap with.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    return fail("contours");
  }
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return fail("detail mesh");
  }
  if (pmesh->npolys == 0) {
    Log::Error("navmesh: nothing in the geometry is walkable for this agent");
    return false;
  }
  // Detour refuses this many vertices too, but only with a bare failure; testing here gives a
  // message that says what to change.
  if (pmesh->nverts >= 0xffff) {
    Log::Error("navmesh: " + std::to_string(pmesh->nverts) +
               " vertices exceed one tile's limit; use a larger cell size or smaller geometry");
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast leaves the flags at zero, and a polygon with no flags passes neither query filter.
    pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? kFlagWalk : 0;
  }

  // Zeroed parameters also mean that no off-mesh connections are passed.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // The polygon mesh stores its vertices as whole cells from bmin, so Detour needs this origin and
  // the two cell sizes to turn them back into world positions.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  // Detour allocates the blob with its own allocator, and Adopt takes it over whether it succeeds
  // or fails.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("Detour data");

  std::string error;
  impl_->settings = s;  // blockers are laid on the mesh with its climb
  if (!impl_->Adopt(data, dataSize, &error)) {
    Log::Error("navmesh: " + error);
    Clear();
    return false;
  }
  impl_->key = CacheKey(geometry, s);
  impl_->buildMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::Info("navmesh: built " + std::to_string(polygonCount()) + " polygons from " + std::to_string(ntris) +
            " triangles in " + Ms(impl_->buildMs));
  return true;
}

uint64_t NavMesh::CacheKey(const NavGeometry& geometry, const NavBuildSettings& settings) {
  uint64_t h = Fnv1a(&kFormatVersion, sizeof(kFormatVersion));
  const auto s = SettingsArray(settings);
  h = Fnv1a(s.data(), sizeof(float) * s.size(), h);
  // Hashing the counts marks where one array ends and the next begins, so different splits of the
  // same bytes do not look alike. They are widened to 64 bits to have a fixed size.
  const uint64_t counts[2] = {geometry.vertices.size(), geometry.indices.size()};
  h = Fnv1a(counts, sizeof(counts), h);
  if (!geometry.vertices.empty())
    h = Fnv1a(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3), h);
  if (!geometry.indices.empty())
    h = Fnv1a(geometry.indices.data(), geometry.indices.size() * sizeof(uint32_t), h);
  const uint64_t cuts = geometry.cutVolumes.size();
  h = Fnv1a(&cuts, sizeof(cuts), h);
  if (!geometry.cutVolumes.empty())
    h = Fnv1a(geometry.cutVolumes.data(), geometry.cutVolumes.size() * sizeof(NavGeometry::Box), h);
  // No flags means all walkable: hash the same as explicit ones.
  for (size_t i = 0; i < geometry.triangleCount(); ++i) {
    // Nonzero flags are reduced to 1, so the key depends on what a flag means and not on its exact
    // byte.
    const uint8_t w =
        geometry.walkable.empty() ? 1 : (i < geometry.walkable.size() && geometry.walkable[i] ? 1 : 0);
    h = Fnv1a(&w, 1, h);
  }
  return h;
}

// The key is part of the name, so changed geometry or settings simply lead to another file.
std::string NavMesh::CachePath(const std::string& cacheDir, uint64_t key) {
  return (std::filesystem::path(cacheDir) / ("navmesh-" + Hex(key) + ".bin")).string();
}

// ---------------------------------------------------------------------------------------------------
// Serialization and cache

std::vector<uint8_t> NavMesh::Serialize() const {
  std::vector<uint8_t> out;
  const dtMeshTile* tile = impl_ ? impl_->Tile() : nullptr;
  if (!tile || !tile->data || tile->dataSize <= 0) return out;
  const auto dataSize = static_cast<uint32_t>(tile->dataSize);
  // The header comes to 80 bytes: the checksum sits at offset 72 and the tile data begins at 80.
  out.resize(kHeaderBytes + dataSize);
  uint8_t* p = out.data();
  auto put = [&p](const void* v, size_t n) {
    std::memcpy(p, v, n);
    p += n;
  };
  const uint32_t reserved = 0;
  const auto settings = SettingsArray(impl_->settings);
  put(&kFileMagic, 4);
  put(&kFormatVersion, 4);
  put(&impl_->key, 8);
  put(settings.data(), settings.size() * 4);
  put(&dataSize, 4);
  put(&reserved, 4);
  // The slot is skipped for now and filled in at the end, once the bytes around it are final.
  uint8_t* checksumAt = p;
  p += 8;
  put(tile->data, dataSize);
  // The checksum covers everything but itself.
  uint64_t checksum = Fnv1a(out.data(), static_cast<size_t>(checksumAt - out.data()));
  checksum = Fnv1a(checksumAt + 8, dataSize, checksum);
  std::memcpy(checksumAt, &checksum, 8);
  return out;
}

bool NavMesh::Deserialize(const uint8_t* data, size_t size, std::string* error) {
  Clear();
  // Clears again because settings may already have been stored by the time a later step fails;
  // each rejection leaves an empty mesh.
  auto reject = [&](const std::string& why) {
    if (error) *error = why;
    Clear();
    return false;
  };
  if (!data || size < kHeaderBytes) return reject("truncated header");
  const uint8_t* p = data;
  // Has no bounds check of its own: the size test above covers all the header reads.
  auto get = [&p](void* v, size_t n) {
    std::memcpy(v, p, n);
    p += n;
  };
  uint32_t magic = 0, version = 0, dataSize = 0, reserved = 0;
  uint64_t key = 0, checksum = 0;
  std::array<float, 12> settings{};
  get(&magic, 4);
  get(&version, 4);
  get(&key, 8);
  get(settings.data(), settings.size() * 4);
  get(&dataSize, 4);
  get(&reserved, 4);
  const uint8_t* checksumAt = p;
  get(&checksum, 8);
  // Magic and version come before the size and checksum tests, since another version may lay out
  // the rest differently and the reason given should say so.
  if (magic != kFileMagic) return reject("not a navmesh file");
  if (version != kFormatVersion) return reject("format version " + std::to_string(version));
  // The subtraction cannot wrap, because the size was found to be at least kHeaderBytes.
  if (size - kHeaderBytes != dataSize) return reject("size mismatch");
  // Repeats the two passes of Serialize, the header up to the checksum and then the data, skipping
  // the checksum itself.
  uint64_t expected = Fnv1a(data, static_cast<size_t>(checksumAt - data));
  expected = Fnv1a(p, dataSize, expected);
  if (expected != checksum) return reject("checksum mismatch");
  const NavBuildSettings parsed = SettingsFromArray(settings);
  if (!parsed.Validate().empty()) return reject("bad settings");
  // Adopt takes the size as an int.
  if (dataSize == 0 || dataSize > static_cast<uint32_t>(INT32_MAX)) return reject("bad data size");
  if (std::string why = ValidateTile(p, dataSize); !why.empty()) return reject(why);

  // Detour keeps and later frees the blob, which must come from its own allocator (and be aligned).
  auto* blob = static_cast<unsigned char*>(dtAlloc(dataSize, DT_ALLOC_PERM));
  if (!blob) return reject("out of memory");
  std::memcpy(blob, p, dataSize);
  std::string why;
  impl_->settings = parsed;
  // Adopt has already freed the blob when it fails, so nothing is released here.
  if (!impl_->Adopt(blob, static_cast<int>(dataSize), &why)) return reject(why);
  impl_->key = key;
  return true;
}

NavMesh::FileStatus NavMesh::LoadFile(const std::string& path, uint64_t key, std::string* why) {
  const auto started = std::chrono::steady_clock::now();
  std::string text, reason;
  const ReadStatus read = ReadRegularFile(path, kMaxCacheFileBytes, "navmesh cache", text, reason);
  // An absent file is the normal first run and is reported apart from Unusable, so LoadOrBuild
  // rebuilds without a warning.
  if (read == ReadStatus::Missing) return FileStatus::Missing;
  if (read == ReadStatus::Ok &&
      Deserialize(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &reason)) {
    // A file can be intact and still belong to other inputs, for example after being copied under
    // another name. The mesh has been adopted by then, so it must be cleared again.
    if (impl_->key == key) {
      impl_->fromCache = true;
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      Log::Info("navmesh: loaded " + std::to_string(polygonCount()) + " polygons from " + path + " in " +
                Ms(ms));
      return FileStatus::Loaded;
    }
    reason = "it holds another mesh";
    Clear();
  }
  if (why) *why = reason;
  return FileStatus::Unusable;
}

bool NavMesh::LoadOrBuild(const NavGeometry& geometry, const NavBuildSettings& settings,
                          const std::string& cacheDir) {
  namespace fs = std::filesystem;
  // An empty directory name turns the cache off.
  if (cacheDir.empty()) return Build(geometry, settings);
  // Bad input is sent straight to Build, which fails with the reason, so no key or file is made
  // for it.
  if (!geometry.Validate().empty() || !settings.Validate().empty())
    return Build(geometry, settings);  // logs why

  const uint64_t key = CacheKey(geometry, settings);
  const std::string path = CachePath(cacheDir, key);
  std::error_code ec;
  std::string why;
  const FileStatus status = LoadFile(path, key, &why);
  if (status == FileStatus::Loaded) return true;
  if (status == FileStatus::Unusable)
    Log::Warning("navmesh: cache file " + path + " is unusable (" + why + "); rebuilding");

  if (!Build(geometry, settings)) return false;

  const std::vector<uint8_t> bytes = Serialize();
  // The error code is not read, because if the directory is not there the write below fails and
  // reports it.
  fs::create_directories(cacheDir, ec);
  std::string error;
  // A failed write costs only a rebuild next time; the mesh in memory is complete, so the call
  // still succeeds.
  if (!ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
    Log::Warning("navmesh: could not write cache file " + path + " (" + error + ")");
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool NavMesh::Locate(const glm::vec3& p, NavLocation& out, float searchRadius) const {
  // Written as a negated comparison so that NaN is refused along with zero and negative radii.
  if (empty() || !(searchRadius > 0.0f)) return false;
  return impl_->Locate(p, glm::vec3(searchRadius), out);
}

bool NavMesh::ClosestPoint(const glm::vec3& p, glm::vec3& out, float searchRadius) const {
  NavLocation loc;
  if (!Locate(p, loc, searchRadius)) return false;
  out = loc.position;
  return true;
}

bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
  // A partial path counts as a failure here, yet corners still holds the way to the nearest point
  // reached. Callers who want to use it should call QueryPath.
  return QueryPath(from, to, corners) == NavPathStatus::Complete;
}

NavPathStatus NavMesh::QueryPath(const glm::vec3& from, const glm::vec3& to,
                                 std::vector<glm::vec3>& corners) const {
  NavLocation start;
  if (!Locate(from, start)) {
    corners.clear();
    return NavPathStatus::NoPath;
  }
  return QueryPath(start, to, corners);
}

NavPathStatus NavMesh::QueryPath(const NavLocation& from, const glm::vec3& to,
                                 std::vector<glm::vec3>& corners) const {
  corners.clear();
  // The location may have been kept from an earlier call, so its polygon reference is checked
  // against the current mesh before Detour uses it.
  if (empty() || !from.valid() || !impl_->nav->isValidPolyRef(from.polygon)) return NavPathStatus::NoPath;
  // The constness of a unique_ptr does not reach what it points to, so this const method can write
  // the shared scratch buffers. Queries on one mesh must therefore not overlap.
  Impl& m = *impl_;
  NavLocation end;
  if (!Locate(to, end)) return NavPathStatus::NoPath;

  int npolys = 0;
  const dtStatus status =
      m.query->findPath(from.polygon, end.polygon, Ptr(from.position), Ptr(end.position), &m.filter,
                        m.pathPolys.data(), &npolys, static_cast<int>(m.pathPolys.size()));
  if (dtStatusFailed(status) || npolys == 0) return NavPathStatus::NoPath;
  // When the goal cannot be reached, Detour returns the corridor to the polygon nearest to it and
  // still reports success, so the last polygon is what tells the two cases apart.
  const bool partial = m.pathPolys[static_cast<size_t>(npolys - 1)] != end.polygon;
  glm::vec3 endPos = end.position;
  if (partial) {
    // The corridor stops short of the goal, so the end point is pulled onto its last polygon; the
    // straight path must end inside the corridor.
    m.query->closestPointOnPoly(m.pathPolys[static_cast<size_t>(npolys - 1)], Ptr(end.position), Ptr(endPos),
                                nullptr);
  }
  int ncorners = 0;
  const int maxCorners = static_cast<int>(m.straightFlags.size());
  // Pulls the corridor of polygons tight into the corner points where the path turns, including
  // both ends.
  if (dtStatusFailed(m.query->findStraightPath(Ptr(from.position), Ptr(endPos), m.pathPolys.data(), npolys,
                                               m.straight.data(), m.straightFlags.data(),
                                               m.straightRefs.data(), &ncorners, maxCorners, 0)) ||
      ncorners == 0) {
    return NavPathStatus::NoPath;
  }
  for (int i = 0; i < ncorners; ++i) {
    const float* c = &m.straight[static_cast<size_t>(i) * 3];
    corners.emplace_back(c[0], c[1], c[2]);
  }
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

NavLocation NavMesh::MoveAlongSurface(const NavLocation& from, const glm::vec3& target) const {
  if (empty() || !from.valid() || !impl_->nav->isValidPolyRef(from.polygon)) return from;
  // A frame's step crosses a handful of polygons at most.
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  NavLocation out = from;
  // Moves towards the target within the mesh and slides along borders and closed polygons instead
  // of crossing them.
  if (dtStatusFailed(impl_->query->moveAlongSurface(from.polygon, Ptr(from.position), Ptr(target),
                                                    &impl_->filter, Ptr(out.position), visited, &nvisited,
                                                    kMaxVisited)) ||
      nvisited == 0) {
    return from;
  }
  // The visited list ends with the polygon that holds the new position, so the result can be
  // passed straight into the next call without a new search.
  out.polygon = visited[nvisited - 1];
  // Detour moves in the horizontal plane and does not put the result on the surface, so the height
  // is looked up afterwards.
  out.position.y = impl_->SurfaceHeight(out.polygon, out.position, out.position.y);
  return out;
}

bool NavMesh::RandomPoint(Random& random, glm::vec3& out) const {
  if (empty() || impl_->cumulativeArea.empty()) return false;
  const Impl& m = *impl_;
  // Closed places are drawn again; a few draws find open ground unless nearly all of it is closed.
  constexpr int kDraws = 16;
  const Impl::SampleTri* pick = nullptr;
  // Draws again only while the last pick is closed; the first open one ends the loop.
  for (int i = 0; i < kDraws && (!pick || m.Closed(pick->ref)); ++i) {
    const float u = random.Value() * m.cumulativeArea.back();
    // Picks a triangle in proportion to its area: with running totals 2, 5 and 10, a draw of 3.1
    // lands on the second triangle, which owns 3 of the 10 units.
    auto it = std::lower_bound(m.cumulativeArea.begin(), m.cumulativeArea.end(), u);
    if (it == m.cumulativeArea.end()) --it;
    pick = &m.sampleTris[static_cast<size_t>(it - m.cumulativeArea.begin())];
  }
  // Still closed after the last draw, so the call fails and out stays as it was.
  if (m.Closed(pick->ref)) return false;
  const auto& t = *pick;
  // Uniform point in a triangle (square-root warp of two uniforms).
  const float r1 = std::sqrt(random.Value());
  const float r2 = random.Value();
  // The three weights add up to 1, so the point lies inside the triangle: r1 = r2 = 0.5 gives 0.5,
  // 0.25 and 0.25.
  glm::vec3 p = (1.0f - r1) * t.a + r1 * (1.0f - r2) * t.b + r1 * r2 * t.c;
  p.y = m.SurfaceHeight(t.ref, p, p.y);
  out = p;
  return true;
}

bool NavMesh::RandomPointAround(const glm::vec3& center, float radius, Random& random, glm::vec3& out) const {
  NavLocation origin;
  if (!Locate(center, origin)) return false;
  // A zero, negative, NaN or infinite radius has no disc to sample, so the snapped centre itself
  // is returned.
  if (!(radius > 0.0f) || !std::isfinite(radius)) {
    out = origin.position;
    return true;
  }
  const Impl& m = *impl_;
  const int originIsland = m.IslandOf(origin.polygon);
  // Rejection sampling keeps the result uniform; the attempts bound the cost where the mesh covers
  // little of the disc.
  constexpr int kAttempts = 24;
  // Narrow sideways, so that a candidate off the mesh is not pulled onto it from afar, but tall
  // enough to find the surface when the ground rises or falls within the radius.
  const glm::vec3 probeExtents(0.5f * m.settings.cellSize, m.settings.agentHeight,
                               0.5f * m.settings.cellSize);
  glm::vec3 q = origin.position;
  for (int i = 0; i < kAttempts; ++i) {
    // The square root spreads points evenly over the disc: a quarter of the area lies within half
    // the radius, and sqrt(0.25) is 0.5.
    const float r = radius * std::sqrt(random.Value());
    const float a = random.Range(0.0f, 6.2831853f);
    q = origin.position + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
    NavLocation hit;
    if (!m.Locate(q, probeExtents, hit)) continue;
    const float dx = hit.position.x - q.x;
    const float dz = hit.position.z - q.z;
    // The limit is a squared distance, so a horizontal shift of more than 0.001 units means the
    // point was snapped to an edge.
    if (dx * dx + dz * dz > 1e-6f) continue;  // q is off the mesh
    // Rejects ground that is near but cut off, such as a room behind a closed blocker.
    if (m.IslandOf(hit.polygon) != originIsland) continue;
    out = hit.position;
    return true;
  }
  // No candidate fitted, so the point walks from the centre towards the last one drawn and stops
  // where the mesh does. The result is still reachable from the centre.
  out = MoveAlongSurface(origin, q).position;
  return true;
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit& hit) const {
  hit = NavRaycastHit{};
  NavLocation start;
  if (!Locate(from, start)) {  // an off-mesh start is blocked at once
    hit.position = from;
    return true;
  }
  Impl& m = *impl_;
  float t = 0.0f;
  int npolys = 0;
  glm::vec3 normal(0.0f);
  if (dtStatusFailed(m.query->raycast(start.polygon, Ptr(start.position), Ptr(to), &m.filter, &t, Ptr(normal),
                                      m.pathPolys.data(), &npolys, static_cast<int>(m.pathPolys.size())))) {
    // A failed query is reported as blocked at the start, so callers do not mistake it for a clear
    // line.
    hit.position = start.position;
    return true;
  }
  // Detour gives the hit as a fraction of the way and a huge value when the end is reached. On a
  // segment 8 units long, t = 0.25 is a hit after 2 units.
  const bool blocked = t <= 1.0f;
  const float f = blocked ? t : 1.0f;
  glm::vec3 p = start.position + (to - start.position) * f;
  if (npolys > 0) p.y = m.SurfaceHeight(m.pathPolys[static_cast<size_t>(npolys - 1)], p, p.y);
  hit.position = p;
  hit.normal = blocked ? normal : glm::vec3(0.0f);
  // Measured in the xz plane only, as the ray itself is cast; height differences do not count.
  hit.distance = glm::length(glm::vec2(p.x - start.position.x, p.z - start.position.z));
  return blocked;
}

void NavMesh::CollectTriangles(std::vector<glm::vec3>& open, std::vector<glm::vec3>* closed) const {
  open.clear();
  if (closed) closed->clear();
  const dtMeshTile* tile = impl_ ? impl_->Tile() : nullptr;
  if (!tile || !tile->header) return;
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& poly = tile->polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    const bool isClosed = impl_->closedCount[static_cast<size_t>(i)] > 0;
    // Without a list for them, closed polygons are left out instead of being mixed into the open
    // ones.
    if (isClosed && !closed) continue;
    std::vector<glm::vec3>& out = isClosed ? *closed : open;
    const dtPolyDetail& pd = tile->detailMeshes[i];
    for (int j = 0; j < pd.triCount; ++j) {
      const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
      for (int k = 0; k < 3; ++k) {
        // Small indices are the polygon's own corners, the rest point into its extra detail
        // vertices, counted from vertBase.
        const float* v = t[k] < poly.vertCount
                             ? &tile->verts[poly.verts[t[k]] * 3]
                             : &tile->detailVerts[(pd.vertBase + (t[k] - poly.vertCount)) * 3];
        out.emplace_back(v[0], v[1], v[2]);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Blockers

NavMesh::BlockerId NavMesh::AddBlocker(const glm::vec3& min, const glm::vec3& max) {
  Impl& m = *impl_;
  // The first free slot is reused, so the id of a removed blocker can be given out again and
  // should not be kept after removal.
  size_t slot = 0;
  while (slot < m.blockers.size() && m.blockers[slot].live) ++slot;
  if (slot == m.blockers.size()) m.blockers.emplace_back();
  Impl::Blocker& b = m.blockers[slot];
  b.min = glm::min(min, max);
  b.max = glm::max(min, max);
  b.live = true;
  // A new blocker starts open and changes no polygon, so the version stays the same here.
  b.closed = false;
  // Finds nothing while the mesh is empty; Adopt collects again for each live blocker when one
  // arrives.
  m.CollectBlocked(b);
  // Ids start at 1, which leaves 0 free to mean no blocker.
  return static_cast<BlockerId>(slot + 1);
}

namespace {
template <typename Blockers>
auto* FindBlocker(Blockers& blockers, NavMesh::BlockerId id) {
  // An id of 0 wraps to a huge slot number here, which the test for 0 in the next line catches
  // before it is used.
  const size_t slot = static_cast<size_t>(id) - 1;
  return id != 0 && slot < blockers.size() && blockers[slot].live ? &blockers[slot] : nullptr;
}
}  // namespace

void NavMesh::MoveBlocker(BlockerId id, const glm::vec3& min, const glm::vec3& max) {
  Impl& m = *impl_;
  Impl::Blocker* b = FindBlocker(m.blockers, id);
  if (!b) return;
  const glm::vec3 lo = glm::min(min, max), hi = glm::max(min, max);
  // An unchanged box returns early, so callers may pass the position every frame without raising
  // the version or dirtying the islands.
  if (lo == b->min && hi == b->max) return;
  // Gives back the counts on the old polygons while b->polys still lists them; CollectBlocked
  // replaces that list.
  if (b->closed) m.Apply(*b, false);
  b->min = lo;
  b->max = hi;
  m.CollectBlocked(*b);
  if (b->closed) m.Apply(*b, true);
  ++m.version;
}

void NavMesh::SetBlockerClosed(BlockerId id, bool closed) {
  Impl& m = *impl_;
  Impl::Blocker* b = FindBlocker(m.blockers, id);
  // Repeating the same state must do nothing, or a polygon would be counted closed twice and need
  // two openings.
  if (!b || b->closed == closed) return;
  b->closed = closed;
  m.Apply(*b, closed);
  // A blocker over no polygons changes no query result. Its state is still kept and takes effect
  // if a later mesh has polygons under it.
  if (!b->polys.empty()) ++m.version;
}

void NavMesh::RemoveBlocker(BlockerId id) {
  Impl& m = *impl_;
  Impl::Blocker* b = FindBlocker(m.blockers, id);
  if (!b) return;
  // Opened while it is still live, because SetBlockerClosed looks the id up again and ignores dead
  // slots.
  SetBlockerClosed(id, false);
  b->live = false;
  b->polys.clear();
}

bool NavMesh::blockerClosed(BlockerId id) const {
  const Impl::Blocker* b = FindBlocker(impl_->blockers, id);
  return b && b->closed;
}

int NavMesh::blockerPolygonCount(BlockerId id) const {
  const Impl::Blocker* b = FindBlocker(impl_->blockers, id);
  // Zero for a live blocker means that its box holds no cut polygon centre, so closing it has no
  // effect on the present mesh.
  return b ? static_cast<int>(b->polys.size()) : 0;
}

bool NavMesh::IsClosedAt(const glm::vec3& p, float searchRadius) const {
  if (empty() || !(searchRadius > 0.0f)) return false;
  const Impl& m = *impl_;
  // Searches open and closed polygons alike. Locate would skip the closed one and answer with open
  // ground beside it.
  const dtPolyRef ref = m.NearestAny(p, searchRadius);
  return ref != 0 && m.Closed(ref);
}

uint32_t NavMesh::stateVersion() const { return impl_->version; }

}  // namespace engine
