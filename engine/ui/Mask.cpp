// Mask: makes sure the clipping object has a rectangle.
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Mask::Awake() { RectTransform::Ensure(gameObject()); }

}  // namespace engine
