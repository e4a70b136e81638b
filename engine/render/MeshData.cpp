// Primitive mesh builders and the mesh registry.
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Builds primitive meshes and keeps them, with meshes added by name, in a library indexed by id.
// Shapes come from AddFace, AddRevolution and AddCap, which append vertices through AddVertex and
// leave the winding to AddTriangle. Builders therefore have to supply outward normals, but no
// particular winding. MeshLibrary creates a primitive's data on the first Get and caches it, like
// the bounds, in mutable fields, so const calls can change state. Add replaces a mesh under its
// old id and raises its version.
uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.vertices.push_back({p, glm::normalize(n), uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Emits a triangle wound so that its face normal agrees with its vertex normals; zero-area
// triangles (at sphere poles) are dropped.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const MeshVertex& va = m.vertices[a];
  const MeshVertex& vb = m.vertices[b];
  const MeshVertex& vc = m.vertices[c];
  glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  // The cross product's length is twice the area, so this drops triangles whose doubled area is
  // under 1e-7. Where a ring collapses to a pole, one triangle of each quad ends here.
  if (glm::dot(face, face) < 1e-14f) return;
  glm::vec3 n = va.normal + vb.normal + vc.normal;
  // The summed normals stand for outward. MakePlane's first three corners give a face vector of
  // (0, -1, 0) against normals of +Y, so indices 0, 1, 2 are stored as 0, 2, 1.
  if (glm::dot(face, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners ordered (s,t) = (0,0), (1,0), (1,1), (0,1).
void AddQuad(MeshData& m, uint32_t q0, uint32_t q1, uint32_t q2, uint32_t q3) {
  AddTriangle(m, q0, q1, q2);
  AddTriangle(m, q0, q2, q3);
}

// One flat face of half-size 0.5 whose uv square looks upright to a viewer outside it.
// With the engine's convention (x right, y up, z forward), a viewer looking along -n with up `up`
// has its right hand along cross(n, up).
void AddFace(MeshData& m, glm::vec3 center, glm::vec3 n, glm::vec3 up) {
  // n and up must be perpendicular and of unit length, or the face is no longer a 1x1 square. For
  // n = +Y and up = +Z, right is +X.
  glm::vec3 right = glm::cross(n, up);
  uint32_t idx[4];
  const glm::vec2 st[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    glm::vec3 p = center + right * (st[k].x - 0.5f) + up * (st[k].y - 0.5f);
    idx[k] = AddVertex(m, p, n, st[k]);
  }
  AddQuad(m, idx[0], idx[1], idx[2], idx[3]);
}

// Point on a circle of radius r at angle a, laid out so that u = a / 2pi grows to the viewer's
// right when seen from outside.
glm::vec3 RingDir(float a) { return {-std::sin(a), 0.0f, std::cos(a)}; }

// Ring-based surface of revolution: rows of (y, radius, normal y share, v) from bottom to top.
struct RingRow {
  float y;
  float radius;
  glm::vec2 normalRY;  // normal split into radial and vertical parts
  float v;
};

void AddRevolution(MeshData& m, const std::vector<RingRow>& rows, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const RingRow& row : rows) {
    // The ring has segments + 1 vertices: the last repeats the first position with u = 1 instead
    // of 0. Sharing one vertex would squeeze the texture backwards into the last quad.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 d = RingDir(u * glm::two_pi<float>());
      glm::vec3 n = d * row.normalRY.x + glm::vec3(0, row.normalRY.y, 0);
      AddVertex(m, d * row.radius + glm::vec3(0, row.y, 0), n, {u, row.v});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // With base 0 and 24 segments the stride is 25, so r = 1, s = 2 gives the quad 27, 28, 53,
      // 52. A nonzero base skips vertices the mesh already had.
      uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      AddQuad(m, i0, i0 + 1, i0 + 1 + stride, i0 + stride);
    }
  }
}

void AddCap(MeshData& m, float y, float ny, int segments) {
  uint32_t center = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    glm::vec3 d = RingDir(a);
    AddVertex(m, d * 0.5f + glm::vec3(0, y, 0), {0, ny, 0}, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z});
  }
  // The same corner order serves both caps: AddTriangle swaps it for ny = 1 and keeps it for ny =
  // -1.
  for (int s = 0; s < segments; ++s) AddTriangle(m, center, first + s, first + s + 1);
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  m.vertices.reserve(24);
  m.indices.reserve(36);
  const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  AddFace(m, Z * 0.5f, Z, Y);
  AddFace(m, -Z * 0.5f, -Z, Y);
  AddFace(m, X * 0.5f, X, Y);
  AddFace(m, -X * 0.5f, -X, Y);
  AddFace(m, Y * 0.5f, Y, Z);
  AddFace(m, -Y * 0.5f, -Y, -Z);
  return m;
}

MeshData MakePlane() {
  MeshData m;
  AddFace(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  AddFace(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  return m;
}

MeshData MakeCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  AddRevolution(m, {{-1.0f, 0.5f, {1, 0}, 0.0f}, {1.0f, 0.5f, {1, 0}, 1.0f}}, segments);
  // The caps add their own rim vertices with vertical normals, so shading keeps a hard edge there
  // instead of blending with the side.
  AddCap(m, 1.0f, 1.0f, segments);
  AddCap(m, -1.0f, -1.0f, segments);
  return m;
}

MeshData MakeSphere(int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring both rows would be poles and no triangle would survive.
  rings = std::max(rings, 2);
  std::vector<RingRow> rows;
  for (int r = 0; r <= rings; ++r) {
    float phi = glm::pi<float>() * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
    rows.push_back({0.5f * std::sin(phi),
                    0.5f * std::cos(phi),
                    {std::cos(phi), std::sin(phi)},
                    static_cast<float>(r) / static_cast<float>(rings)});
  }
  MeshData m;
  AddRevolution(m, rows, segments);
  return m;
}

MeshData MakeCapsule(int segments, int hemisphereRings) {
  segments = std::max(segments, 3);
  hemisphereRings = std::max(hemisphereRings, 1);
  std::vector<RingRow> rows;
  // v follows height so textures stretch evenly over the 2-unit body.
  auto addRow = [&](float phi, float centerY) {
    float y = centerY + 0.5f * std::sin(phi);
    rows.push_back({y, 0.5f * std::cos(phi), {std::cos(phi), std::sin(phi)}, (y + 1.0f) * 0.5f});
  };
  for (int r = 0; r <= hemisphereRings; ++r)
    addRow(glm::half_pi<float>() * (static_cast<float>(r) / static_cast<float>(hemisphereRings) - 1.0f),
           -0.5f);
  // phi = 0 is emitted a second time, now at y = 0.5 instead of -0.5 (v 0.75 and 0.25). The quads
  // between those two rows form the straight body.
  for (int r = 0; r <= hemisphereRings; ++r)
    addRow(glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(hemisphereRings), 0.5f);
  MeshData m;
  AddRevolution(m, rows, segments);
  return m;
}

MeshData MakePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return MakeBox();
    case PrimitiveType::Plane:
      return MakePlane();
    case PrimitiveType::Quad:
      return MakeQuad();
    case PrimitiveType::Cylinder:
      return MakeCylinder();
    case PrimitiveType::Capsule:
      return MakeCapsule();
    case PrimitiveType::Sphere:
      return MakeSphere();
  }
  return {};
}

const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return "Box";
    case PrimitiveType::Plane:
      return "Plane";
    case PrimitiveType::Quad:
      return "Quad";
    case PrimitiveType::Cylinder:
      return "Cylinder";
    case PrimitiveType::Capsule:
      return "Capsule";
    case PrimitiveType::Sphere:
      return "Sphere";
  }
  return "?";
}

MeshLibrary::MeshLibrary() {
  // Slot 0 stays an unnamed placeholder that name searches skip, so real ids start at 1.
  entries_.resize(1 + kPrimitiveCount);
  for (int i = 0; i < kPrimitiveCount; ++i) {
    Entry& e = entries_[PrimitiveMeshId(static_cast<PrimitiveType>(i))];
    e.name = PrimitiveName(static_cast<PrimitiveType>(i));
    e.primitive = true;
  }
}

MeshId MeshLibrary::Add(std::string name, MeshData data) {
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      entries_[i].data = std::move(data);
      entries_[i].built = true;
      entries_[i].boundsKnown = false;
      entries_[i].primitive = false;
      ++entries_[i].version;
      return static_cast<MeshId>(i);
    }
  }
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.built = true;
  // Growing the vector may move its entries, so a reference from an earlier Get must not be kept
  // across Add.
  entries_.push_back(std::move(e));
  return static_cast<MeshId>(entries_.size() - 1);
}

MeshId MeshLibrary::Find(std::string_view name) const {
  for (size_t i = 1; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<MeshId>(i);
  return kNoMesh;
}

const MeshData& MeshLibrary::Get(MeshId id) const {
  static const MeshData kEmpty;
  if (id == kNoMesh || id >= entries_.size()) return kEmpty;
  const Entry& e = entries_[id];
  if (!e.built && e.primitive) {
    // A primitive's id is its enum value plus 1, so id 1 builds enum value 0.
    e.data = MakePrimitive(static_cast<PrimitiveType>(id - 1));
    e.built = true;
  }
  return e.data;
}

void MeshLibrary::Bounds(MeshId id, glm::vec3& min, glm::vec3& max) const {
  min = max = glm::vec3(0.0f);
  if (id == kNoMesh || id >= entries_.size()) return;
  const Entry& e = entries_[id];
  if (!e.boundsKnown) {
    const MeshData& data = Get(id);
    if (!data.vertices.empty()) {
      // Starting from a real vertex keeps the origin out of the box: a mesh spanning x = 2 to 3
      // would otherwise get 0 to 3.
      e.boundsMin = e.boundsMax = data.vertices[0].position;
      for (const MeshVertex& v : data.vertices) {
        e.boundsMin = glm::min(e.boundsMin, v.position);
        e.boundsMax = glm::max(e.boundsMax, v.position);
      }
    }
    e.boundsKnown = true;
  }
  min = e.boundsMin;
  max = e.boundsMax;
}

uint32_t MeshLibrary::Version(MeshId id) const {
  // Entries start at version 1, so an unknown id's 0 differs from a fresh mesh.
  return (id == kNoMesh || id >= entries_.size()) ? 0 : entries_[id].version;
}

}  // namespace engine
