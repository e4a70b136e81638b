// CPU-side meshes: the primitive builders and the MeshLibrary that hands out MeshIds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

/// Triangles as an indexed vertex list. Each triangle (a, b, c) is ordered so that
/// cross(b - a, c - a) points out of the surface; the renderer relies on that for culling.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  size_t TriangleCount() const { return indices.size() / 3; }
};

/// Unit cube centred at the origin; 24 vertices (4 per face, so faces have their own normals and
/// a full 0..1 uv square each, seen upright from outside).
MeshData MakeBox();
/// 1x1 square on XZ facing +Y; u runs along +X, v along +Z.
MeshData MakePlane();
/// 1x1 square on XY facing -Z (seen upright by a camera looking along +Z).
MeshData MakeQuad();
/// Radius 0.5, from y = -1 to y = 1, with caps. The side's u runs once around, v bottom to top.
MeshData MakeCylinder(int segments = 24);
/// Radius 0.5, total height 2 (two hemispheres on a 1-high body).
MeshData MakeCapsule(int segments = 24, int hemisphereRings = 6);
/// Radius 0.5 latitude/longitude sphere.
MeshData MakeSphere(int segments = 24, int rings = 16);
MeshData MakePrimitive(PrimitiveType type);
const char* PrimitiveName(PrimitiveType type);

/// The meshes a renderer can draw. Primitives are registered on construction with their fixed ids
/// (their vertices are built on first use); more meshes can be added by name.
/// The renderer uploads each mesh once, on first use, and keeps it for the run.
class MeshLibrary {
 public:
  MeshLibrary();

  /// Adds a mesh under `name` and returns its id; a name already present is replaced (same id)
  /// and its version bumps so the renderer uploads it again.
  MeshId Add(std::string name, MeshData data);
  /// kNoMesh when there is no mesh of that name.
  MeshId Find(std::string_view name) const;
  /// The mesh data; an unknown id gives an empty mesh.
  const MeshData& Get(MeshId id) const;
  uint32_t Version(MeshId id) const;
  /// The mesh's axis-aligned bounds in its own space (both zero for an empty or unknown mesh).
  void Bounds(MeshId id, glm::vec3& min, glm::vec3& max) const;
  /// Number of ids in use plus one (ids run 1 .. Count()-1).
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    mutable MeshData data;
    mutable bool built = false;
    mutable bool boundsKnown = false;
    mutable glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    bool primitive = false;
    uint32_t version = 1;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
