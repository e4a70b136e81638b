// Text: measuring through the pluggable measurer.
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Measures and breaks text into lines with the metrics of the canvas's EventSystem, or
// fixed-advance ones without it. Lines are laid out anew on each call, and both preferred-size
// getters overwrite the same scratch buffer.
void Text::SetFontSize(float size) {
  // The negated test also refuses NaN, which a plain size <= 0 would let through.
  if (!(size > 0)) {
    Log::Error("Text '" + gameObject()->name() + "': font size " + std::to_string(size) +
               " refused (must be positive).");
    return;
  }
  fontSize_ = size;
}

const TextMeasurer& Text::measurer() const {
  if (const Canvas* c = canvas()) {
    if (const EventSystem* es = c->eventSystem()) return es->textMeasurer();
  }
  return FixedAdvanceMeasurer::Default();
}

float Text::lineHeight() const { return measurer().LineHeight(fontSize_) * lineSpacing_; }

float Text::preferredWidth() const {
  // Infinite width disables wrapping, whatever the wrapping setting.
  LayoutTextLines(text_, fontSize_, bold_, std::numeric_limits<float>::infinity(), measurer(), scratch_);
  float widest = 0;
  for (const TextLine& line : scratch_) widest = std::max(widest, line.width);
  return widest;
}

float Text::preferredHeight() const {
  LayoutLines(scratch_);
  // Three lines at a line height of 20 give 60.
  return static_cast<float>(scratch_.size()) * lineHeight();
}

void Text::LayoutLines(std::vector<TextLine>& lines) const {
  // Calling rect() brings the layout up to date first, so wrapping uses the current width.
  const float width = wrapping_ ? rectTransform()->rect().width : std::numeric_limits<float>::infinity();
  LayoutTextLines(text_, fontSize_, bold_, width, measurer(), lines);
}

}  // namespace engine
