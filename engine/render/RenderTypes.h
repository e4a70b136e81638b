// Small value types shared by the renderer's libraries, draw lists and components.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// Index into a TextureLibrary. 0 is always the built-in white texture, so an unset texture
/// draws plain colour.
using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

/// Index into a MeshLibrary. 0 means "no mesh" (the draw is skipped); primitives have fixed ids.
using MeshId = uint32_t;
inline constexpr MeshId kNoMesh = 0;

/// The built-in shapes, sized like the familiar editor primitives:
/// Box 1x1x1; Plane 1x1 on XZ facing +Y; Quad 1x1 on XY facing -Z; Cylinder and Capsule 2 high,
/// 1 wide; Sphere 1 wide. All are centred at the origin.
enum class PrimitiveType : uint8_t { Box, Plane, Quad, Cylinder, Capsule, Sphere };
inline constexpr int kPrimitiveCount = 6;

/// Fixed MeshId of a primitive.
constexpr MeshId PrimitiveMeshId(PrimitiveType type) { return static_cast<MeshId>(type) + 1; }

/// What a surface looks like. The sampled texel is texture(uv * uvTiling + uvOffset) with REPEAT
/// wrapping (the usual main-texture scale and offset), multiplied by `color`.
struct Material {
  glm::vec4 color{1.0f};
  TextureId texture = kWhiteTexture;
  glm::vec2 uvOffset{0.0f};
  glm::vec2 uvTiling{1.0f};
  /// Self-lit share of the surface colour per channel: (0,0,0) is fully lit by the scene's lights,
  /// (1,1,1) shows the surface at full brightness in the dark (screens, glowing items).
  glm::vec3 emissive{0.0f};
  /// Strength of the small specular highlight (0 = matte).
  float specular = 0.15f;
  /// Skips lighting (fog still applies).
  bool unlit = false;
  /// Alpha-blended, drawn after opaque geometry sorted back to front.
  bool transparent = false;
};

}  // namespace engine
