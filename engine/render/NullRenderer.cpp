// Headless renderer: counts the draw list and draws nothing.
#include "engine/render/Renderer.h"

namespace engine {

void NullRenderer::Render(const FrameDrawList& frame, int, int) {
  stats_ = RenderStats{};
  stats_.meshesDrawn = static_cast<int>(frame.meshes.size());
  stats_.lineStrips = static_cast<int>(frame.lines.size());
  stats_.particles = static_cast<int>(frame.particles.size());
  stats_.uiItems = static_cast<int>(frame.ui.items().size());
  ++frames_;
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
