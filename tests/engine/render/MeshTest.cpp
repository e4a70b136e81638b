// Primitive meshes: counts, unit normals, outward winding, extents; the mesh registry.
#include <gtest/gtest.h>

#include "engine/render/MeshData.h"

namespace engine {
namespace {

struct PrimitiveCase {
  PrimitiveType type;
  size_t vertices;
  size_t triangles;
  glm::vec3 extent;  // half size along each axis
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, CountsNormalsWindingAndSize) {
  const PrimitiveCase& c = GetParam();
  const MeshData m = MakePrimitive(c.type);
  EXPECT_EQ(m.vertices.size(), c.vertices);
  EXPECT_EQ(m.TriangleCount(), c.triangles);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(hi[a], c.extent[a], 1e-4f) << PrimitiveName(c.type) << " axis " << a;
    EXPECT_NEAR(lo[a], -c.extent[a], 1e-4f) << PrimitiveName(c.type) << " axis " << a;
  }
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    ASSERT_LT(m.indices[t + 2], m.vertices.size());
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& d = m.vertices[m.indices[t + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_GT(glm::length(face), 0.0f) << "no zero-area triangles";
    EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f)
        << PrimitiveName(c.type) << " triangle " << t / 3 << " faces inwards";
  }
}

// Closed shapes: the outward normals at the centroid's far side point away from the centre.
TEST_P(PrimitiveTest, NormalsPointAwayFromTheCentre) {
  const PrimitiveCase& c = GetParam();
  if (c.type == PrimitiveType::Plane || c.type == PrimitiveType::Quad) GTEST_SKIP() << "flat";
  const MeshData m = MakePrimitive(c.type);
  for (const MeshVertex& v : m.vertices) EXPECT_GE(glm::dot(v.normal, v.position), -1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(PrimitiveCase{PrimitiveType::Box, 24, 12, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{PrimitiveType::Plane, 4, 2, {0.5f, 0.0f, 0.5f}},
                      PrimitiveCase{PrimitiveType::Quad, 4, 2, {0.5f, 0.5f, 0.0f}},
                      // side 2 x 25 ring vertices, two caps of 1 + 25
                      PrimitiveCase{
                          PrimitiveType::Cylinder, 2 * 25 + 2 * 26, 24 * 2 + 2 * 24, {0.5f, 1.0f, 0.5f}},
                      // 14 rings of 25; 13 bands of 24 quads, the two pole bands one triangle per quad
                      PrimitiveCase{PrimitiveType::Capsule, 14 * 25, 11 * 48 + 2 * 24, {0.5f, 1.0f, 0.5f}},
                      // 17 rings of 25; 16 bands, the two pole bands one triangle per quad
                      PrimitiveCase{PrimitiveType::Sphere, 17 * 25, 14 * 48 + 2 * 24, {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(PrimitiveName(info.param.type)); });

// A viewer outside a box face sees u grow to their right (the engine looks along +Z with +X right),
// so glyphs painted on item textures read the right way round.
TEST(MeshTest, BoxFaceUvsAreUprightFromOutside) {
  const MeshData m = MakeBox();
  for (size_t f = 0; f < 6; ++f) {
    const MeshVertex* v = &m.vertices[f * 4];
    glm::vec3 n = v[0].normal;
    glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(0, 1, 0);
    glm::vec3 right = glm::cross(n, up);  // the right hand of a viewer looking along -n
    const MeshVertex& u0 = v[0];
    const MeshVertex& u1 = v[1];
    EXPECT_GT(glm::dot(u1.position - u0.position, right) * (u1.uv.x - u0.uv.x), 0.0f) << "face " << f;
  }
}

TEST(MeshLibraryTest, PrimitivesHaveFixedIdsAndCustomMeshesAreAdded) {
  MeshLibrary lib;
  EXPECT_EQ(lib.Find("Box"), PrimitiveMeshId(PrimitiveType::Box));
  EXPECT_EQ(lib.Find("Sphere"), PrimitiveMeshId(PrimitiveType::Sphere));
  EXPECT_EQ(lib.Get(PrimitiveMeshId(PrimitiveType::Box)).vertices.size(), 24u);
  EXPECT_EQ(lib.Find("nothing"), kNoMesh);
  EXPECT_TRUE(lib.Get(kNoMesh).vertices.empty());
  EXPECT_TRUE(lib.Get(12345).vertices.empty());
  MeshId id = lib.Add("floor", MakePlane());
  EXPECT_GT(id, PrimitiveMeshId(PrimitiveType::Sphere));
  uint32_t v = lib.Version(id);
  EXPECT_EQ(lib.Add("floor", MakeBox()), id);
  EXPECT_GT(lib.Version(id), v);
  EXPECT_EQ(lib.Get(id).vertices.size(), 24u);
}

}  // namespace
}  // namespace engine
