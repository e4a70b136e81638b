// One frame's worth of things to draw: camera, lights, fog, meshes, lines, particles and the 2D
// layer. Plain data filled by the render system (or by hand) and read by a Renderer.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/DrawList2D.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// Engine convention: a camera (and every object) looks along its local +Z, with +X to its right
/// and +Y up; yaw turns +Z towards +X.
struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fovYDegrees = 60.0f;
  float nearPlane = 0.05f;
  float farPlane = 200.0f;
};

struct DirectionalLightData {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
};

struct PointLightData {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // light reaches zero here
};

/// Exponential fog: surfaces keep exp(-density * distance) of their colour.
struct FogSettings {
  bool enabled = true;
  glm::vec3 color{0.02f, 0.025f, 0.035f};
  float density = 0.06f;
};

struct MeshDraw {
  MeshId mesh = kNoMesh;
  Material material;
  glm::mat4 model{1.0f};
};

/// A polyline drawn as a camera-facing ribbon; width and colour blend from start to end.
struct LineStrip {
  uint32_t firstPoint = 0;  // into FrameDrawList::linePoints
  uint32_t pointCount = 0;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool loop = false;
  bool additive = false;
  /// The line renderer's pattern offset: x sends bright bands along the line (a burning flow), y
  /// sweeps the colours from start to end along it (a spectrum). Zero draws the plain blend.
  glm::vec2 flow{0.0f};
};

/// A camera-facing square (billboard).
struct ParticleQuad {
  glm::vec3 position{0.0f};
  float size = 0.1f;
  glm::vec4 color{1.0f};
  float rotation = 0.0f;  // radians, in the screen plane
  TextureId texture = kWhiteTexture;
  bool additive = false;
};

/// Everything for one frame. Clear() empties the per-frame lists but keeps their storage (so a
/// warm list does not allocate) and keeps camera, lighting and fog settings.
struct FrameDrawList {
  CameraView camera;
  glm::vec4 clearColor{0.02f, 0.025f, 0.035f, 1.0f};
  glm::vec3 ambient{0.07f, 0.075f, 0.09f};
  bool hasDirectional = false;
  DirectionalLightData directional;
  std::vector<PointLightData> pointLights;
  FogSettings fog;
  std::vector<MeshDraw> meshes;
  std::vector<glm::vec3> linePoints;
  std::vector<LineStrip> lines;
  std::vector<ParticleQuad> particles;
  DrawList2D ui;

  void Clear() {
    pointLights.clear();
    meshes.clear();
    linePoints.clear();
    lines.clear();
    particles.clear();
    ui.Clear();
    hasDirectional = false;
  }

  void AddMesh(MeshId mesh, const Material& material, const glm::mat4& model) {
    meshes.push_back({mesh, material, model});
  }

  /// Appends a line strip through `count` points; fewer than two points draw nothing.
  LineStrip& AddLine(const glm::vec3* points, uint32_t count, float width, glm::vec4 color) {
    LineStrip& strip = lines.emplace_back();
    strip.firstPoint = static_cast<uint32_t>(linePoints.size());
    strip.pointCount = count;
    strip.startWidth = strip.endWidth = width;
    strip.startColor = strip.endColor = color;
    linePoints.insert(linePoints.end(), points, points + count);
    return strip;
  }
};

}  // namespace engine
