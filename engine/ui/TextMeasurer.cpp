// UTF-8 decoding, the fixed-advance measurer and word wrapping.
#include "engine/ui/TextMeasurer.h"

#include <cmath>

namespace engine {

// Turns UTF-8 text into measured lines: LayoutTextLines steps through the bytes with DecodeUtf8,
// asks the given measurer for the advance of each code point except newlines, and records byte
// ranges with their widths. DecodeUtf8 moves the caller's index forward by at least one byte per
// call, which is what lets the loops here end. The fixed measurer holds no state, so one shared
// instance can serve every caller.
float FixedAdvanceMeasurer::Advance(uint32_t /*codepoint*/, float fontSize, bool bold) const {
  return fontSize * (bold ? kBoldAdvance : kAdvance);
}

const FixedAdvanceMeasurer& FixedAdvanceMeasurer::Default() {
  static const FixedAdvanceMeasurer instance;
  return instance;
}

// `index` must be below text.size() on entry, since the lead byte is read before any length check.
uint32_t DecodeUtf8(std::string_view text, size_t& index) {
  constexpr uint32_t kReplacement = 0xFFFD;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(index);
  if (lead < 0x80) {
    ++index;
    return lead;
  }
  int extra = 0;
  uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++index;
    return kReplacement;
  }
  // index + extra is the position of the last byte needed. E2 82 at the end of the text needs
  // position 2 of 2 bytes, so each byte becomes its own U+FFFD.
  if (index + static_cast<size_t>(extra) >= text.size()) {  // truncated sequence
    ++index;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(index + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++index;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++index;
    return kReplacement;
  }
  index += static_cast<size_t>(extra) + 1;
  return cp;
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) DecodeUtf8(text, i);
  return n;
}

void LayoutTextLines(std::string_view text, float fontSize, bool bold, float maxWidth,
                     const TextMeasurer& measurer, std::vector<TextLine>& lines) {
  lines.clear();
  if (text.empty()) return;
  // Tested before the clamp below, so only a finite negative width becomes 0 and wraps at every
  // chance.
  const bool wrap = std::isfinite(maxWidth);
  if (maxWidth < 0) maxWidth = 0;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t lineStart = 0;
  float lineWidth = 0;
  size_t lastSpace = kNone;  // byte index of the last space on the line
  float widthBeforeSpace = 0;
  float widthAfterSpace = 0;
  const auto push = [&](size_t begin, size_t end, float width) {
    lines.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end), width});
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t charStart = i;
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\n') {
      push(lineStart, charStart, lineWidth);
      lineStart = i;
      lineWidth = 0;
      lastSpace = kNone;
      continue;
    }
    const float advance = measurer.Advance(cp, fontSize, bold);
    // Spaces may hang past the edge; anything else that would cross it starts a new line.
    while (wrap && cp != ' ' && lineWidth + advance > maxWidth && charStart > lineStart) {
      // At advance 5 and width 20, "ab cde" reaches 20 after 'c', so 'd' would cross. Bytes 0 to 2
      // go out with width 10, and the new line keeps 'c' at 20 - 15 = 5.
      if (lastSpace != kNone) {
        push(lineStart, lastSpace, widthBeforeSpace);
        lineStart = lastSpace + 1;
        lineWidth -= widthAfterSpace;
        // With the space used up, a second pass splits the word itself if it is still too wide.
        // The charStart > lineStart test keeps at least one character per line and ends the loop.
        lastSpace = kNone;
      } else {
        push(lineStart, charStart, lineWidth);
        lineStart = charStart;
        lineWidth = 0;
      }
    }
    if (cp == ' ') {
      lastSpace = charStart;
      widthBeforeSpace = lineWidth;
      widthAfterSpace = lineWidth + advance;
    }
    lineWidth += advance;
  }
  // Text ending in '\n' gets a last empty line here: "a\n" gives 0 to 1, then 2 to 2.
  push(lineStart, text.size(), lineWidth);
}

}  // namespace engine
