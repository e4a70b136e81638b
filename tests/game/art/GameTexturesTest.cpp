// The game's textures: every item offset selects its own look in its atlas, the looks differ in
// the painted pixels, the textures have sane sizes and tile, and the showcase scene renders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../../engine/render/GlTestSupport.h"
#include "RenderTestScene.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "src/art/GameTextures.h"
#include "src/art/ItemAtlases.h"

namespace art {
namespace {

using engine::Image;
using engine::TextureLibrary;

// One library for the whole binary: painting is slow in Debug builds, and the images never change.
TextureLibrary& Shared() {
  static TextureLibrary* library = [] {
    auto* lib = new TextureLibrary();
    RegisterGameTextures(*lib);
    return lib;
  }();
  return *library;
}

const Image& Painted(const char* name) { return Shared().GetImage(Shared().Find(name)); }

// What a mesh face shows: the texture sampled over the face's uv square with tiling and offset.
std::vector<glm::u8vec4> SampleFace(const Image& img, glm::vec2 offset, glm::vec2 tiling, int n = 24) {
  std::vector<glm::u8vec4> out;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(n),
                   (static_cast<float>(y) + 0.5f) / static_cast<float>(n));
      out.push_back(img.SampleRepeat(uv * tiling + offset));
    }
  return out;
}

double MeanDifference(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(a[i][c]) - static_cast<int>(b[i][c]));
  return sum / static_cast<double>(a.size() * 3);
}

const ItemAtlas* const kAtlases[] = {&TesseractAtlas(), &FoodboxAtlas(), &FuseAtlas()};

TEST(ItemAtlasTest, EveryOffsetSelectsTheCellItsLookIsPaintedIn) {
  for (const ItemAtlas* atlas : kAtlases) {
    ASSERT_EQ(atlas->looks.size(), atlas->layout.cells.size()) << atlas->texture;
    for (size_t k = 0; k < atlas->looks.size(); ++k)
      EXPECT_EQ(AtlasCellForOffset(atlas->layout, atlas->looks[k], atlas->tiling), static_cast<int>(k))
          << atlas->texture << " look " << k;
  }
  EXPECT_EQ(TesseractAtlas().looks.size(), 36u);
}

TEST(ItemAtlasTest, SpansAcrossCellsOrBadNumbersSelectNothing) {
  const ItemAtlas& tess = TesseractAtlas();
  EXPECT_EQ(AtlasCellForOffset(tess.layout, {0.08f, 0.0f}, tess.tiling), -1);  // straddles two columns
  EXPECT_EQ(AtlasCellForOffset(tess.layout, {0.0f, 0.0f}, {1.0f, 1.0f}), -1);  // whole atlas
  EXPECT_EQ(AtlasCellForOffset(tess.layout, {NAN, 0.0f}, tess.tiling), -1);
  // Whole turns of REPEAT land on the same cell.
  EXPECT_EQ(AtlasCellForOffset(tess.layout, {2.167f, -1.165f}, tess.tiling),
            AtlasCellForOffset(tess.layout, {0.167f, 0.835f}, tess.tiling));
  EXPECT_EQ(AtlasCellForOffset(FoodboxAtlas().layout, {-0.1f, 0.0f}, FoodboxAtlas().tiling), -1);
}

// The painted pixels, not only the layout arithmetic, must differ between looks.
TEST(GameTexturesTest, EachItemOffsetShowsADifferentPicture) {
  for (const ItemAtlas* atlas : kAtlases) {
    const Image& image = Painted(atlas->texture);
    std::vector<std::vector<glm::u8vec4>> faces;
    for (glm::vec2 o : atlas->looks) faces.push_back(SampleFace(image, o, atlas->tiling));
    for (size_t a = 0; a < faces.size(); ++a)
      for (size_t b = a + 1; b < faces.size(); ++b)
        EXPECT_GT(MeanDifference(faces[a], faces[b]), 6.0)
            << atlas->texture << " looks " << a << " and " << b;
  }
}

// The tesseract offsets overrun a cell edge by up to 0.002; the overrun must show the frame, not
// a neighbour's glyph: samples at the face edges stay dark.
TEST(GameTexturesTest, TesseractCellEdgesAreDarkFrame) {
  const ItemAtlas& atlas = TesseractAtlas();
  const Image& img = Painted(atlas.texture);
  for (glm::vec2 o : atlas.looks) {
    for (float t : {0.002f, 0.5f, 0.998f}) {
      for (glm::vec2 uv :
           {glm::vec2(0.003f, t), glm::vec2(0.997f, t), glm::vec2(t, 0.003f), glm::vec2(t, 0.997f)}) {
        glm::u8vec4 c = img.SampleRepeat(uv * atlas.tiling + o);
        EXPECT_LT(c.r + c.g + c.b, 3 * 90) << o.x << "," << o.y << " at " << uv.x << "," << uv.y;
      }
    }
  }
}

TEST(GameTexturesTest, RegisteredWithTheirSizesAndOpaqueWhereTheyShouldBe) {
  TextureLibrary& lib = Shared();
  struct Expect {
    const char* name;
    int width, height;
    bool opaque;
  };
  const Expect expected[] = {
      {tex::kTesseract, 768, 768, true},     {tex::kFoodbox, 512, 128, true},
      {tex::kFuse, 512, 128, true},          {tex::kFloorTiles, 256, 256, true},
      {tex::kConcrete, 256, 256, true},      {tex::kWallPanels, 256, 256, true},
      {tex::kDoor, 256, 256, true},          {tex::kJoystickBase, 256, 256, false},
      {tex::kJoystickKnob, 128, 128, false}, {tex::kIconTesseract, 128, 128, false},
      {tex::kIconFoodbox, 128, 128, false},  {tex::kIconFuse, 128, 128, false},
      {tex::kIconPin, 128, 128, false},      {tex::kIconShield, 128, 128, false},
      {tex::kIconSpeed, 128, 128, false},    {tex::kIconMinimap, 128, 128, false},
  };
  for (const Expect& e : expected) {
    ASSERT_TRUE(lib.Contains(e.name)) << e.name;
    const Image& img = lib.GetImage(lib.Find(e.name));
    EXPECT_EQ(img.width, e.width) << e.name;
    EXPECT_EQ(img.height, e.height) << e.name;
    EXPECT_FALSE(engine::IsBlank(img)) << e.name;
    int transparent = 0, visible = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4) {
      transparent += img.pixels[i] < 255;
      visible += img.pixels[i] > 0;
    }
    if (e.opaque) {
      EXPECT_EQ(transparent, 0) << e.name;
    } else {
      // Sprites have transparent surroundings and something drawn in the middle.
      EXPECT_GT(transparent, 0) << e.name;
      EXPECT_GT(visible, img.width * img.height / 20) << e.name;
      EXPECT_EQ(img.Get(0, 0).a, 0) << e.name << " corner";
    }
  }
  // The sprite names in the level configuration show the same icons.
  for (auto [alias, name] :
       {std::pair{"Icon_Tesseract", tex::kIconTesseract}, std::pair{"Icon_Pin", tex::kIconPin}}) {
    ASSERT_TRUE(lib.Contains(alias)) << alias;
    EXPECT_TRUE(lib.GetImage(lib.Find(alias)).pixels == lib.GetImage(lib.Find(name)).pixels) << alias;
  }
}

TEST(GameTexturesTest, SurfacesTileWithoutASeam) {
  auto diff = [](const Image& img, int x0, int y0, int x1, int y1) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(img.Get(x0, y0)[c] - img.Get(x1, y1)[c]);
    return static_cast<double>(d);
  };
  for (const char* name : {tex::kFloorTiles, tex::kConcrete, tex::kWallPanels}) {
    const Image& img = Painted(name);
    const int w = img.width, h = img.height;
    double wrapX = 0, wrapY = 0, stepX = 0, stepY = 0;
    for (int k = 0; k < h; ++k) wrapX += diff(img, w - 1, k, 0, k) / h;
    for (int k = 0; k < w; ++k) wrapY += diff(img, k, h - 1, k, 0) / w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x + 1 < w; ++x) stepX += diff(img, x, y, x + 1, y) / ((w - 1.0) * h);
    for (int y = 0; y + 1 < h; ++y)
      for (int x = 0; x < w; ++x) stepY += diff(img, x, y, x, y + 1) / ((h - 1.0) * w);
    // Stepping across the wrap is no rougher than stepping between neighbours inside.
    EXPECT_LT(wrapX, stepX * 3.0 + 2.0) << name;
    EXPECT_LT(wrapY, stepY * 3.0 + 2.0) << name;
  }
}

// Painting on workers must give exactly what painting on the main thread gives: a painter that
// shares state between calls would show here.
TEST(GameTexturesTest, BackgroundPaintingMatchesPaintingInPlace) {
  TextureLibrary& serial = Shared();
  TextureLibrary background;
  RegisterGameTextures(background);
  background.PaintInBackground();
  ASSERT_EQ(background.Count(), serial.Count());
  for (engine::TextureId id = 0; id < background.Count(); ++id) {
    const std::string& name = background.Name(id);
    EXPECT_TRUE(background.GetImage(id).pixels == serial.GetImage(serial.Find(name)).pixels) << name;
  }
}

TEST(RenderTestSceneTest, WritesANonBlankScreenshot) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  {
    engine::WindowConfig probe;
    probe.width = probe.height = 16;
    probe.hidden = true;
    std::string error;
    auto window = engine::Window::Create(probe, &error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    engine::testing::PinGlDriverModules();
  }
  const std::string path = ::testing::TempDir() + "hb_render_test_scene.png";
  std::remove(path.c_str());
  testing::RenderTestSceneResult result;
  int rc = testing::RunRenderTestScene(path.c_str(), 3, &result);
  ASSERT_EQ(rc, 0);
  EXPECT_TRUE(std::ifstream(path).good());
  EXPECT_GT(result.drawCalls, 50);
  EXPECT_GT(result.triangles, 1000);
}

}  // namespace
}  // namespace art
