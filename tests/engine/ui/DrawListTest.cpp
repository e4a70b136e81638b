// The draw walk (order, inherited alpha, tints, clips, skips) and text layout with the fixed measurer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/ui/UIDrawList.h"

using namespace engine;
using engine::testing::UITestWorld;

namespace {

// Builds small UI trees and checks the flat list the draw walk makes of them, then checks how text
// is decoded, measured and split into lines. The draw tests place canvases, images, groups and
// masks in a test world, call Build with the world's event system, and read the items back in
// drawing order, often by name through this helper. A built list is a snapshot, so each change to
// the tree is followed by another Build. The text tests use measurers with simple fixed advances,
// so that widths can be worked out by hand.
std::vector<std::string> Names(const UIDrawList& list) {
  std::vector<std::string> out;
  list.ForEachVisible([&](const UIDrawItem& item) { out.push_back(item.graphic->gameObject()->name()); });
  return out;
}

TEST(UIDrawListTest, DrawOrderFollowsCanvasesAndHierarchy) {
  UITestWorld world({1000, 1000});
  // Made first but with the higher sorting order, so its popup must come last; creation order
  // alone would put it first.
  Canvas* top = world.MakeCanvas("Top", 10);
  Canvas* main = world.MakeCanvas("Main", 0);
  world.MakeImage(top->gameObject(), "Popup", {500, 500}, {100, 100});
  GameObject* panel = world.MakeImage(main->gameObject(), "Panel", {500, 500}, {800, 800})->gameObject();
  world.MakeImage(panel, "First", {100, 100}, {50, 50});
  world.MakeImage(panel, "Second", {200, 100}, {50, 50});
  world.MakeImage(main->gameObject(), "Sibling", {900, 900}, {50, 50});
  world.MakeImage(panel, "Hidden", {300, 300}, {50, 50})->gameObject()->SetActive(false);
  // A rectangle of zero width has no area, so this active image yields no item.
  auto* empty = world.MakeRect(panel, "Empty", {300, 300}, {0, 50})->gameObject()->AddComponent<UIImage>();
  (void)empty;

  UIDrawList list;
  list.Build(*world.events);
  // A parent comes before its children, and its whole subtree before its next sibling.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Panel", "First", "Second", "Sibling", "Popup"}));
  // Siblings reorder with the Transform.
  panel->transform()->Find("First")->SetAsLastSibling();
  list.Build(*world.events);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Panel", "Second", "First", "Sibling", "Popup"}));
  const UIDrawItem& popup = list.items().back();
  EXPECT_EQ(popup.canvas, top);
  // The image is placed by its centre: 500 - 100 / 2 = 450 on both axes.
  EXPECT_EQ(popup.screenRect, (Rect{450, 450, 100, 100}));
  // Corner 2 is the one with the largest x and y, 450 + 100 = 550.
  EXPECT_EQ(popup.corners[2], glm::vec2(550, 550));
  EXPECT_FLOAT_EQ(popup.pixelsPerUnit, 1.0f);
}

TEST(UIDrawListTest, ColourCarriesTintAndGroupAlpha) {
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  // Outer and Inner are plain rectangles without a graphic, so the button's image is the only
  // item.
  GameObject* outer = world.MakeRect(canvas->gameObject(), "Outer", {500, 500}, {800, 800})->gameObject();
  outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  GameObject* inner = world.MakeRect(outer, "Inner", {400, 400}, {600, 600})->gameObject();
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->SetAlpha(0.5f);
  Button* button = world.MakeButton(inner, "Button", {300, 300}, {100, 100});
  auto* image = button->gameObject()->GetComponent<UIImage>();
  image->SetColor({1.0f, 0.5f, 0.25f, 0.8f});

  UIDrawList list;
  list.Build(*world.events);
  ASSERT_EQ(list.items().size(), 1u);
  // Group alphas multiply down the tree: 0.5 * 0.5 = 0.25, and with the image's own 0.8 the item
  // gets 0.2. The colour channels are left alone.
  EXPECT_FLOAT_EQ(list.items()[0].color.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(list.items()[0].color.g, 0.5f);
  EXPECT_EQ(list.items()[0].image, image);

  // The disabled tint multiplies the image's colour in the item only, on top of the group alpha.
  button->SetInteractable(false);
  list.Build(*world.events);
  const glm::vec4 disabled = button->colors().disabledColor;
  EXPECT_FLOAT_EQ(list.items()[0].color.r, 1.0f * disabled.r);
  EXPECT_FLOAT_EQ(list.items()[0].color.a, 0.8f * disabled.a * 0.25f);
  EXPECT_EQ(image->color(), glm::vec4(1.0f, 0.5f, 0.25f, 0.8f));  // the game's colour is untouched

  innerGroup->SetAlpha(0.0f);  // fully faded: nothing to draw
  list.Build(*world.events);
  EXPECT_TRUE(list.items().empty());
}

TEST(UIDrawListTest, MasksClipAndCullTheirContent) {
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  GameObject* viewport =
      world.MakeImage(canvas->gameObject(), "Viewport", {500, 500}, {200, 200})->gameObject();
  auto* mask = viewport->AddComponent<Mask>();
  // Child positions count from the parent's corner at 400, so this image is centred on 500 and
  // spans 350 to 650, spilling over the viewport's 400 to 600 on every side.
  world.MakeImage(viewport, "Inside", {100, 100}, {300, 300});
  world.MakeImage(viewport, "Outside", {900, 900}, {50, 50});  // wholly out of view
  UIDrawList list;
  list.Build(*world.events);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"Viewport", "Inside"}));
  // A mask clips its children, not its own graphic.
  EXPECT_FALSE(list.items()[0].clipped);
  EXPECT_TRUE(list.items()[1].clipped);
  EXPECT_EQ(list.items()[1].clipRect, (Rect{400, 400, 200, 200}));
  // Only the mask's own image leaves the list; its content is still drawn.
  mask->SetShowMaskGraphic(false);
  list.Build(*world.events);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Inside"}));
}

TEST(UIDrawListTest, TextsAndFilledImages) {
  UITestWorld world({2000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  // One canvas unit now covers two pixels, which the items report as pixelsPerUnit.
  canvas->SetConstantScaleFactor(2.0f);
  auto* label = world.MakeRect(canvas->gameObject(), "Label", {200, 200}, {100, 40})
                    ->gameObject()
                    ->AddComponent<Text>();
  auto* bar = world.MakeImage(canvas->gameObject(), "Bar", {500, 200}, {100, 20});
  bar->SetType(UIImage::Type::Filled);
  bar->SetFillMethod(UIImage::FillMethod::Horizontal);
  bar->SetFillAmount(0.0f);
  UIDrawList list;
  list.Build(*world.events);
  EXPECT_TRUE(list.items().empty());  // an empty text and an empty fill draw nothing

  label->SetText("Level 3");
  bar->SetFillAmount(2.0f);
  // Fill amounts above 1 are clamped to 1.
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  std::vector<std::string> kinds;
  // This overload takes the event system and needs no separate Build: the new text and fill appear
  // although the list was last built empty.
  list.ForEachVisible(*world.events, [&](const UIDrawItem& item) {
    kinds.push_back(item.kind == UIDrawItem::Kind::Text ? "text" : "image");
    if (item.text) {
      EXPECT_EQ(item.text, label);
      EXPECT_FLOAT_EQ(item.pixelsPerUnit, 2.0f);
      // The local rectangle stays in canvas units around the centre, unaffected by the scale of 2.
      EXPECT_EQ(item.localRect, (Rect{-50, -20, 100, 40}));
    }
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{"text", "image"}));
}

TEST(TextLayoutTest, WrapsAtSpacesAndSplitsLongWords) {
  // The fixed measurer advances 0.5 em: at font size 10 every character is 5 units wide.
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const float kNoWrap = std::numeric_limits<float>::infinity();
  // A width of 30 holds 6 characters. "a bb" takes 4 and adding " ccc" would make 8, so the line
  // breaks there; "ccc dddd" is 8 as well and breaks again.
  const Case cases[] = {
      {"hello world", kNoWrap, {"hello world"}},
      {"hello world", 40, {"hello", "world"}},  // 8 characters per line
      {"hello world", 55, {"hello world"}},     // exactly fits
      {"a bb ccc dddd", 30, {"a bb", "ccc", "dddd"}},
      {"abcdefghij", 20, {"abcd", "efgh", "ij"}},  // one long word is split
      {"one\ntwo  three", kNoWrap, {"one", "two  three"}},
      {"trailing ", 40, {"trailing "}},  // spaces hang past the edge
      {"", 40, {}},
  };
  for (const Case& c : cases) {
    std::vector<TextLine> lines;
    LayoutTextLines(c.text, 10, false, c.width, FixedAdvanceMeasurer::Default(), lines);
    std::vector<std::string> got;
    // Lines are byte ranges into the source text with an exclusive end. The newline or space at a
    // break belongs to neither line.
    for (const TextLine& l : lines)
      got.emplace_back(std::string_view(c.text).substr(l.begin, l.end - l.begin));
    EXPECT_EQ(got, c.lines) << '"' << c.text << "\" in " << c.width;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Trailing spaces may exceed the width: "trailing " is 9 characters, 45 units in a width of
      // 40. back() needs a non-empty line, and none of these cases produces an empty one.
      if (std::isfinite(c.width) && got[i].back() != ' ') {
        EXPECT_LE(lines[i].width, c.width) << c.text;
      }
    }
  }
}

TEST(TextLayoutTest, Utf8IsDecodedAndMalformedBytesDoNotStopLayout) {
  EXPECT_EQ(Utf8Length("h\xC3\xA9llo"), 5u);                  // é is two bytes
  EXPECT_EQ(Utf8Length("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);  // € and an emoji
  size_t i = 0;
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC", i), 0x20ACu);
  // Decoding moves the index past the whole sequence, here three bytes.
  EXPECT_EQ(i, 3u);
  const std::string bad = "a\xFF\xC3";  // an invalid byte and a truncated sequence
  // Each malformed byte counts as one character, so layout always moves forward.
  EXPECT_EQ(Utf8Length(bad), 3u);
  i = 1;
  // U+FFFD is the Unicode replacement character, returned here for a byte that cannot start a
  // sequence.
  EXPECT_EQ(DecodeUtf8(bad, i), 0xFFFDu);
  i = 0;
  EXPECT_EQ(DecodeUtf8("\xC0\xAF", i), 0xFFFDu);  // an overlong '/'
  std::vector<TextLine> lines;
  LayoutTextLines(bad, 10, false, 10, FixedAdvanceMeasurer::Default(), lines);
  // A width of 10 holds two characters of 5 units, so the three characters need two lines.
  EXPECT_EQ(lines.size(), 2u);
}

TEST(TextLayoutTest, TextMeasuresThroughItsCanvasMeasurer) {
  // Advances a full em per character and ignores bold, so its results cannot be confused with the
  // fixed measurer's.
  struct Wide : TextMeasurer {
    float Advance(uint32_t, float size, bool) const override { return size; }
    float LineHeight(float size) const override { return size * 2; }
  } wide;
  UITestWorld world({1000, 1000});
  Canvas* canvas = world.MakeCanvas("C");
  auto* text =
      world.MakeRect(canvas->gameObject(), "T", {500, 500}, {90, 100})->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("ab cd ef");
  text->SetBold(true);
  // Preferred width is that of the unwrapped text: all 8 characters count, although the rectangle
  // is only 90 wide.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 8 * 20 * FixedAdvanceMeasurer::kBoldAdvance);
  world.events->SetTextMeasurer(&wide);
  // Still bold, but this measurer takes no account of it: 8 * 20 = 160.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 8 * 20);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 3 * 40);  // "ab" "cd" "ef": "ab cd" is 100 wide
  text->SetWrapping(false);
  // Without wrapping the text is a single line, 20 * 2 = 40 high.
  EXPECT_FLOAT_EQ(text->preferredHeight(), 40);
  text->SetLineSpacing(1.5f);
  // Line spacing scales the measurer's line height: 40 * 1.5 = 60.
  EXPECT_FLOAT_EQ(text->lineHeight(), 60);
  text->SetFontSize(-1);  // refused
  EXPECT_FLOAT_EQ(text->fontSize(), 20);
  // The event system was given a pointer to the local measurer, so it is cleared before the test
  // ends.
  world.events->SetTextMeasurer(nullptr);
}

}  // namespace
