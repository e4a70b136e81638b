// Exclusive random draws, shuffling, child helpers, the texture-offset tables.
#include <gtest/gtest.h>

#include "src/core/Constant.h"
#include "src/core/Utils.h"

namespace {

TEST(UtilsTest, RandomNumberExclusiveCases) {
  engine::EngineOptions o;
  o.seed = 99;
  engine::Engine engine(o);
  // The upper bound is exclusive: 0 to 4 without 0, 1, 2 and 3 leaves just 4, so each draw must
  // return it.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Utils::RandomNumberExclusive(0, 5, {0, 1, 2, 3}), 4);
  EXPECT_EQ(Utils::RandomNumberExclusive(0, 5, {0, 1, 2, 3, 4}), -1);
  // None of 7, 8 and 9 lies in the range 0 to 2, yet -1 is expected: the list is as long as the
  // range.
  EXPECT_EQ(Utils::RandomNumberExclusive(0, 3, {7, 8, 9}), -1);
  EXPECT_EQ(Utils::RandomNumberExclusive(2, 2, {}), -1);
  bool seen[10] = {};
  // Eight values stay allowed, so each comes up about 250 times in 2000 draws. The fixed seed
  // makes the outcome repeat.
  for (int i = 0; i < 2000; ++i) {
    int v = Utils::RandomNumberExclusive(0, 10, {3, 5});
    ASSERT_TRUE(v >= 0 && v < 10 && v != 3 && v != 5) << v;
    seen[v] = true;
  }
  for (int v : {0, 1, 2, 4, 6, 7, 8, 9}) EXPECT_TRUE(seen[v]) << v;
}

TEST(UtilsTest, ShuffleKeepsElementsAndRepeatsForASeed) {
  // Each call builds its own engine from the seed and drops it on return, so the second shuffle
  // starts from the same random state as the first.
  auto shuffled = [](uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    engine::Engine engine(o);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    Utils::Shuffle(v);
    return v;
  };
  auto a = shuffled(5), b = shuffled(5);
  EXPECT_EQ(a, b);
  auto sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  engine::Engine engine;
  std::vector<int> one{42};
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});
}

TEST(UtilsTest, ChildHelpersSeeEveryChild) {
  engine::Engine engine;
  engine::GameObject* parent = engine.scene().CreateGameObject("p");
  for (int i = 0; i < 3; ++i)
    engine.scene().CreateGameObject("c")->transform()->SetParent(parent->transform());
  Utils::DeactiveChildren(parent->transform());
  for (auto* c : parent->transform()->children()) EXPECT_FALSE(c->gameObject()->activeSelf());
  Utils::DestroyChildren(parent->transform());
  // The frame is stepped before the count is read, so children whose removal waits for the frame's
  // end are gone too.
  engine.Step();
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST(ConstantTest, TesseractGridEntries) {
  // The table runs down a column of six before moving right: index = column * 6 + row. Index 6 is
  // column 1, row 0, and index 35 is column 5, row 5.
  EXPECT_EQ(Constant::UVOffset_Tesseract[0], glm::vec2(0, 0.835f));
  EXPECT_EQ(Constant::UVOffset_Tesseract[5], glm::vec2(0, 0));
  EXPECT_EQ(Constant::UVOffset_Tesseract[6], glm::vec2(0.167f, 0.835f));
  EXPECT_EQ(Constant::UVOffset_Tesseract[35], glm::vec2(0.835f, 0));
}

}  // namespace
