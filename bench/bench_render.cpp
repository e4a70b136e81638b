// Renderer benchmarks: start-up costs (procedural textures, font baking), text layout, the
// per-frame scene walk, and a full GL frame when a context is available.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "src/art/GameTextures.h"

namespace engine {
namespace {

// Times rendering work at three levels: making assets (textures, mip levels, a baked font),
// preparing a frame on the CPU (text layout, the scene walk) and drawing through OpenGL. Set-up
// stands ahead of the state loop and goes untimed. The start-up benchmarks therefore create a new
// library or font inside the loop, while the per-frame ones keep reusing what they set up.
// DoNotOptimize keeps the compiler from dropping work whose result is otherwise unused. A
// benchmark that cannot get its font, window or renderer reports that through SkipWithError and
// returns.
void BM_TesseractAtlas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(art::MakeTesseractAtlas());
}
BENCHMARK(BM_TesseractAtlas)->Unit(benchmark::kMillisecond);

// Everything a windowed start paints (the tesseract atlas included).
void BM_AllBuiltinTextures(benchmark::State& state) {
  // The library is made inside the loop, so registration and destruction count towards the time
  // and no painted image carries over from the iteration before.
  for (auto _ : state) {
    TextureLibrary lib;
    art::RegisterGameTextures(lib);
    RegisterBuiltinTextures(lib);
    for (TextureId id = 0; id < lib.Count(); ++id) benchmark::DoNotOptimize(lib.GetImage(id).pixels.data());
  }
}
BENCHMARK(BM_AllBuiltinTextures)->Unit(benchmark::kMillisecond);

// The same with the mip levels, painted as a windowed start does: on worker threads (wall time).
void BM_AllBuiltinTexturesInBackground(benchmark::State& state) {
  for (auto _ : state) {
    TextureLibrary lib;
    art::RegisterGameTextures(lib);
    RegisterBuiltinTextures(lib);
    // Started once both sets are registered. The loop below then asks for the mip levels of each
    // texture in turn, so an iteration ends only when it has been handed all of them.
    lib.PaintInBackground();
    for (TextureId id = 0; id < lib.Count(); ++id) benchmark::DoNotOptimize(lib.GetMipLevels(id).data());
  }
}
// By default the library reports the CPU time of the benchmark's own thread, which would miss the
// painting done by the workers.
BENCHMARK(BM_AllBuiltinTexturesInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

// The atlas is painted once, outside the loop, so the figure is the cost of the mip chain alone.
void BM_MipChainOfTheTesseractAtlas(benchmark::State& state) {
  const Image atlas = art::MakeTesseractAtlas();
  for (auto _ : state) benchmark::DoNotOptimize(MakeMipChain(atlas));
}
BENCHMARK(BM_MipChainOfTheTesseractAtlas)->Unit(benchmark::kMillisecond);

void BM_FontBake(benchmark::State& state) {
  for (auto _ : state) {
    FontAtlas font;
    if (!font.LoadDefault()) {
      // SkipWithError does not leave a range-based state loop by itself, so the return has to
      // follow it.
      state.SkipWithError("DejaVu fonts missing");
      return;
    }
    benchmark::DoNotOptimize(font.image().pixels.data());
  }
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond);

void BM_WrapParagraph(benchmark::State& state) {
  FontAtlas font;
  if (!font.LoadDefault()) {
    state.SkipWithError("DejaVu fonts missing");
    return;
  }
  // The hex escapes are UTF-8 sequences of two and three bytes, such as the é of Café, so
  // multi-byte characters are part of the measured text.
  const char* text =
      "Bring every tesseract, food box and fuse back to its machine. Stay quiet: something in the dark hunts "
      "by "
      "sight, and the doors do not stop it. Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x9Cquotes\xE2\x80\x9D "
      "\xE2\x80\xA6";
  // Both vectors outlive the iterations, so capacity gained in one layout is there for the next.
  std::vector<TextLine> lines;
  std::vector<GlyphQuad> quads;
  TextLayout layout;
  layout.boxMax = {400, 300};
  layout.pixelSize = 22;
  layout.wrap = true;
  for (auto _ : state) {
    font.Layout(text, layout, lines, quads);
    benchmark::DoNotOptimize(quads.data());
  }
}
BENCHMARK(BM_WrapParagraph);

// The scene walk for a level-sized scene: N mesh renderers, a few lights, a camera.
void BM_RenderSystemBuildFrame(benchmark::State& state) {
  Engine engine(EngineOptions{true, 1});
  TextureLibrary textures;
  art::RegisterGameTextures(textures);
  RegisterBuiltinTextures(textures);
  MeshLibrary meshes;
  NullRenderer renderer;
  // The objects it is built from are declared first and so are destroyed after it.
  RenderSystem system(engine, renderer, textures, meshes);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = engine.scene().CreateGameObject("box");
    // Rows of 40 boxes: box 85 stands at x = 5, z = 2, and 2000 boxes fill 50 rows.
    go->transform()->SetPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    go->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetTexture(art::tex::kConcrete);
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* lamp = engine.scene().CreateGameObject("lamp");
    lamp->transform()->SetPosition({static_cast<float>(i * 5), 3, 5});
    lamp->AddComponent<Light>(Light::Type::Point);
  }
  GameObject* cam = engine.scene().CreateGameObject("cam");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>();
  for (auto _ : state) {
    system.BuildFrame();
    benchmark::DoNotOptimize(system.frame().meshes.data());
  }
}
// Two sizes ten times apart show how the walk grows with the number of renderers.
BENCHMARK(BM_RenderSystemBuildFrame)->Arg(200)->Arg(2000);

// A whole GL frame of the same scene at 1280x720 (SDL_VIDEODRIVER=offscreen works without X).
void BM_GlFrame(benchmark::State& state) {
  // Has to run before the window is created. With neither variable set there is no display to
  // open, so SDL is pointed at its offscreen driver; a driver chosen by the caller is left alone.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowConfig config;
  config.hidden = true;
  // With vsync on, SwapBuffers could wait for the display and the figure would show its refresh
  // rate.
  config.vsync = false;
  config.msaaSamples = static_cast<int>(state.range(1));
  config.msaaOnSoftware = true;  // measure what multisampling costs, also on llvmpipe
  std::string error;
  auto window = Window::Create(config, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  TextureLibrary textures;
  art::RegisterGameTextures(textures);
  RegisterBuiltinTextures(textures);
  MeshLibrary meshes;
  // OpenGL calls need a context, so the window comes first; being declared later, the renderer is
  // also destroyed while the window still exists.
  auto renderer = CreateGlRenderer(textures, meshes, nullptr, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  renderer->Preload();
  FrameDrawList frame;
  frame.camera.position = {20, 6, -8};
  frame.camera.rotation = QuatFromEuler({20, 0, 0});
  for (int i = 0; i < state.range(0); ++i) {
    Material m;
    m.texture = textures.Find(art::tex::kConcrete);
    // Meshes go straight into the draw list, on the same grid as the scene walk above, so no scene
    // or RenderSystem cost enters the figure.
    frame.AddMesh(
        PrimitiveMeshId(PrimitiveType::Box), m,
        glm::translate(glm::mat4(1), glm::vec3(static_cast<float>(i % 40), 0, static_cast<float>(i / 40))));
  }
  for (int i = 0; i < 8; ++i) frame.pointLights.push_back({{i * 5.0f, 3, 5}, {1, 0.8f, 0.6f}, 1.5f, 8});
  const glm::ivec2 size = window->DrawableSize();
  for (auto _ : state) {
    renderer->Render(frame, size.x, size.y);
    window->SwapBuffers();
  }
  state.counters["draw_calls"] = renderer->stats().drawCalls;
}
// The arguments are the box count and the MSAA samples: the same 200 boxes with 0 and with 4
// samples, so the difference is the price of multisampling.
BENCHMARK(BM_GlFrame)->Args({200, 0})->Args({200, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine
