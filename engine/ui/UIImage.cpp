// UIImage: fill clamping and the aspect-fit helper.
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

// Limits fill amounts to [0, 1] and fits a rectangle of a given aspect inside another.
void UIImage::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Rect FitAspect(const Rect& area, float aspect) {
  // The negated test also catches a NaN aspect.
  if (!(aspect > 0) || area.width <= 0 || area.height <= 0) return area;
  float w = area.width;
  float h = w / aspect;
  // Area 200 by 50 at aspect 2: h = 100 is too tall, so h = 50 and w = 100.
  if (h > area.height) {
    h = area.height;
    w = h * aspect;
  }
  return {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
}

}  // namespace engine
