// Real GL runs on an offscreen context (SDL's offscreen driver, EGL): lit meshes show up, front
// faces are the right ones, uv offsets reach the screen, both shader dialects build. Skipped when
// the machine has no GL at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "AllocationCounter.h"
#include "GlTestSupport.h"
#include "SharedTextures.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

constexpr int kSize = 128;

class GlSmokeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // No X server needed; an explicit choice from the environment wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    WindowConfig config;
    config.width = kSize;
    config.height = kSize;
    config.hidden = true;
    config.vsync = false;
    config.msaaSamples = 0;
    config.forceGles = GetParam();
    std::string error;
    window_ = Window::Create(config, &error);
    if (!window_) GTEST_SKIP() << "no GL context: " << error;
    testing::PinGlDriverModules();
    renderer_ = CreateGlRenderer(textures_, meshes_, nullptr, &error);
    ASSERT_NE(renderer_, nullptr) << error;
    frame_.fog.enabled = false;
    frame_.clearColor = {0, 0, 0, 1};
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  Image Draw() {
    const glm::ivec2 size = window_->DrawableSize();
    renderer_->Render(frame_, size.x, size.y);
    Image img;
    EXPECT_TRUE(renderer_->ReadPixels(img));
    return img;
  }

  // Average colour of the central 9x9 pixels.
  static glm::vec3 Centre(const Image& img) {
    glm::vec3 sum(0);
    for (int y = img.height / 2 - 4; y <= img.height / 2 + 4; ++y)
      for (int x = img.width / 2 - 4; x <= img.width / 2 + 4; ++x) sum += glm::vec3(img.Get(x, y));
    return sum / 81.0f;
  }

  std::unique_ptr<Window> window_;
  TextureLibrary& textures_ = testing::SharedBuiltinTextures();
  MeshLibrary meshes_;
  std::unique_ptr<Renderer> renderer_;
  FrameDrawList frame_;
};

TEST_P(GlSmokeTest, LitBoxIsDrawnAndShaded) {
  EXPECT_EQ(window_->api(), GetParam() ? GlApi::Gles30 : GlApi::Core33);
  frame_.camera.position = {0, 1.2f, -3};
  frame_.camera.rotation = QuatFromEuler({20, 0, 0});
  frame_.hasDirectional = true;
  frame_.directional = {glm::normalize(glm::vec3(0.3f, -1, 0.6f)), glm::vec3(1), 1.0f};
  frame_.pointLights.push_back({{-1.5f, 1, -1.5f}, {1, 0.4f, 0.2f}, 2.0f, 5.0f});
  Material m;
  m.color = {0.8f, 0.8f, 0.8f, 1};
  frame_.AddMesh(PrimitiveMeshId(PrimitiveType::Box), m,
                 glm::mat4_cast(QuatFromEuler({0, 35, 0})) * glm::scale(glm::mat4(1), glm::vec3(1.2f)));
  const Image img = Draw();
  ASSERT_FALSE(IsBlank(img));
  EXPECT_GT(Centre(img).r, 40.0f) << "the box covers the centre and is lit";
  EXPECT_EQ(img.Get(0, img.height - 1), glm::u8vec4(0, 0, 0, 255)) << "corner shows the clear colour";
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  EXPECT_EQ(renderer_->stats().triangles, 12);
  EXPECT_FALSE(IsBlank(Draw())) << "a second frame draws the same";
}

// A quad faces -Z: seen from -Z it is drawn, seen from behind it is culled.
TEST_P(GlSmokeTest, FrontFacesFollowTheEngineConvention) {
  frame_.AddMesh(PrimitiveMeshId(PrimitiveType::Quad), Material{.unlit = true},
                 glm::scale(glm::mat4(1), glm::vec3(2)));
  frame_.camera.position = {0, 0, -1.5f};
  EXPECT_GT(Centre(Draw()).g, 200.0f) << "front side visible";
  frame_.camera.position = {0, 0, 1.5f};
  frame_.camera.rotation = QuatFromEuler({0, 180, 0});
  EXPECT_TRUE(IsBlank(Draw())) << "back side culled";
}

// Every point light slot reaches the shader, also the last of four and those picked per mesh
// when there are more: only the light listed last is near the quad, and the quad turns its colour.
TEST_P(GlSmokeTest, TheLastListedPointLightLightsTheQuad) {
  for (int count : {1, 3, 4, 6}) {
    frame_.Clear();
    frame_.pointLights.clear();
    frame_.camera.position = {0, 0, -1.5f};
    frame_.ambient = glm::vec3(0.0f);
    for (int k = 0; k + 1 < count; ++k)
      frame_.pointLights.push_back({{10.0f + static_cast<float>(k), 10, -10}, {1, 0, 0}, 2.0f, 1.0f});
    frame_.pointLights.push_back({{0, 0, -0.8f}, {0, 1, 0}, 2.0f, 3.0f});
    frame_.AddMesh(PrimitiveMeshId(PrimitiveType::Quad), Material{}, glm::scale(glm::mat4(1), glm::vec3(2)));
    const glm::vec3 c = Centre(Draw());
    EXPECT_GT(c.g, 150.0f) << count << " lights";
    EXPECT_LT(c.r, 20.0f) << count << " lights";
  }
}

// Mip levels are made on the CPU: a minified checkerboard must show their even mix, not black
// (an incomplete mip chain) nor single checks (level 0 only).
TEST_P(GlSmokeTest, MinifiedTexturesSampleTheirMipLevels) {
  Image checker(256, 256);
  for (int y = 0; y < checker.height; ++y)
    for (int x = 0; x < checker.width; ++x)
      checker.Set(x, y, (x + y) % 2 ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255));
  Material m;
  m.unlit = true;
  m.texture = textures_.Register("test/checker", checker);
  frame_.camera.position = {0, 0, -1.5f};
  // About 37 pixels across for 256 texels: the level-2 and level-3 mix.
  frame_.AddMesh(PrimitiveMeshId(PrimitiveType::Quad), m, glm::scale(glm::mat4(1), glm::vec3(0.5f)));
  const glm::vec3 c = Centre(Draw());
  EXPECT_NEAR(c.r, 128.0f, 12.0f);
  EXPECT_NEAR(c.g, 0.0f, 12.0f);
  EXPECT_NEAR(c.b, 128.0f, 12.0f);
}

// What the screen shows at a face's centre is the atlas look that the offset selects.
TEST_P(GlSmokeTest, UvOffsetsShowTheChosenAtlasCell) {
  // An atlas whose every texel differs from its neighbours' (gradients across, stripes per cell),
  // so any misplaced sample shows.
  Image atlas(192, 192);
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x)
      atlas.Set(x, y, glm::u8vec4(x * 255 / 191, y * 255 / 191, ((x / 32 + y / 32) % 2) * 200 + 20, 255));
  textures_.Register("test/atlas", atlas);
  struct Case {
    const char* texture;
    glm::vec2 offset;
    glm::vec2 tiling;
  };
  const glm::vec2 sixth(1.0f / 6.0f), band(0.23f, 1.0f);
  const Case cases[] = {
      {"test/atlas", {0.0f, 0.835f}, sixth},   {"test/atlas", {0.0f, 0.0f}, sixth},
      {"test/atlas", {0.167f, 0.835f}, sixth}, {"test/atlas", {0.835f, 0.0f}, sixth},
      {"test/atlas", {0.501f, 0.334f}, sixth}, {"test/atlas", {0.0f, 0.0f}, band},
      {"test/atlas", {-0.23f, 0.0f}, band},    {"test/atlas", {-0.46f, 0.0f}, band},
  };
  frame_.camera.position = {0, 0, -1.5f};
  for (const Case& c : cases) {
    frame_.Clear();
    Material m;
    m.unlit = true;
    m.texture = textures_.Find(c.texture);
    m.uvOffset = c.offset;
    m.uvTiling = c.tiling;
    // 2x2 quad filling the view; face uv (0.5, 0.4) sits at the screen centre after the shift.
    frame_.AddMesh(
        PrimitiveMeshId(PrimitiveType::Quad), m,
        glm::translate(glm::mat4(1), glm::vec3(0, 0.2f, 0)) * glm::scale(glm::mat4(1), glm::vec3(2)));
    const glm::vec3 got = Centre(Draw());
    const Image& atlas = textures_.GetImage(m.texture);
    glm::vec3 want(0);
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l) {
        // One screen pixel spans 1.73 / 128 world units, half that in face uv.
        glm::vec2 face(0.5f + static_cast<float>(k) * 0.00677f, 0.4f + static_cast<float>(l) * 0.00677f);
        want += glm::vec3(atlas.SampleRepeat(face * c.tiling + c.offset));
      }
    want /= 81.0f;
    EXPECT_LT(glm::length(got - want), 30.0f)
        << c.texture << " offset " << c.offset.x << "," << c.offset.y << " got " << got.r << "," << got.g
        << "," << got.b << " want " << want.r << "," << want.g << "," << want.b;
  }
}

TEST_P(GlSmokeTest, LinesParticlesAndUiDraw) {
  FontAtlas font;
  std::string error;
  if (!font.LoadDefault(&error)) GTEST_SKIP() << error;
  renderer_ = CreateGlRenderer(textures_, meshes_, &font, &error);
  ASSERT_NE(renderer_, nullptr) << error;
  frame_.camera.position = {0, 0, -3};
  const glm::vec3 pts[3] = {{-1, -0.5f, 0}, {0, 0.5f, 0}, {1, -0.5f, 0}};
  frame_.AddLine(pts, 3, 0.1f, {0, 1, 0, 1});
  frame_.particles.push_back({{0.5f, 0.5f, 0}, 0.3f, {1, 0, 0, 1}, 0.0f, textures_.Find(tex::kGlow), true});
  TextLayout layout;
  layout.boxMin = {4, 4};
  layout.boxMax = {124, 40};
  layout.pixelSize = 20;
  frame_.ui.AddRect({{0, 100}, {kSize, kSize}}, {0, 0, 1, 1});
  frame_.ui.AddText("Ab\xC3\xA9", layout, {1, 1, 1, 1});
  const Image img = Draw();
  EXPECT_EQ(renderer_->stats().lineStrips, 1);
  EXPECT_EQ(renderer_->stats().particles, 1);
  EXPECT_EQ(renderer_->stats().glyphs, 3);
  EXPECT_EQ(img.Get(kSize / 2, 10), glm::u8vec4(0, 0, 255, 255))
      << "UI rect at the bottom (row 0 is the bottom)";
  int textPixels = 0;
  for (int y = kSize - 40; y < kSize - 4; ++y)
    for (int x = 4; x < 124; ++x) textPixels += img.Get(x, y).r > 128 && img.Get(x, y).b > 128;
  EXPECT_GT(textPixels, 30) << "text drawn near the top";
  int lineGreen = 0;
  for (int y = kSize / 2; y < kSize - 20; ++y)
    lineGreen = std::max(lineGreen, static_cast<int>(img.Get(kSize / 2, y).g));
  EXPECT_GT(lineGreen, 100) << "the line's apex crosses the middle column";

  // Once warm, a frame of the same kind allocates nothing on our side (the driver uses malloc).
  Draw();
  testing::AllocationCounter allocations;
  renderer_->Render(frame_, kSize, kSize);
  EXPECT_EQ(allocations.count(), 0u);
}

// At half scale the scene is drawn at half size and stretched over the frame: the box still
// covers the centre, while a UI rect keeps its exact full-size edge (it is drawn afterwards at
// full size). A warm scaled frame allocates nothing either, and scale 1 draws straight again.
TEST_P(GlSmokeTest, SceneScaleStretchesTheSceneAndKeepsTheUiSharp) {
  frame_.camera.position = {0, 0, -3};
  frame_.AddMesh(PrimitiveMeshId(PrimitiveType::Box), Material{.color = {1, 0, 0, 1}, .unlit = true},
                 glm::mat4(1.0f));
  frame_.ui.AddRect({{0, 0}, {kSize / 2 + 1, kSize}}, {0, 0, 1, 1});  // the left half and one column
  const Image full = Draw();
  renderer_->SetSceneScale(0.5f);
  EXPECT_FLOAT_EQ(renderer_->sceneScale(), 0.5f);
  const Image half = Draw();
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize / 2);
  EXPECT_EQ(renderer_->stats().sceneHeight, kSize / 2);
  for (const Image* img : {&full, &half}) {
    EXPECT_EQ(img->Get(kSize / 2, kSize / 2), glm::u8vec4(0, 0, 255, 255)) << "UI over the centre";
    EXPECT_EQ(img->Get(kSize / 2 + 2, kSize / 2), glm::u8vec4(255, 0, 0, 255)) << "the box beside it";
    EXPECT_EQ(img->Get(kSize - 1, kSize - 1), glm::u8vec4(0, 0, 0, 255)) << "clear colour in the corner";
  }
  Draw();
  testing::AllocationCounter allocations;
  renderer_->Render(frame_, kSize, kSize);
  EXPECT_EQ(allocations.count(), 0u);
  renderer_->SetSceneScale(0.1f);
  EXPECT_FLOAT_EQ(renderer_->sceneScale(), kMinSceneScale) << "clamped";
  renderer_->SetSceneScale(1.0f);
  Draw();
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize);
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlSmokeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles30" : "Core33"; });

TEST(WindowTest, SoftwareRenderersAreNamedAndGetNoMultisampling) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                        {"softpipe", true},
                        {"Google SwiftShader", true},
                        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                        {"Mali-G78", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;

  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowConfig config;
  config.width = config.height = 32;
  config.hidden = true;
  config.msaaSamples = 4;
  std::string error;
  auto window = Window::Create(config, &error);
  if (!window) GTEST_SKIP() << "no GL context: " << error;
  testing::PinGlDriverModules();
  if (IsSoftwareRenderer(window->glRenderer())) {
    EXPECT_EQ(window->msaaSamples(), 0) << "unless asked for, a software rasteriser gets no multisampling";
  }
}

}  // namespace
}  // namespace engine
