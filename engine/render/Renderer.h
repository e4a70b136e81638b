// The renderer interface, its do-nothing headless backend and the OpenGL backend's factory.
#pragma once
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

class TextureLibrary;
class MeshLibrary;
class FontAtlas;

struct RenderStats {
  int drawCalls = 0;     // GL draw calls issued this frame
  int meshesDrawn = 0;   // mesh draws that passed culling
  int meshesCulled = 0;  // mesh draws outside the view
  int triangles = 0;
  int lineStrips = 0;
  int particles = 0;
  int uiItems = 0;
  int glyphs = 0;
  int sceneWidth = 0;  // pixels of the 3D view (below the frame's size while the scene scale is under 1)
  int sceneHeight = 0;
  float cpuMilliseconds = 0.0f;  // time spent in Render() on the CPU
};

/// Smallest scene scale a renderer accepts: below it the view is too coarse to play.
inline constexpr float kMinSceneScale = 0.25f;

/// Draws a FrameDrawList. One renderer per window; main thread only.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Draws `frame` into the current framebuffer of `width` x `height` pixels (the caller presents).
  virtual void Render(const FrameDrawList& frame, int width, int height) = 0;
  /// Counters of the last Render().
  virtual const RenderStats& stats() const = 0;
  /// Copies the last rendered image (call before presenting). False when there is none.
  virtual bool ReadPixels(Image& out) = 0;
  /// Uploads every registered texture and mesh now, so the first frames do not stall.
  virtual void Preload() = 0;
  /// True for the headless backend.
  virtual bool IsNull() const = 0;
  /// Draws the 3D part of each frame (meshes, world lines and particles) into an image `scale`
  /// times the frame's size and stretches it over the frame; the 2D layer is drawn at full size on
  /// top, so text and icons stay sharp. Clamped to [kMinSceneScale, 1]; 1 draws straight into the
  /// frame.
  virtual void SetSceneScale(float scale) = 0;
  virtual float sceneScale() const = 0;
  /// True when the rasteriser runs on the CPU (llvmpipe, softpipe, SwiftShader): every pixel then
  /// costs main-processor time, and a smaller scene scale pays off most.
  virtual bool softwareRasterizer() const = 0;
};

/// Headless backend: accepts the same draw lists, counts what it was given and draws nothing.
class NullRenderer final : public Renderer {
 public:
  void Render(const FrameDrawList& frame, int width, int height) override;
  const RenderStats& stats() const override { return stats_; }
  bool ReadPixels(Image&) override { return false; }
  void Preload() override {}
  bool IsNull() const override { return true; }
  void SetSceneScale(float scale) override;
  float sceneScale() const override { return sceneScale_; }
  bool softwareRasterizer() const override { return false; }
  int framesRendered() const { return frames_; }

 private:
  RenderStats stats_;
  int frames_ = 0;
  float sceneScale_ = 1.0f;
};

/// The OpenGL 3.3 core / ES 3.0 renderer for the context current on this thread. Textures and
/// meshes are uploaded from the libraries on first use; `font` (optional) is copied into
/// `textures` as "ui/font" for text runs. The libraries and font must outlive the renderer.
/// Returns nullptr and fills `error` when the shaders do not build.
std::unique_ptr<Renderer> CreateGlRenderer(TextureLibrary& textures, const MeshLibrary& meshes,
                                           const FontAtlas* font, std::string* error);

/// `scale` clamped to [kMinSceneScale, 1]; anything not finite reads as 1.
float ClampSceneScale(float scale);
/// Pixels of the scene along one side of a frame of `frameExtent` pixels (at least 1).
int SceneExtent(int frameExtent, float scale);

/// ReadPixels + WritePng.
bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* error = nullptr);

}  // namespace engine
