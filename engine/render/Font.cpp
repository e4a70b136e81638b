// Font baking with stb_truetype (the implementation is compiled into libstb) and text layout.
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace engine {
namespace {

// Turns a regular and a bold TrueType file into one glyph atlas, then measures and places text
// with it. Load() must succeed before glyphs can be looked up: it checks both files, picks the
// code points, packs both faces and fills the metric tables. A code point's position in the sorted
// codepoints_ is its slot, and that slot indexes the glyph table of either style. Measuring and
// Layout() share Advance() and the same line breaking, so measured and drawn widths agree. Metrics
// are stored at the bake size and scaled to the requested size on each call.
constexpr uint32_t kFirstAscii = 32, kLastAscii = 126;
// Atlas padding in texels: keeps neighbours apart down to the second mip level.
constexpr int kPadding = 4;

// Punctuation and symbols beyond Latin-1 that game texts commonly use.
constexpr uint32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                         0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190,
                                         0x2191, 0x2192, 0x2193, 0x2212, 0x221E, 0x2605, 0x2606, 0x2665,
                                         0x2713, 0x2715, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x25CF};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so callers always get at least one byte on success.
  return !out.empty();
}

// Font files store numbers with the high byte first. The caller must make sure that at + 3 is
// within the data.
uint32_t ReadU32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// stb_truetype trusts the file's table offsets; check the header and the table directory first so a
// file that is not a font (or is cut short) is refused instead of read out of bounds.
bool LooksLikeTrueType(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const uint32_t tag = ReadU32(d, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const size_t tables = (size_t{d[4]} << 8) | d[5];
  // The directory follows the 12-byte header with 16 bytes per table: ten tables need 12 + 160 =
  // 172 bytes.
  if (tables == 0 || 12 + tables * 16 > d.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = 12 + t * 16;
    // 64-bit values keep the sum from wrapping: offset 0xFFFFFFF0 plus length 0x20 would come to
    // 0x10 in 32 bits and pass the check.
    const uint64_t offset = ReadU32(d, entry + 8), length = ReadU32(d, entry + 12);
    if (offset + length > d.size()) return false;
  }
  return true;
}

}  // namespace

bool FontAtlas::LoadDefault(std::string* error) {
  return Load(kDefaultFontPath, kDefaultBoldFontPath, error);
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
  // Cleared first, so every early return below leaves the atlas unloaded, even where some tables
  // have already been replaced.
  loaded_ = false;
  const std::string paths[2] = {regularPath, boldPath};
  // Each stbtt_fontinfo points into its file's bytes, so these buffers have to live until the last
  // metric is read at the end of this function.
  std::vector<unsigned char> files[2];
  stbtt_fontinfo info[2];
  for (int s = 0; s < 2; ++s) {
    if (!ReadFile(paths[s], files[s])) {
      if (error)
        *error = "font file '" + paths[s] +
                 "' not found or unreadable: install the Debian package fonts-dejavu-core";
      return false;
    }
    if (!LooksLikeTrueType(files[s]) || !stbtt_InitFont(&info[s], files[s].data(), 0)) {
      if (error)
        *error = "font file '" + paths[s] + "' is not a usable TrueType font: reinstall fonts-dejavu-core";
      return false;
    }
  }

  // Bake what the regular face has; '?' must be there for the fallback.
  codepoints_.clear();
  auto consider = [&](uint32_t cp) {
    // Glyph index 0 is the font's "missing" glyph. Only the regular face is asked; the bold one is
    // baked with the same list, so that slots match between styles.
    if (stbtt_FindGlyphIndex(&info[0], static_cast<int>(cp)) != 0) codepoints_.push_back(cp);
  };
  for (uint32_t cp = kFirstAscii; cp <= kLastAscii; ++cp) consider(cp);
  for (uint32_t cp = 0xA0; cp <= 0xFF; ++cp) consider(cp);
  for (uint32_t cp : kExtraCodepoints) consider(cp);
  // The extra symbols are not listed in ascending order, and the binary searches here and in
  // SlotFor() need sorted data. Slots are assigned from this order, so it must not change
  // afterwards.
  std::sort(codepoints_.begin(), codepoints_.end());
  if (!std::binary_search(codepoints_.begin(), codepoints_.end(), uint32_t{'?'})) {
    if (error)
      *error = "font file '" + regularPath + "' has no basic Latin glyphs: reinstall fonts-dejavu-core";
    return false;
  }
  // Code points below 256 get a direct table, which spares the most frequent lookups a search.
  directSlot_.assign(256, -1);
  for (size_t i = 0; i < codepoints_.size(); ++i)
    if (codepoints_[i] < 256) directSlot_[codepoints_[i]] = static_cast<int>(i);

  // Pack both faces into one atlas, growing it until everything fits.
  std::vector<int> cps(codepoints_.begin(), codepoints_.end());
  std::vector<stbtt_packedchar> packed[2];
  std::vector<unsigned char> alpha;
  int w = 1024, h = 1024;
  bool ok = false;
  // Width and height double in turn: the attempts use 1024x1024, 2048x1024 and 2048x2048 texels.
  // Each one starts over with a blank bitmap and packs both faces again.
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    alpha.assign(static_cast<size_t>(w) * h, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), w, h, 0, kPadding, nullptr)) break;
    ok = true;
    for (int s = 0; s < 2 && ok; ++s) {
      packed[s].assign(cps.size(), stbtt_packedchar{});
      stbtt_pack_range range{};
      range.font_size = kBakePixelSize;
      range.array_of_unicode_codepoints = cps.data();
      range.num_chars = static_cast<int>(cps.size());
      range.chardata_for_range = packed[s].data();
      // Zero means that some glyph did not fit. The loop then stops, and a larger atlas is tried
      // if an attempt is left.
      ok = stbtt_PackFontRanges(&pc, files[s].data(), 0, &range, 1) != 0;
    }
    stbtt_PackEnd(&pc);
    if (!ok) (attempt % 2 == 0 ? w : h) *= 2;
  }
  if (!ok) {
    if (error) *error = "could not bake the font atlas from '" + regularPath + "'";
    return false;
  }

  // White RGBA with coverage in alpha, flipped so row 0 is the bottom like every texture.
  image_ = Image(w, h, {255, 255, 255, 0});
  // stb_truetype writes the top row first, so row y goes to h - 1 - y. The uv rectangles below are
  // flipped to match.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image_.At(x, h - 1 - y)[3] = alpha[static_cast<size_t>(y) * w + x];

  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (int s = 0; s < 2; ++s) {
    glyphs_[s].resize(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
      const stbtt_packedchar& p = packed[s][i];
      GlyphInfo& g = glyphs_[s][i];
      g.advance = p.xadvance;
      g.offsetMin = {p.xoff, p.yoff};
      g.offsetMax = {p.xoff2, p.yoff2};
      // With v up, the glyph's lower edge y1 gives the smaller v: rows 0 to 48 of a 1024-texel
      // atlas become v 0.953 to 1.
      g.uvMin = {static_cast<float>(p.x0) / fw, 1.0f - static_cast<float>(p.y1) / fh};
      g.uvMax = {static_cast<float>(p.x1) / fw, 1.0f - static_cast<float>(p.y0) / fh};
    }
    const float scale = stbtt_ScaleForPixelHeight(&info[s], kBakePixelSize);
    // The regular face sets ascent and line height for both styles, so switching to bold does not
    // move lines. The descent is negative below the baseline, so subtracting it adds to the
    // height.
    if (s == 0) {
      int ascent, descent, gap;
      stbtt_GetFontVMetrics(&info[0], &ascent, &descent, &gap);
      ascent_ = static_cast<float>(ascent) * scale;
      lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    }
  }
  loaded_ = true;
  return true;
}

// Returns -1 for a code point that was not baked; Glyph() then falls back to '?'.
int FontAtlas::SlotFor(uint32_t cp) const {
  if (cp < 256) return directSlot_.empty() ? -1 : directSlot_[cp];
  auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
  if (it == codepoints_.end() || *it != cp) return -1;
  return static_cast<int>(it - codepoints_.begin());
}

bool FontAtlas::HasGlyph(uint32_t cp) const { return loaded_ && SlotFor(cp) >= 0; }

const GlyphInfo& FontAtlas::Glyph(FontStyle style, uint32_t cp) const {
  if (!loaded_ || cp < kFirstAscii || cp == 0x7F) return empty_;  // control characters take no room
  int slot = SlotFor(cp);
  // Load() refuses a font without '?', so this slot exists whenever the atlas is loaded.
  if (slot < 0) slot = SlotFor('?');
  return glyphs_[static_cast<int>(style)][static_cast<size_t>(slot)];
}

float FontAtlas::Advance(uint32_t cp, float fontSize, bool bold) const {
  const FontStyle style = bold ? FontStyle::Bold : FontStyle::Regular;
  const float scale = fontSize / kBakePixelSize;
  // Tabs are handled before the lookup, because Glyph() gives control characters no width.
  if (cp == '\t') return Glyph(style, ' ').advance * 4.0f * scale;
  return Glyph(style, cp).advance * scale;
}

float FontAtlas::MeasureLine(std::string_view text, float pixelSize, FontStyle style) const {
  float width = 0.0f;
  for (size_t pos = 0; pos < text.size();) {
    // DecodeUtf8() moves `pos` past the bytes it read, which is why the loop header has no step of
    // its own.
    uint32_t cp = DecodeUtf8(text, pos);
    if (cp == '\n') break;
    width += Advance(cp, pixelSize, style == FontStyle::Bold);
  }
  return width;
}

void FontAtlas::WrapText(std::string_view text, float pixelSize, float maxWidth, FontStyle style,
                         std::vector<TextLine>& out) const {
  // Zero, negative, infinite and NaN widths all mean no wrapping.
  const bool wrap = maxWidth > 0.0f && std::isfinite(maxWidth);
  LayoutTextLines(text, pixelSize, style == FontStyle::Bold, wrap ? maxWidth : INFINITY, *this, out);
}

glm::vec2 FontAtlas::MeasureText(std::string_view text, float pixelSize, FontStyle style,
                                 float maxWidth) const {
  // A reused buffer: layout measures often and must not allocate once warm.
  thread_local std::vector<TextLine> lines;
  WrapText(text, pixelSize, maxWidth, style, lines);
  float w = 0.0f;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  // Uses the font's plain line height; TextLayout::lineSpacing is applied only in Layout().
  return {w, static_cast<float>(lines.size()) * LineHeight(pixelSize)};
}

void FontAtlas::Layout(std::string_view text, const TextLayout& layout, std::vector<TextLine>& lines,
                       std::vector<GlyphQuad>& out) const {
  out.clear();
  // The negated comparison also refuses a NaN size. `out` is already empty by now, so a refused
  // call leaves no stale quads.
  if (!loaded_ || text.empty() || !(layout.pixelSize > 0.0f)) return;
  const glm::vec2 box = layout.boxMax - layout.boxMin;
  // WrapText() takes 0 as "do not wrap", so a box without width is raised to one pixel to keep
  // wrapping on.
  WrapText(text, layout.pixelSize, layout.wrap ? std::max(box.x, 1.0f) : 0.0f, layout.style, lines);
  const bool bold = layout.style == FontStyle::Bold;
  const float scale = layout.pixelSize / kBakePixelSize;
  const float lineH = LineHeight(layout.pixelSize) * layout.lineSpacing;
  const float total = lineH * static_cast<float>(lines.size());
  float y = layout.boxMin.y;
  // A 60-pixel block in a 100-pixel box starts 20 pixels down. A block taller than the box gets a
  // negative offset and sticks out equally at top and bottom.
  if (layout.vertical == TextAlign::Center) y += (box.y - total) * 0.5f;
  if (layout.vertical == TextAlign::End) y = layout.boxMax.y - total;
  for (const TextLine& line : lines) {
    float x = layout.boxMin.x;
    // Trailing spaces hang past the edge, so they do not count for alignment.
    size_t end = line.end;
    while (end > line.begin && text[end - 1] == ' ') --end;
    // Takes the trimmed spaces off the measured width: two trailing spaces remove two space
    // advances.
    const float width =
        line.width - Advance(' ', layout.pixelSize, bold) * static_cast<float>(line.end - end);
    if (layout.horizontal == TextAlign::Center) x += (box.x - width) * 0.5f;
    if (layout.horizontal == TextAlign::End) x = layout.boxMax.x - width;
    // Whole-pixel pen start and baseline keep glyphs crisp at the bake size.
    x = std::round(x);
    // Only the baseline is rounded, while `y` keeps its fraction, so rounding errors do not add up
    // from line to line.
    const float baseline = std::round(y + Ascent(layout.pixelSize));
    for (size_t pos = line.begin; pos < end;) {
      const uint32_t cp = DecodeUtf8(text, pos);
      const GlyphInfo& g = Glyph(layout.style, cp);
      // Spaces and glyphs without area yield no quad, but the pen still moves on below.
      if (cp != ' ' && g.offsetMax.x > g.offsetMin.x && g.offsetMax.y > g.offsetMin.y) {
        out.push_back({{x + g.offsetMin.x * scale, baseline + g.offsetMin.y * scale},
                       {x + g.offsetMax.x * scale, baseline + g.offsetMax.y * scale},
                       g.uvMin,
                       g.uvMax});
      }
      x += Advance(cp, layout.pixelSize, bold);
    }
    y += lineH;
  }
}

}  // namespace engine
