// A self-contained lit scene that shows every primitive, every item look, the game's sprites and
// some text, drawn straight through the renderer.
#pragma once

namespace art::testing {

struct RenderTestSceneResult {
  int frames = 0;
  int width = 0;
  int height = 0;
  double medianFrameMs = 0.0;   // build + render + finish + present
  double medianRenderMs = 0.0;  // CPU time inside Renderer::Render
  int drawCalls = 0;
  int triangles = 0;
};

/// Opens a hidden 1280x720 window, renders `frames` frames of the test scene and writes the last
/// one to `pngPath` (nullptr or "" writes nothing). Prints one summary line to stdout.
/// Returns 0 on success, 1 when no window or GL context, 2 when the renderer fails, 3 when the
/// PNG cannot be written.
int RunRenderTestScene(const char* pngPath, int frames, RenderTestSceneResult* result = nullptr);

}  // namespace art::testing
