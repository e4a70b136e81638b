// Image element: a sprite (or plain colour) filling its rectangle, optionally partly filled.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// The UI image (named UIImage because engine::Image is the renderer's pixel buffer).
/// The renderer resolves `sprite` by name; an empty name draws plain colour. `uvRect` picks a
/// part of the sprite (x, y, width, height in [0, 1] of the sprite). Filled images show
/// fillAmount of the rectangle: Horizontal and Vertical from the fillOrigin edge, radial ones
/// sweeping from fillOrigin. Hit tests use the whole rectangle, fill or not.
class UIImage : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  const char* typeName() const override { return "UIImage"; }

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  const glm::vec4& uvRect() const { return uvRect_; }
  void SetUvRect(const glm::vec4& uv) { uvRect_ = uv; }

  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1]; NaN reads as 0.
  void SetFillAmount(float amount);

  /// Keep the sprite's aspect ratio inside the rectangle (the renderer knows the sprite size).
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }

 private:
  std::string sprite_;
  glm::vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

/// The largest rectangle of aspect `aspect` (width / height) centred in `area` (for preserveAspect).
Rect FitAspect(const Rect& area, float aspect);

}  // namespace engine
