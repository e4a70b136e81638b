// Headless renderer: counts the draw list and draws nothing.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Satisfies the renderer interface without drawing: each Render call replaces the statistics with
// the sizes of the frame's lists and counts the frame. The scene scale is clamped when it is set,
// so the extents computed later use a finite value no greater than 1.
float ClampSceneScale(float scale) {
  return std::isfinite(scale) ? std::clamp(scale, kMinSceneScale, 1.0f) : 1.0f;
}

void NullRenderer::SetSceneScale(float scale) { sceneScale_ = ClampSceneScale(scale); }

void NullRenderer::Render(const FrameDrawList& frame, int width, int height) {
  stats_ = RenderStats{};
  stats_.sceneWidth = SceneExtent(width, sceneScale_);
  stats_.sceneHeight = SceneExtent(height, sceneScale_);
  stats_.meshesDrawn = static_cast<int>(frame.meshes.size());
  stats_.lineStrips = static_cast<int>(frame.lines.size());
  stats_.particles = static_cast<int>(frame.particles.size());
  stats_.uiItems = static_cast<int>(frame.ui.items().size());
  ++frames_;
}

int SceneExtent(int frameExtent, float scale) {
  // Both max calls keep the result at 1 or more: a frame extent of 0 counts as 1, and 3 at scale
  // 0.1 rounds to 0 and becomes 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(frameExtent, 1)) * scale)));
}

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* error) {
  Image image;
  if (!renderer.ReadPixels(image)) {
    if (error) *error = "no rendered frame to save";
    return false;
  }
  return WritePng(path, image, error);
}

}  // namespace engine
