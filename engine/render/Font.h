// Font atlas baked from TrueType files, text measurement, line wrapping and glyph layout.
// Works without a GPU: UI layout measures text headless; the renderer uploads image().
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

enum class FontStyle : uint8_t { Regular, Bold };
enum class TextAlign : uint8_t { Start, Center, End };  // left/top, centre, right/bottom

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// One glyph at the bake size: pen advance, quad relative to the pen on the baseline (y down),
/// and its uv rectangle in image() (v up, like every texture).
struct GlyphInfo {
  float advance = 0.0f;
  glm::vec2 offsetMin{0.0f};
  glm::vec2 offsetMax{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

/// A glyph placed on screen: pixel rectangle (y down) and uv rectangle in the atlas.
struct GlyphQuad {
  glm::vec2 min;
  glm::vec2 max;
  glm::vec2 uvMin;
  glm::vec2 uvMax;
};

struct TextLayout {
  glm::vec2 boxMin{0.0f};
  glm::vec2 boxMax{0.0f};
  float pixelSize = 24.0f;
  FontStyle style = FontStyle::Regular;
  TextAlign horizontal = TextAlign::Start;
  TextAlign vertical = TextAlign::Start;
  /// Wrap at the box width; otherwise lines break only at '\n'.
  bool wrap = false;
  /// Multiplies the font's line height.
  float lineSpacing = 1.0f;
};

/// ASCII, Latin-1 and common punctuation (dashes, curly quotes, bullet, ellipsis, euro, arrows,
/// a few symbols) of a regular and a bold face, packed in one RGBA atlas (white, coverage in alpha).
/// Code points that were not baked draw as '?'. It is the UI's TextMeasurer, and lines break with
/// the UI's LayoutTextLines, so what the UI lays out is exactly what is drawn (hence no kerning:
/// the measurer sees one code point at a time).
class FontAtlas final : public TextMeasurer {
 public:
  /// Pixel height the glyphs are baked at; other sizes scale (the atlas carries mipmaps).
  static constexpr float kBakePixelSize = 48.0f;

  /// Reads both files and bakes the atlas. On failure returns false, leaves the atlas unloaded and
  /// fills `error` with one line that names the file and the package fonts-dejavu-core.
  bool Load(const std::string& regularPath, const std::string& boldPath, std::string* error = nullptr);
  /// Load() with the DejaVu Sans files of the system.
  bool LoadDefault(std::string* error = nullptr);
  bool loaded() const { return loaded_; }

  const GlyphInfo& Glyph(FontStyle style, uint32_t codepoint) const;
  bool HasGlyph(uint32_t codepoint) const;

  /// TextMeasurer: advance of one code point at `fontSize` pixels (a tab is four spaces).
  float Advance(uint32_t codepoint, float fontSize, bool bold) const override;
  float LineHeight(float pixelSize) const override { return lineHeight_ * pixelSize / kBakePixelSize; }
  float Ascent(float pixelSize) const { return ascent_ * pixelSize / kBakePixelSize; }

  /// Width of one line (stops at '\n').
  float MeasureLine(std::string_view text, float pixelSize, FontStyle style = FontStyle::Regular) const;
  /// Size of the text block: widest line by number of lines times the line height.
  /// Empty text measures (0, 0). maxWidth > 0 wraps like WrapText.
  glm::vec2 MeasureText(std::string_view text, float pixelSize, FontStyle style = FontStyle::Regular,
                        float maxWidth = 0.0f) const;
  /// Splits `text` into lines at '\n' and, when maxWidth > 0, greedily at spaces so each line fits;
  /// a word wider than maxWidth is broken between characters (every line keeps at least one).
  /// The space at a wrap point belongs to no line. `out` is cleared and refilled (reuse it to
  /// avoid allocation). This is LayoutTextLines with this font as the measurer.
  void WrapText(std::string_view text, float pixelSize, float maxWidth, FontStyle style,
                std::vector<TextLine>& out) const;
  /// Places the glyphs of `text` in the layout box; `lines` is scratch space. `out` is cleared.
  void Layout(std::string_view text, const TextLayout& layout, std::vector<TextLine>& lines,
              std::vector<GlyphQuad>& out) const;

  const Image& image() const { return image_; }

 private:
  int SlotFor(uint32_t codepoint) const;

  bool loaded_ = false;
  Image image_;
  float ascent_ = 0.0f;
  float lineHeight_ = 0.0f;
  std::vector<uint32_t> codepoints_;  // baked code points, sorted
  std::vector<int> directSlot_;       // code point < 256 -> slot, -1 when absent
  std::vector<GlyphInfo> glyphs_[2];  // per style, by slot
  GlyphInfo empty_;
};

}  // namespace engine
