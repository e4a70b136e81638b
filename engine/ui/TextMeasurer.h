// Text measuring behind an interface (the renderer's font atlas, or a fixed advance headless) and line
// layout.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Font metrics in canvas units. The renderer supplies one backed by its font atlas; layout
/// and hit areas then match what is drawn.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// Horizontal advance of one code point at `fontSize`.
  virtual float Advance(uint32_t codepoint, float fontSize, bool bold) const = 0;
  /// Distance between the baselines of two lines at `fontSize` (before line spacing).
  virtual float LineHeight(float fontSize) const = 0;
};

/// Every code point advances the same: headless runs get exact, font-free layout.
class FixedAdvanceMeasurer final : public TextMeasurer {
 public:
  /// Ratios of the font size, close to a common sans-serif's average glyph and line height.
  static constexpr float kAdvance = 0.5f;
  static constexpr float kBoldAdvance = 0.55f;
  static constexpr float kLineHeight = 1.2f;

  float Advance(uint32_t codepoint, float fontSize, bool bold) const override;
  float LineHeight(float fontSize) const override { return fontSize * kLineHeight; }
  /// A shared immutable instance.
  static const FixedAdvanceMeasurer& Default();
};

/// One laid-out line: a byte range of the text and its width.
struct TextLine {
  uint32_t begin = 0;
  uint32_t end = 0;
  float width = 0;
};

/// Decodes the code point at `index` and advances it. Malformed bytes decode as U+FFFD, one
/// byte at a time, so any byte string lays out without stopping.
uint32_t DecodeUtf8(std::string_view text, size_t& index);
/// Number of code points.
size_t Utf8Length(std::string_view text);

/// Breaks `text` into lines: at each '\n', and, when `maxWidth` is finite, before a word that
/// would cross it (the breaking space is dropped; a word longer than the width is split).
/// Empty text gives no lines. `lines` is cleared and refilled (reuse it to avoid allocation).
void LayoutTextLines(std::string_view text, float fontSize, bool bold, float maxWidth,
                     const TextMeasurer& measurer, std::vector<TextLine>& lines);

}  // namespace engine
