// Font atlas baking, text measurement, wrapping and glyph layout (UTF-8 text included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace engine {
namespace {

// Checks font loading, measuring, wrapping and glyph placement against real font files. The
// fixture bakes one atlas for the whole suite and its tests share it, while the load failure test
// builds its own. If the default fonts can't be loaded, the reason is kept and each fixture test
// is skipped instead of failing. Expected widths come from the atlas's own measurements rather
// than fixed numbers, so most checks compare one result with another.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new FontAtlas();
    std::string error;
    // A failure is only recorded here; SetUp turns it into a skip for each test.
    if (!font_->LoadDefault(&error)) loadError_ = error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  void SetUp() override {
    if (!font_->loaded()) GTEST_SKIP() << loadError_;
  }
  static FontAtlas* font_;
  static std::string loadError_;
};
FontAtlas* FontTest::font_ = nullptr;
std::string FontTest::loadError_;

TEST(FontLoadTest, MissingFileNamesThePackage) {
  FontAtlas font;
  std::string error;
  // The bold path is the usual one, so a single missing style is enough to leave the atlas
  // unloaded.
  EXPECT_FALSE(font.Load("/nonexistent/DejaVuSans.ttf", kDefaultBoldFontPath, &error));
  EXPECT_FALSE(font.loaded());
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << error;
  // A file that is not a font is refused the same way, without crashing.
  EXPECT_FALSE(font.Load("/etc/hostname", "/etc/hostname", &error));
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  // An unloaded atlas measures nothing and lays out nothing.
  EXPECT_EQ(font.MeasureText("abc", 20).x, 0.0f);
}

TEST_F(FontTest, BakesLatin1AndPunctuationInBothStyles) {
  for (uint32_t cp : {0x41u, 0x7Au, 0x30u, 0x7Eu, 0xE9u, 0xDFu, 0xFFu, 0x2026u, 0x2014u, 0x201Cu, 0x20ACu}) {
    EXPECT_TRUE(font_->HasGlyph(cp)) << cp;
    EXPECT_GT(font_->Glyph(FontStyle::Regular, cp).advance, 0.0f) << cp;
  }
  EXPECT_FALSE(font_->HasGlyph(0x4E2D));  // CJK is not baked: drawn as '?'
  // A code point outside the atlas returns the glyph for '?', so measuring and drawing agree on
  // its width.
  EXPECT_EQ(font_->Glyph(FontStyle::Regular, 0x4E2D).advance, font_->Glyph(FontStyle::Regular, '?').advance);
  EXPECT_GT(font_->Glyph(FontStyle::Bold, 'W').advance, font_->Glyph(FontStyle::Regular, 'W').advance);
  const GlyphInfo& a = font_->Glyph(FontStyle::Regular, 'A');
  EXPECT_LT(a.uvMin.x, a.uvMax.x);
  EXPECT_LT(a.uvMin.y, a.uvMax.y);
  // Offsets are relative to the baseline with y growing downwards, so a negative value lies above
  // it.
  EXPECT_LT(a.offsetMin.y, 0.0f) << "capitals rise above the baseline";
  EXPECT_FALSE(IsBlank(font_->image()));
}

TEST_F(FontTest, MeasuresScaleWithSizeAndAddUp) {
  const float w20 = font_->MeasureLine("Hello world", 20);
  // A loose sanity range: for 11 characters at size 20 it allows about 5.5 to 12.7 pixels each.
  EXPECT_GT(w20, 60.0f);
  EXPECT_LT(w20, 140.0f);
  EXPECT_NEAR(font_->MeasureLine("Hello world", 40), 2.0f * w20, 0.01f);
  // Pieces sum up to the whole: the UI measures code point by code point, and so does drawing.
  EXPECT_NEAR(font_->MeasureLine("Hello ", 20) + font_->MeasureLine("world", 20), w20, 0.01f);
  EXPECT_GT(font_->MeasureLine("Hello", 20, FontStyle::Bold), font_->MeasureLine("Hello", 20));
  EXPECT_EQ(font_->MeasureText("", 20), glm::vec2(0.0f));
  // Text of several lines is as wide as its widest line and as tall as its line count times the
  // line height.
  const glm::vec2 two = font_->MeasureText("short\na much longer line", 20);
  EXPECT_NEAR(two.x, font_->MeasureLine("a much longer line", 20), 0.01f);
  EXPECT_NEAR(two.y, 2.0f * font_->LineHeight(20), 0.01f);
  EXPECT_NEAR(
      font_->MeasureLine("caf\xC3\xA9", 20),
      font_->MeasureLine("cafe", 20) - font_->MeasureLine("e", 20) + font_->MeasureLine("\xC3\xA9", 20),
      0.5f);
}

TEST_F(FontTest, WrapsAtSpacesNewlinesAndInsideLongWords) {
  const float size = 20;
  // Wraps the text, checks each line's reported width, and returns the lines as strings so that
  // the cases below can compare them directly.
  auto lines = [&](const std::string& text, float width) {
    std::vector<TextLine> out;
    font_->WrapText(text, size, width, FontStyle::Regular, out);
    std::vector<std::string> strings;
    for (const TextLine& l : out) {
      // Lines are byte ranges into the source text, with the end excluded.
      strings.push_back(text.substr(l.begin, l.end - l.begin));
      // A line of one character may exceed the width, because wrapping never goes below one.
      // Utf8Length counts characters rather than bytes, so a lone accented letter is exempt too.
      if (width > 0 && Utf8Length(strings.back()) > 1) {
        EXPECT_LE(l.width, width + 0.01f) << text;
      }
      EXPECT_NEAR(l.width, font_->MeasureLine(strings.back(), size), 0.01f) << "trailing spaces do not count";
    }
    return strings;
  };
  using V = std::vector<std::string>;
  const float word = font_->MeasureLine("word", size);
  const float twoWords = font_->MeasureLine("word word", size);
  // The space at the break belongs to neither line.
  EXPECT_EQ(lines("word word word", twoWords + 1), (V{"word word", "word"}));
  EXPECT_EQ(lines("word word word", word + 1), (V{"word", "word", "word"}));
  EXPECT_EQ(lines("word word word", 0), (V{"word word word"})) << "no width: no wrapping";
  // A trailing newline opens one more, empty line, whereas empty text gives no lines at all.
  EXPECT_EQ(lines("one\ntwo\n", 0), (V{"one", "two", ""}));
  EXPECT_EQ(lines("", 100), V{});
  // A word wider than the box breaks between letters; each line keeps at least one character.
  V broken = lines("abcdefghij", font_->MeasureLine("abcd", size) + 0.5f);
  // Four letters fit and the spare half pixel is too little for a fifth, so ten letters split into
  // 4, 4 and 2.
  EXPECT_EQ(broken, (V{"abcd", "efgh", "ij"}));
  V tiny = lines("abc", 1.0f);
  EXPECT_EQ(tiny, (V{"a", "b", "c"}));
  // Multibyte characters are never split.
  V accents = lines("\xC3\xA9\xC3\xA9\xC3\xA9", 1.0f);
  // Each letter takes two bytes, so breaking by bytes would give six invalid pieces instead of
  // three lines.
  EXPECT_EQ(accents, (V{"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}));
  EXPECT_EQ(font_->MeasureText("word word word", size, FontStyle::Regular, word + 1).y,
            3.0f * font_->LineHeight(size));
}

TEST_F(FontTest, LayoutAlignsGlyphsInTheBox) {
  std::vector<TextLine> lines;
  std::vector<GlyphQuad> quads;
  TextLayout layout;
  // The box is 300 by 100, so its centre, which the checks below expect, is (250, 100).
  layout.boxMin = {100, 50};
  layout.boxMax = {400, 150};
  layout.pixelSize = 24;
  layout.horizontal = TextAlign::Center;
  layout.vertical = TextAlign::Center;
  font_->Layout("Hi there", layout, lines, quads);
  ASSERT_EQ(quads.size(), 7u) << "the space has no quad";
  float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const GlyphQuad& q : quads) {
    lo = std::min(lo, q.min.x), hi = std::max(hi, q.max.x);
    top = std::min(top, q.min.y), bottom = std::max(bottom, q.max.y);
  }
  // Centring works on the measured line, not on the visible shapes, so the quads may sit a few
  // pixels off the exact middle.
  EXPECT_NEAR((lo + hi) * 0.5f, 250.0f, 3.0f);
  EXPECT_GT(top, 50.0f);
  EXPECT_LT(bottom, 150.0f);
  EXPECT_NEAR((top + bottom) * 0.5f, 100.0f, 6.0f);

  layout.horizontal = TextAlign::End;
  layout.wrap = true;
  // Just wide enough for the longer word, which forces a break at the space.
  layout.boxMax.x = layout.boxMin.x + font_->MeasureLine("there", 24) + 2;
  font_->Layout("Hi there", layout, lines, quads);
  EXPECT_EQ(lines.size(), 2u);
  for (const GlyphQuad& q : quads) EXPECT_LE(q.max.x, layout.boxMax.x + 2.0f);

  // Both vectors still hold the previous result, so this also shows that Layout clears its output
  // before filling it.
  font_->Layout("", layout, lines, quads);
  EXPECT_TRUE(quads.empty());
  layout.pixelSize = 0;
  font_->Layout("abc", layout, lines, quads);
  EXPECT_TRUE(quads.empty());
}

// Multibyte characters give one glyph each; malformed bytes give one '?' each and never stop
// the line; code points that were not baked draw as '?' too.
TEST_F(FontTest, Utf8TextLaysOutOneGlyphPerCharacter) {
  // The glyph count includes the question marks. The text is a std::string so that it can hold a
  // zero byte.
  struct Case {
    const char* name;
    std::string text;
    size_t glyphs;
    size_t questionMarks;
  };
  // Spaces give no quad: the second case counts four for the word, four for the quoted "ok" and
  // one for the ellipsis, 9 in all. Some literals are split because a hex escape would otherwise
  // swallow the following 'b', and the last case passes its length of 4 so the zero byte doesn't
  // end it.
  const Case cases[] = {
      {"ascii", "Hi!", 3, 0},
      {"latin-1 and punctuation", "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\xA6", 9, 0},
      {"stray continuation byte",
       "a\x80"
       "b",
       3, 1},
      {"overlong form", "\xC0\xAF", 2, 2},
      {"surrogate", "\xED\xA0\x80", 3, 3},
      {"cut short at the end", "ok\xE2\x82", 4, 2},
      {"not baked (CJK)", "\xE4\xB8\xAD", 1, 1},
      {"control characters take no room",
       std::string("a\0\x01"
                   "b",
                   4),
       2, 0},
  };
  const GlyphInfo& question = font_->Glyph(FontStyle::Regular, '?');
  std::vector<TextLine> lines;
  std::vector<GlyphQuad> quads;
  TextLayout layout;
  layout.boxMax = {1000, 100};
  layout.pixelSize = FontAtlas::kBakePixelSize;
  for (const Case& c : cases) {
    font_->Layout(c.text, layout, lines, quads);
    EXPECT_EQ(quads.size(), c.glyphs) << c.name;
    size_t marks = 0;
    // A replacement glyph is recognised by its texture rectangle, which matches that of '?'; each
    // match adds one.
    for (const GlyphQuad& q : quads) marks += q.uvMin == question.uvMin && q.uvMax == question.uvMax;
    EXPECT_EQ(marks, c.questionMarks) << c.name;
  }
}

}  // namespace
}  // namespace engine
