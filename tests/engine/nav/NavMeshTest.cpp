// Navmesh build, path, point and ray queries, serialization and the build cache on tiny worlds.
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include <sys/stat.h>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/engine/nav/NavTestWorld.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::NavPathStatus;
using navtest::Horizontal;
using navtest::WallWorld;

// Each test gets its own world and a mesh built from it with default settings. The ASSERT in SetUp
// is fatal, so gtest skips the test body if the build fails and no test queries an unbuilt mesh.
class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mesh.Build(world.geometry)); }
  WallWorld world;
  NavMesh mesh;
};

// Collects warnings and errors logged while alive.
class LogCapture {
 public:
  // The listener captures this, so a LogCapture must stay at one address while registered. `lines`
  // is declared before `id_` and is therefore constructed first, ready for any line logged from
  // the moment AddListener runs.
  LogCapture()
      : id_(engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
          // Info lines are dropped so that tests can demand an exact number of warnings.
          // emplace_back makes an owned string, because a string_view is only a view of the
          // logger's text.
          if (level != engine::LogLevel::Info) lines.emplace_back(line);
        })) {}
  // Unregistering in the destructor body comes before the members are destroyed, so no callback
  // can append to a dead vector.
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

TEST_F(NavMeshTest, PathGoesAroundTheWallThroughTheGap) {
  const glm::vec3 from(-5.0f, 0.0f, -5.0f), to(-5.0f, 0.0f, 5.0f - 2.0f);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(mesh.FindPath(from, to, corners));
  // A straight path has two corners, its start and its end; a detour needs at least one turn
  // between them.
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(Horizontal(corners.front(), from), 0.01f);
  EXPECT_LT(Horizontal(corners.back(), to), 0.01f);

  // The mesh keeps the agent's centre one radius away from walls, so clearances are measured
  // against the radius the mesh was built with, less 5 cm of slack.
  const float radius = mesh.settings().agentRadius;
  bool crossed = false;
  for (size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 a = corners[i - 1], b = corners[i];
    if ((a.z < 0.0f) != (b.z < 0.0f)) {
      // Linear interpolation to z = 0. For a.z = -5 and b.z = 3 the fraction is 5 / 8 = 0.625 of
      // the way from a.x to b.x. The sign test above means the two z values differ, so the divisor
      // is not zero.
      const float x = a.x + (b.x - a.x) * (0.0f - a.z) / (b.z - a.z);
      EXPECT_GE(x, WallWorld::kGapStartX + radius - 0.05f) << "crosses z = 0 through the wall at x = " << x;
      crossed = true;
    }
  }
  // Without this flag the loop would pass even if no edge had been checked against the gap.
  EXPECT_TRUE(crossed);
  for (const auto& c : corners) {
    for (const auto& w : world.AllWalls()) EXPECT_GE(navtest::DistanceToFootprint(c, w), radius - 0.05f);
  }
  // Around the wall end and back: far longer than the 8 m straight line.
  EXPECT_GT(navtest::PathLength(corners), 2.0f * (WallWorld::kGapStartX - from.x));
}

TEST_F(NavMeshTest, PathQueriesReuseTheCallersBufferWithoutAllocating) {
  std::vector<glm::vec3> corners;
  // The room is reserved before the counter starts, so a count above zero comes from the queries
  // and not from this test's own buffer.
  corners.reserve(64);
  const auto* storage = corners.data();
  navtest::AllocationCounter allocations;
  for (int i = 0; i < 20; ++i) {
    // x runs from -8 to 1.5 while the goal uses -x, from 8 to -1.5, so the twenty queries differ
    // in length and direction, and each has to get past the wall at z = 0.
    const float x = -8.0f + static_cast<float>(i) * 0.5f;
    ASSERT_TRUE(mesh.FindPath({x, 0, -6}, {-x, 0, 3}, corners));
  }
  EXPECT_EQ(allocations.count(), 0u);
  // The same data pointer shows that the caller's storage was filled in place, not swapped for
  // another buffer.
  EXPECT_EQ(corners.data(), storage);
}

TEST_F(NavMeshTest, UnreachableAndOffMeshDestinations) {
  std::vector<glm::vec3> corners;
  // Inside the closed room: the path ends at the nearest reachable point, outside the room.
  EXPECT_EQ(mesh.QueryPath({0, 0, -5}, world.roomCenter, corners), NavPathStatus::Partial);
  ASSERT_FALSE(corners.empty());
  // A Partial result still delivers corners. The FindPath call below, given the same two points,
  // must return false, so callers that accept a partial route need QueryPath and its status.
  EXPECT_FALSE(world.InsideRoom(corners.back()));
  EXPECT_LT(Horizontal(corners.back(), world.roomCenter), 3.5f);
  EXPECT_FALSE(mesh.FindPath({0, 0, -5}, world.roomCenter, corners));

  // Far from any walkable surface: no path, no corners.
  for (const glm::vec3 off : {glm::vec3(50, 0, 50), glm::vec3(0, 30, 0), glm::vec3(0, -20, 0)}) {
    // Three stale points go in first, so the empty check proves that a failed query clears the
    // buffer and does not just leave it untouched.
    corners.assign(3, glm::vec3(1.0f));
    EXPECT_EQ(mesh.QueryPath({0, 0, -5}, off, corners), NavPathStatus::NoPath);
    EXPECT_TRUE(corners.empty());
    // The ends are swapped to check that an off-mesh start fails just as an off-mesh goal does.
    EXPECT_EQ(mesh.QueryPath(off, {0, 0, -5}, corners), NavPathStatus::NoPath);
  }
  glm::vec3 p;
  EXPECT_FALSE(mesh.ClosestPoint({50, 0, 50}, p));
}

TEST_F(NavMeshTest, ClosestPointSnapsOutOfWallsOntoTheFloor) {
  glm::vec3 p;
  ASSERT_TRUE(mesh.ClosestPoint({0.0f, 1.0f, 0.0f}, p));  // inside the wall, above the floor
  EXPECT_NEAR(p.y, 0.0f, 0.15f);
  EXPECT_GE(navtest::DistanceToFootprint(p, world.wall), mesh.settings().agentRadius - 0.05f);
  // The upper bound matters too: the nearest mesh edge lies about one radius from the wall, so a
  // result much further away would be on the mesh but not the closest point.
  EXPECT_LT(navtest::DistanceToFootprint(p, world.wall), mesh.settings().agentRadius + 0.3f);
}

TEST_F(NavMeshTest, RandomPointsLieOnTheMeshAndCoverIt) {
  engine::Random random(7);
  // With equal halves each side expects about 200 of the 400 points, with a standard deviation of
  // 10. The limit of 120 therefore leaves wide room for chance but catches a sampler that favours
  // one side.
  int north = 0, south = 0;
  for (int i = 0; i < 400; ++i) {
    glm::vec3 p;
    ASSERT_TRUE(mesh.RandomPoint(random, p));
    glm::vec3 snapped;
    // A point already on the mesh must snap to itself, so a horizontal shift of more than a
    // millimetre would mean RandomPoint had left the surface.
    ASSERT_TRUE(mesh.ClosestPoint(p, snapped, 0.1f));
    EXPECT_LT(Horizontal(p, snapped), 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
    EXPECT_LE(std::abs(p.x), 10.0f);
    EXPECT_LE(std::abs(p.z), 10.0f);
    for (const auto& w : world.AllWalls()) {
      // The slack is one cell because Recast works on a grid of cellSize, which limits how exactly
      // the mesh border can follow the wall.
      EXPECT_GE(navtest::DistanceToFootprint(p, w), mesh.settings().agentRadius - mesh.settings().cellSize);
    }
    (p.z < 0.0f ? south : north)++;
  }
  // Both halves have about the same area.
  EXPECT_GT(south, 120);
  EXPECT_GT(north, 120);

  // The same seed gives the same points.
  engine::Random a(99), b(99);
  glm::vec3 pa, pb;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(mesh.RandomPoint(a, pa));
    ASSERT_TRUE(mesh.RandomPoint(b, pb));
    EXPECT_EQ(pa, pb);
  }
}

TEST_F(NavMeshTest, RandomPointsAroundStayInTheDiscAndReachable) {
  engine::Random random(3);
  // The disc around this centre overlaps the closed room, whose floor is mesh but not reachable.
  const glm::vec3 center(-6.0f, 0.0f, 3.0f);
  const float radius = 5.0f;
  std::vector<glm::vec3> corners;
  for (int i = 0; i < 200; ++i) {
    glm::vec3 p;
    ASSERT_TRUE(mesh.RandomPointAround(center, radius, random, p));
    EXPECT_LE(Horizontal(p, center), radius + 1e-3f);
    EXPECT_FALSE(world.InsideRoom(p)) << p.x << ", " << p.z;
    // Being outside the room is not enough. A Complete path from the centre proves that the point
    // can be walked to, even if the way there leaves the disc.
    EXPECT_EQ(mesh.QueryPath(center, p, corners), NavPathStatus::Complete);
  }
  glm::vec3 p;
  // With no mesh near the centre there is nothing to sample from, so the call fails and does not
  // return an arbitrary point.
  EXPECT_FALSE(mesh.RandomPointAround({50, 0, 50}, 3.0f, random, p));
}

TEST_F(NavMeshTest, RaycastStopsAtTheWall) {
  engine::NavRaycastHit hit;
  EXPECT_TRUE(mesh.Raycast({0, 0, -5}, {0, 0, 5}, hit));
  EXPECT_NEAR(hit.position.z, world.wall.min.z - mesh.settings().agentRadius, 0.25f);
  // The ray starts at z = -5 and stops one radius before the wall's near face, so its length is
  // (wall.min.z - radius) - (-5).
  EXPECT_NEAR(hit.distance, 5.0f + world.wall.min.z - mesh.settings().agentRadius, 0.25f);
  // The ray travels towards +z and the normal points back at its origin, hence a z close to -1.
  EXPECT_LT(hit.normal.z, -0.9f);

  // An unblocked ray returns false but still fills the hit: the position is the ray's end and the
  // distance its full length, 10 from z = -5 to z = 5.
  EXPECT_FALSE(mesh.Raycast({8, 0, -5}, {8, 0, 5}, hit));  // through the gap
  EXPECT_NEAR(hit.position.z, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
}

TEST(NavMeshBuild, RejectsBadInputWithoutCrashing) {
  struct Case {
    const char* name;
    NavGeometry geometry;
    engine::NavBuildSettings settings;
  };
  // One valid floor is the base. Most cases copy it and break a single thing, so a rejection can
  // be put down to that change.
  NavGeometry floor;
  floor.AddFloor({-5, -0.2f, -5}, {5, 0, 5});
  std::vector<Case> cases;
  cases.push_back({"empty", NavGeometry{}, {}});
  {
    NavGeometry g = floor;
    g.indices.push_back(0);
    cases.push_back({"index count not a multiple of 3", g, {}});
  }
  {
    NavGeometry g = floor;
    g.indices[4] = 1000;
    cases.push_back({"index out of range", g, {}});
  }
  {
    NavGeometry g = floor;
    g.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"NaN vertex", g, {}});
  }
  {
    NavGeometry g = floor;
    g.walkable.pop_back();
    cases.push_back({"walkable flags short", g, {}});
  }
  {
    NavGeometry g;
    g.AddWall({-5, 0, -5}, {5, 2, 5});
    cases.push_back({"nothing walkable", g, {}});
  }
  {
    NavGeometry g;
    g.AddFloor({-1e6f, -1, -1e6f}, {1e6f, 0, 1e6f});
    cases.push_back({"too large for the cell size", g, {}});
  }
  // NaN and infinity are listed because simple range checks miss them: NaN <= 0 is false, and
  // infinity is greater than zero.
  for (auto bad :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    engine::NavBuildSettings s;
    s.cellSize = bad;
    cases.push_back({"bad cell size", floor, s});
    // The reset restores a valid cell size, leaving the agent height as the only bad value in the
    // second case.
    s = {};
    s.agentHeight = bad;
    cases.push_back({"bad agent height", floor, s});
  }

  LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NavMesh mesh;
    // One capture serves the whole loop, so it is emptied for each case; otherwise an earlier
    // case's error would satisfy the check below.
    log.lines.clear();
    EXPECT_FALSE(mesh.Build(c.geometry, c.settings));
    EXPECT_FALSE(log.lines.empty()) << "no error logged";
    // A failed build must leave a mesh that can still be queried: each call below reports failure,
    // and Serialize returns no bytes.
    EXPECT_TRUE(mesh.empty());
    std::vector<glm::vec3> corners;
    glm::vec3 p;
    engine::Random random(1);
    EXPECT_FALSE(mesh.FindPath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_FALSE(mesh.ClosestPoint({0, 0, 0}, p));
    EXPECT_FALSE(mesh.RandomPoint(random, p));
    EXPECT_TRUE(mesh.Serialize().empty());
  }
}

TEST(NavMeshBuild, UserTrianglesFollowTheWindingRule) {
  // Two triangles of one square floor: wound up they are walkable, wound down they are not.
  const glm::vec3 a(-3, 0, -3), b(-3, 0, 3), c(3, 0, 3), d(3, 0, -3);
  NavGeometry up;
  up.AddTriangle(a, b, c);
  up.AddTriangle(a, c, d);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(up));
  glm::vec3 p;
  EXPECT_TRUE(mesh.ClosestPoint({0, 0, 0}, p));

  NavGeometry down;
  down.AddTriangle(a, c, b);
  down.AddTriangle(a, d, c);
  EXPECT_FALSE(mesh.Build(down));
}

// ---------------------------------------------------------------------------------------------------

class NavMeshCacheTest : public ::testing::Test {
 protected:
  // The test's name is part of the directory, so tests of this fixture do not share files, and
  // remove_all clears what an aborted run left behind. The directory is not created here; a test
  // that writes a file before any LoadOrBuild must create it first.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("hb-nav-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(fresh.Build(world.geometry));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Uses default settings, so it names the file that LoadOrBuild uses when given `{}`, not the one
  // for other settings.
  std::string CacheFile() const {
    return NavMesh::CachePath(dir.string(), NavMesh::CacheKey(world.geometry, engine::NavBuildSettings{}));
  }
  // A file that cannot be opened reads as an empty vector, so comparisons with expected bytes then
  // fail.
  static std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  WallWorld world;
  NavMesh fresh;
  std::filesystem::path dir;
};

TEST_F(NavMeshCacheTest, SerializeRoundTripAnswersLikeTheFreshBuild) {
  const std::vector<uint8_t> bytes = fresh.Serialize();
  ASSERT_FALSE(bytes.empty());
  NavMesh loaded;
  std::string error;
  ASSERT_TRUE(loaded.Deserialize(bytes.data(), bytes.size(), &error)) << error;
  // Serializing a loaded mesh gives back identical bytes, which lets the cache tests compare whole
  // meshes by their serialized form.
  EXPECT_EQ(loaded.Serialize(), bytes);
  EXPECT_EQ(loaded.polygonCount(), fresh.polygonCount());
  EXPECT_EQ(loaded.key(), fresh.key());
  EXPECT_EQ(loaded.settings().agentRadius, fresh.settings().agentRadius);

  std::vector<glm::vec3> a, b;
  ASSERT_TRUE(fresh.FindPath({-5, 0, -5}, {-5, 0, 3}, a));
  ASSERT_TRUE(loaded.FindPath({-5, 0, -5}, {-5, 0, 3}, b));
  EXPECT_EQ(a, b);
  engine::Random ra(5), rb(5);
  glm::vec3 pa, pb;
  ASSERT_TRUE(fresh.RandomPoint(ra, pa));
  ASSERT_TRUE(loaded.RandomPoint(rb, pb));
  EXPECT_EQ(pa, pb);
}

TEST_F(NavMeshCacheTest, EverySingleByteCorruptionIsRejected) {
  const std::vector<uint8_t> bytes = fresh.Serialize();
  NavMesh mesh;
  std::string error;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> bad = bytes;
    // XOR with a non-zero value changes the byte whatever it held, so no iteration passes the
    // original data by accident.
    bad[i] ^= 0x5A;
    ASSERT_FALSE(mesh.Deserialize(bad.data(), bad.size(), &error)) << "byte " << i;
    ASSERT_TRUE(mesh.empty());
  }
  // The first three sizes end inside the 80 bytes before the tile; the last two cut into the tile
  // itself.
  for (size_t size : {size_t{0}, size_t{3}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_FALSE(mesh.Deserialize(bytes.data(), size, &error)) << "truncated to " << size;
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(mesh.Deserialize(longer.data(), longer.size(), &error));
  EXPECT_FALSE(mesh.Deserialize(nullptr, 100, &error));
}

TEST_F(NavMeshCacheTest, LoadOrBuildWritesThenLoadsTheCache) {
  NavMesh first;
  ASSERT_TRUE(first.LoadOrBuild(world.geometry, {}, dir.string()));
  EXPECT_FALSE(first.loadedFromCache());
  ASSERT_TRUE(std::filesystem::exists(CacheFile()));
  // The file holds exactly the serialized bytes, with nothing added around them.
  EXPECT_EQ(ReadFile(CacheFile()), fresh.Serialize());

  NavMesh second;
  ASSERT_TRUE(second.LoadOrBuild(world.geometry, {}, dir.string()));
  EXPECT_TRUE(second.loadedFromCache());
  EXPECT_EQ(second.Serialize(), fresh.Serialize());

  // Other geometry or settings use another file.
  engine::NavBuildSettings wide;
  wide.agentRadius = 0.6f;
  EXPECT_NE(NavMesh::CacheKey(world.geometry, wide), NavMesh::CacheKey(world.geometry, {}));
  NavGeometry moved = world.geometry;
  // Moving one vertex by a centimetre must change the key, or a level edit would keep loading the
  // old mesh.
  moved.vertices[0].x += 0.01f;
  EXPECT_NE(NavMesh::CacheKey(moved, {}), NavMesh::CacheKey(world.geometry, {}));
  NavMesh third;
  ASSERT_TRUE(third.LoadOrBuild(world.geometry, wide, dir.string()));
  EXPECT_FALSE(third.loadedFromCache());
  EXPECT_TRUE(
      std::filesystem::exists(NavMesh::CachePath(dir.string(), NavMesh::CacheKey(world.geometry, wide))));
}

TEST_F(NavMeshCacheTest, DamagedCacheFileIsRebuiltWithAWarning) {
  NavMesh seed;
  ASSERT_TRUE(seed.LoadOrBuild(world.geometry, {}, dir.string()));
  const std::vector<uint8_t> good = ReadFile(CacheFile());
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() / 2] ^= 0xFF;
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3));
  // A valid file of another mesh under this key's name must not be taken either.
  NavGeometry other;
  // This file is intact, so its checksum gives no reason to refuse it; it has to be rejected
  // because it belongs to other geometry.
  other.AddFloor({-3, -0.2f, -3}, {3, 0, 3});
  NavMesh otherMesh;
  ASSERT_TRUE(otherMesh.Build(other));

  const std::vector<std::pair<const char*, std::vector<uint8_t>>> damage = {
      {"flipped byte", flipped},
      {"truncated", truncated},
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"another mesh", otherMesh.Serialize()},
  };
  for (const auto& [name, bytes] : damage) {
    SCOPED_TRACE(name);
    WriteFile(CacheFile(), bytes);
    LogCapture log;
    NavMesh mesh;
    ASSERT_TRUE(mesh.LoadOrBuild(world.geometry, {}, dir.string()));
    EXPECT_FALSE(mesh.loadedFromCache());
    EXPECT_EQ(mesh.Serialize(), fresh.Serialize());
    // Exactly one line: the damage is reported once, and the rebuild and rewrite add no warnings
    // of their own.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("rebuilding"), std::string::npos) << log.lines[0];
    // The rebuilt mesh replaced the damaged file.
    EXPECT_EQ(ReadFile(CacheFile()), good);
  }
}

// The cache's own header: 72 bytes, then the checksum (8), then Detour's tile.
constexpr size_t kChecksumAt = 72;
// The checksum's 8 bytes follow the 72 of the header, so the tile starts at 80. Both offsets must
// follow any change to the serialized layout, or Reseal and the patches below would hit the wrong
// bytes.
constexpr size_t kTileAt = 80;

// Rewrites the checksum so only the tile's own consistency is left to catch the lie.
void Reseal(std::vector<uint8_t>& bytes) {
  // 64-bit FNV-1a: XOR a byte in, then multiply, with unsigned overflow wrapping. It has to match
  // the serializer's own hash; the resealed original loading further down confirms that it does.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The checksum cannot cover itself, so its own bytes are skipped; header and tile are both
    // hashed.
    if (i >= kChecksumAt && i < kTileAt) continue;
    h ^= bytes[i];
    h *= 0x100000001b3ULL;
  }
  std::memcpy(bytes.data() + kChecksumAt, &h, 8);
}

TEST_F(NavMeshCacheTest, LyingTileCountsUnderAGoodChecksumAreRejected) {
  const std::vector<uint8_t> good = fresh.Serialize();
  dtMeshHeader header;
  std::memcpy(&header, good.data() + kTileAt, sizeof header);
  // Rounds up to a multiple of 4, as Detour does for each tile section: 5 becomes 8, and 8 stays
  // 8.
  auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
  // Detour lays the sections out one after another: header, vertices (three floats, 12 bytes
  // each), polygons, links, detail meshes, detail vertices, detail triangles (4 bytes each), then
  // the volume tree. Each offset builds on the counts of the sections before it.
  const size_t vertsAt = kTileAt + align(sizeof(dtMeshHeader));
  const size_t polysAt = vertsAt + align(12u * static_cast<size_t>(header.vertCount));
  const size_t linksAt = polysAt + align(sizeof(dtPoly) * static_cast<size_t>(header.polyCount));
  const size_t detailAt = linksAt + align(sizeof(dtLink) * static_cast<size_t>(header.maxLinkCount));
  const size_t bvAt = detailAt + align(sizeof(dtPolyDetail) * static_cast<size_t>(header.detailMeshCount)) +
                      align(12u * static_cast<size_t>(header.detailVertCount)) +
                      align(4u * static_cast<size_t>(header.detailTriCount));
  // One of the lies overwrites the first volume node, which exists only if the tile has a tree.
  ASSERT_GT(header.bvNodeCount, 0);
  // The returned lambda captures by copy because it runs after this call has ended and `offset`
  // and `value` are gone.
  auto headerField = [&](size_t offset, int value) {
    return [=](std::vector<uint8_t>& b) { std::memcpy(b.data() + kTileAt + offset, &value, sizeof value); };
  };
  // Patches the first polygon. The `+ 1` offsets used below hit the high byte of a 16-bit index on
  // a little-endian machine: 0xEE makes a vertex index of at least 60928, and 0x7E a neighbour of
  // at least 32256 while leaving clear the top bit that Detour uses for external links.
  auto polyByte = [&](size_t offset, uint8_t value) {
    return [=](std::vector<uint8_t>& b) { b[polysAt + offset] = value; };
  };
  const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> lies = {
      {"a polygon with 255 vertices", polyByte(offsetof(dtPoly, vertCount), 255)},
      {"a polygon naming a missing vertex", polyByte(offsetof(dtPoly, verts) + 1, 0xEE)},
      {"a polygon naming a missing neighbour", polyByte(offsetof(dtPoly, neis) + 1, 0x7E)},
      {"more vertices than the tile holds",
       headerField(offsetof(dtMeshHeader, vertCount), header.vertCount + 1000)},
      {"more polygons than the tile holds",
       headerField(offsetof(dtMeshHeader, polyCount), header.polyCount + 50)},
      {"no polygons", headerField(offsetof(dtMeshHeader, polyCount), 0)},
      {"no links", headerField(offsetof(dtMeshHeader, maxLinkCount), 0)},
      {"a negative count", headerField(offsetof(dtMeshHeader, detailTriCount), -4)},
      {"a huge count", headerField(offsetof(dtMeshHeader, bvNodeCount), 0x7fffffff)},
      {"a detail mesh past the detail data",
       [&](std::vector<uint8_t>& b) { b[detailAt + offsetof(dtPolyDetail, triCount)] = 0xFF; }},
      {"a volume node naming a missing polygon",
       [&](std::vector<uint8_t>& b) {
         // The value is not negative because Detour reads a negative one as an escape offset for
         // skipping a subtree, not as a polygon.
         const int index = 30000;
         std::memcpy(b.data() + bvAt + offsetof(dtBVNode, i), &index, sizeof index);
       }},
      {"bounds that are not numbers",
       [&](std::vector<uint8_t>& b) {
         const float nan = std::nanf("");
         std::memcpy(b.data() + kTileAt + offsetof(dtMeshHeader, bmin), &nan, sizeof nan);
       }},
  };
  for (const auto& [name, lie] : lies) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bad = good;
    lie(bad);
    // Must come after the lie; with a stale checksum the file would be refused before its counts
    // were looked at.
    Reseal(bad);
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.Deserialize(bad.data(), bad.size(), &error));
    EXPECT_TRUE(mesh.empty());
    EXPECT_FALSE(error.empty());
  }
  // The resealed original still loads, so the cases above fail for their lie alone.
  std::vector<uint8_t> same = good;
  Reseal(same);
  NavMesh mesh;
  EXPECT_TRUE(mesh.Deserialize(same.data(), same.size(), nullptr));

  // Through the cache file: rebuilt with one warning.
  std::vector<uint8_t> bad = good;
  bad[polysAt + offsetof(dtPoly, vertCount)] = 255;
  Reseal(bad);
  // Nothing has called LoadOrBuild in this test yet, so the directory does not exist and the write
  // below would fail.
  std::filesystem::create_directories(dir);
  WriteFile(CacheFile(), bad);
  LogCapture log;
  NavMesh rebuilt;
  ASSERT_TRUE(rebuilt.LoadOrBuild(world.geometry, {}, dir.string()));
  EXPECT_FALSE(rebuilt.loadedFromCache());
  ASSERT_EQ(log.lines.size(), 1u);
  // The warning must carry the reason found in the tile, not just say that the file was bad.
  EXPECT_NE(log.lines[0].find("255 vertices"), std::string::npos) << log.lines[0];
}

TEST_F(NavMeshCacheTest, AFifoAsTheCacheFileIsRebuiltWithoutBlocking) {
  std::filesystem::create_directories(dir);
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened the path would hang here.
  ASSERT_EQ(::mkfifo(CacheFile().c_str(), 0644), 0);
  LogCapture log;
  NavMesh mesh;
  ASSERT_TRUE(mesh.LoadOrBuild(world.geometry, {}, dir.string()));
  EXPECT_FALSE(mesh.loadedFromCache());
  // The rebuilt cache has to take the FIFO's place as an ordinary file, so the next start can load
  // it.
  EXPECT_TRUE(std::filesystem::is_regular_file(CacheFile()));
}

TEST_F(NavMeshCacheTest, UnwritableCacheDirectoryStillBuilds) {
  // A regular file where the directory should be.
  std::filesystem::create_directories(dir);
  // With a regular file as a path component, no cache file can be read or created beneath it. The
  // build must still succeed and only log the problem.
  const std::string blocker = (dir / "file").string();
  WriteFile(blocker, {1, 2, 3});
  LogCapture log;
  NavMesh mesh;
  ASSERT_TRUE(mesh.LoadOrBuild(world.geometry, {}, blocker));
  EXPECT_EQ(mesh.Serialize(), fresh.Serialize());
  EXPECT_FALSE(log.lines.empty());
}

}  // namespace
