// Text element: a UTF-8 string laid out in its rectangle with size, alignment, wrapping and weight.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Text drawn in its rectangle. Sizes are canvas units. Measuring goes through the canvas's
/// EventSystem text measurer (the renderer's font), else the fixed-advance one.
class Text : public Graphic {
 public:
  const char* typeName() const override { return "Text"; }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  /// Must be positive (refused with an error otherwise).
  void SetFontSize(float size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  /// Wrap lines at the rectangle's width (else they overflow it).
  bool wrapping() const { return wrapping_; }
  void SetWrapping(bool wrap) { wrapping_ = wrap; }
  bool bold() const { return bold_; }
  void SetBold(bool bold) { bold_ = bold; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

  const TextMeasurer& measurer() const;
  /// Baseline-to-baseline distance including lineSpacing.
  float lineHeight() const;
  /// Width of the widest line with no wrapping.
  float preferredWidth() const;
  /// Height of all lines as laid out in the current rectangle.
  float preferredHeight() const;
  /// The lines as laid out in the current rectangle (wrapped when wrapping is on).
  void LayoutLines(std::vector<TextLine>& lines) const;

 private:
  std::string text_;
  float fontSize_ = 14.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrapping_ = true;
  bool bold_ = false;
  float lineSpacing_ = 1.0f;
  mutable std::vector<TextLine> scratch_;
};

}  // namespace engine
