// The texture library (lookup, replacement, lazy and background painting) and the engine's sprites.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SharedTextures.h"
#include "engine/render/TextureLibrary.h"

namespace engine {
namespace {

TEST(ProceduralTextureTest, BuiltinsAreRegisteredOpaqueWhereTheyShouldBe) {
  TextureLibrary& lib = testing::SharedBuiltinTextures();
  struct Expect {
    const char* name;
    int width, height;
    bool opaque;
  };
  const Expect expected[] = {
      {tex::kCircle, 128, 128, false}, {tex::kButtonRound, 128, 128, false},
      {tex::kArrow, 128, 128, false},  {tex::kGlow, 64, 64, false},
      {tex::kWhite, 4, 4, true},
  };
  for (const Expect& e : expected) {
    ASSERT_TRUE(lib.Contains(e.name)) << e.name;
    const Image& img = lib.GetImage(lib.Find(e.name));
    EXPECT_EQ(img.width, e.width) << e.name;
    EXPECT_EQ(img.height, e.height) << e.name;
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
    if (std::string(e.name) != tex::kWhite) {
      EXPECT_FALSE(IsBlank(img)) << e.name;
    }
  }
}

TEST(TextureLibraryTest, LookupReplaceAndLazyGeneration) {
  TextureLibrary lib;
  int calls = 0;
  TextureId id = lib.Register("test/red", [&] {
    ++calls;
    return Image(2, 2, {255, 0, 0, 255});
  });
  EXPECT_NE(id, kWhiteTexture);
  EXPECT_EQ(lib.Find("test/red"), id);
  EXPECT_EQ(lib.Find("missing"), kWhiteTexture);
  EXPECT_EQ(calls, 0) << "pixels are painted only when asked for";
  EXPECT_EQ(lib.GetImage(id).Get(1, 1), glm::u8vec4(255, 0, 0, 255));
  lib.GetImage(id);
  EXPECT_EQ(calls, 1);
  uint32_t v = lib.Version(id);
  EXPECT_EQ(lib.Register("test/red", Image(1, 1, {0, 255, 0, 255})), id);
  EXPECT_GT(lib.Version(id), v);
  EXPECT_EQ(lib.GetImage(id).Get(0, 0), glm::u8vec4(0, 255, 0, 255));
  // A generator that paints nothing, or pixels that do not fill the stated size, falls back to
  // white instead of leaving a hole (or an upload reading past the pixels).
  TextureId broken = lib.Register("test/broken", [] { return Image(); });
  EXPECT_EQ(lib.GetImage(broken).width, 4);
  TextureId shortPixels = lib.Register("test/short", [] {
    Image img(8, 8);
    img.pixels.resize(10);
    return img;
  });
  EXPECT_EQ(lib.GetImage(shortPixels).width, 4);
  EXPECT_EQ(lib.GetMipLevels(shortPixels).size(), 2u) << "the white stand-in has its own levels";
  EXPECT_EQ(lib.GetImage(9999).width, 4) << "unknown id reads the white texture";
}

TEST(TextureLibraryTest, MipLevelsFollowTheSamplingAndReplacement) {
  TextureLibrary lib;
  const TextureId mipped = lib.Register("test/mipped", Image(16, 4, {10, 20, 30, 255}));
  const TextureId flat = lib.Register("test/flat", Image(16, 4), TextureSampling{true, false, true});
  ASSERT_EQ(lib.GetMipLevels(mipped).size(), 4u);  // 8x2, 4x1, 2x1, 1x1
  EXPECT_EQ(lib.GetMipLevels(mipped).back().Get(0, 0), glm::u8vec4(10, 20, 30, 255));
  EXPECT_TRUE(lib.GetMipLevels(flat).empty());
  lib.Register("test/mipped", Image(2, 2, {200, 0, 0, 255}));
  ASSERT_EQ(lib.GetMipLevels(mipped).size(), 1u) << "levels of the new image, not the old one";
  EXPECT_EQ(lib.GetMipLevels(mipped)[0].Get(0, 0), glm::u8vec4(200, 0, 0, 255));
  // White is mipmapped too, so it can share the surfaces' sampler.
  EXPECT_EQ(lib.GetMipLevels(kWhiteTexture).size(), 2u);
}

// Painting on workers must give exactly what painting on the main thread gives, mip levels
// included: a generator that shares state between calls would show here.
TEST(TextureLibraryTest, BackgroundPaintingMatchesPaintingInPlace) {
  TextureLibrary& serial = testing::SharedBuiltinTextures();
  TextureLibrary background;
  RegisterBuiltinTextures(background);
  background.PaintInBackground();
  ASSERT_EQ(background.Count(), serial.Count());
  for (TextureId id = 0; id < background.Count(); ++id) {
    const std::string& name = background.Name(id);
    const Image& got = background.GetImage(id);
    const Image& want = serial.GetImage(serial.Find(name));
    EXPECT_EQ(got.width, want.width) << name;
    EXPECT_TRUE(got.pixels == want.pixels) << name;
    const std::vector<Image>& mips = background.GetMipLevels(id);
    const std::vector<Image> expected = MakeMipChain(want);
    ASSERT_EQ(mips.size(), expected.size()) << name;
    for (size_t level = 0; level < mips.size(); ++level)
      EXPECT_TRUE(mips[level].pixels == expected[level].pixels) << name << " level " << level + 1;
  }
}

TEST(TextureLibraryTest, BackgroundPaintingRunsOnlyAnyThreadGeneratorsOffTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  TextureLibrary lib;
  std::atomic<int> anyCalls{0};
  std::thread::id mainGeneratorThread;
  std::vector<TextureId> anyIds;
  for (int k = 0; k < 6; ++k) {
    anyIds.push_back(lib.Register(
        "test/any" + std::to_string(k),
        [&anyCalls, k] {
          ++anyCalls;
          return Image(4, 4, {static_cast<uint8_t>(k * 40), 0, 0, 255});
        },
        {}, PaintThread::AnyThread));
  }
  const TextureId mainOnly = lib.Register("test/main", [&] {
    mainGeneratorThread = std::this_thread::get_id();
    return Image(2, 2, {0, 255, 0, 255});
  });
  lib.PaintInBackground();
  lib.PaintInBackground();  // nothing new to queue: nothing is painted twice
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(lib.GetImage(anyIds[static_cast<size_t>(k)]).Get(3, 3).r, k * 40) << k;
  EXPECT_EQ(anyCalls.load(), 6);
  EXPECT_EQ(lib.GetImage(mainOnly).Get(0, 0).g, 255);
  EXPECT_EQ(mainGeneratorThread, mainThread) << "a Main generator is never handed to a worker";
}

TEST(TextureLibraryTest, BackgroundJobsSurviveReplacementFailureAndDestruction) {
  // Replaced while queued or painting: the new texture wins, the old job's result is dropped.
  {
    TextureLibrary lib;
    const TextureId id = lib.Register(
        "test/slow",
        [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          return Image(4, 4, {1, 1, 1, 255});
        },
        {}, PaintThread::AnyThread);
    lib.PaintInBackground();
    const uint32_t version = lib.Version(id);
    EXPECT_EQ(lib.Register("test/slow", Image(2, 2, {9, 9, 9, 255})), id);
    EXPECT_GT(lib.Version(id), version);
    EXPECT_EQ(lib.GetImage(id).width, 2);
    EXPECT_EQ(lib.GetImage(id).Get(0, 0).r, 9);
  }
  // A generator that throws on a worker throws from GetImage, as it would in place; asking again
  // paints anew.
  {
    TextureLibrary lib;
    std::atomic<int> calls{0};
    const TextureId id = lib.Register(
        "test/flaky",
        [&calls] {
          if (calls++ == 0) throw std::runtime_error("first paint fails");
          return Image(4, 4, {7, 7, 7, 255});
        },
        {}, PaintThread::AnyThread);
    lib.PaintInBackground();
    EXPECT_THROW(lib.GetImage(id), std::runtime_error);
    EXPECT_EQ(lib.GetImage(id).Get(0, 0).r, 7);
  }
  // Going away with work queued and in progress neither hangs nor touches freed memory.
  {
    TextureLibrary lib;
    for (int k = 0; k < 32; ++k)
      lib.Register(
          "test/busy" + std::to_string(k),
          [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Image(64, 64, {3, 3, 3, 255});
          },
          {}, PaintThread::AnyThread);
    lib.PaintInBackground();
  }
}

TEST(ImageTest, HalfSizeAveragesBlocksAndMipChainsEndAtOnePixel) {
  Image img(3, 2);
  img.Set(0, 0, {0, 0, 0, 0});
  img.Set(1, 0, {255, 255, 255, 255});
  img.Set(0, 1, {100, 0, 0, 255});
  img.Set(1, 1, {101, 0, 0, 255});
  img.Set(2, 0, {9, 9, 9, 9});  // the odd last column is left out
  img.Set(2, 1, {9, 9, 9, 9});
  const Image half = HalfSize(img);
  ASSERT_EQ(half.width, 1);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.Get(0, 0), glm::u8vec4(114, 64, 64, 191));  // rounded means, alpha as stored

  Image column(1, 4);  // a side of one texel keeps one texel and averages along the other
  for (int y = 0; y < 4; ++y) column.Set(0, y, {static_cast<uint8_t>(y * 10), 0, 0, 255});
  const Image halfColumn = HalfSize(column);
  ASSERT_EQ(halfColumn.width, 1);
  ASSERT_EQ(halfColumn.height, 2);
  EXPECT_EQ(halfColumn.Get(0, 0).r, 5);
  EXPECT_EQ(halfColumn.Get(0, 1).r, 25);

  struct Case {
    int width, height;
    size_t levels;
  };
  for (const Case& c : {Case{768, 768, 9}, Case{512, 128, 9}, Case{4, 4, 2}, Case{1, 1, 0}}) {
    const std::vector<Image> chain = MakeMipChain(Image(c.width, c.height));
    ASSERT_EQ(chain.size(), c.levels) << c.width << "x" << c.height;
    if (!chain.empty()) {
      EXPECT_EQ(chain.back().width, 1);
      EXPECT_EQ(chain.back().height, 1);
    }
  }
  Image broken(8, 8);
  broken.pixels.resize(4);
  EXPECT_TRUE(HalfSize(broken).empty());
  EXPECT_TRUE(MakeMipChain(broken).empty());
  EXPECT_TRUE(MakeMipChain(Image()).empty());
}

TEST(ImageTest, IsBlankAndPngWriting) {
  Image img(8, 8, {10, 20, 30, 255});
  EXPECT_TRUE(IsBlank(img));
  img.Set(3, 4, {12, 20, 30, 255});
  EXPECT_TRUE(IsBlank(img)) << "within tolerance";
  img.Set(3, 4, {200, 20, 30, 255});
  EXPECT_FALSE(IsBlank(img));
  EXPECT_TRUE(IsBlank(Image()));
  std::string error;
  EXPECT_TRUE(WritePng(::testing::TempDir() + "hb_image_test.png", img, &error)) << error;
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", img, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
  EXPECT_FALSE(WritePng(::testing::TempDir() + "empty.png", Image(), &error));
}

}  // namespace
}  // namespace engine
