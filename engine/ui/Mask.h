// Clips a UI subtree to its object's rectangle, for drawing and for pointer hits.
#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Descendants draw only inside this object's rectangle (the draw list carries the clip as a
/// screen rectangle) and catch pointer events only inside it. The object's own Graphic is
/// drawn when showMaskGraphic is set.
class Mask : public Component {
 public:
  const char* typeName() const override { return "Mask"; }
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }

 protected:
  void Awake() override;

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
