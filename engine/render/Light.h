// Component that lights the scene: one directional light (the strongest wins) and point lights.
#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

/// A directional light shines along its object's forward (+Z); a point light sits at the
/// object's position and fades to nothing at `range`.
class Light : public Component {
 public:
  enum class Type { Directional, Point };

  Light() = default;
  explicit Light(Type type) : type_(type) {}
  const char* typeName() const override { return "Light"; }

  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  const glm::vec3& color() const { return color_; }
  void SetColor(const glm::vec3& color) { color_ = color; }
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity < 0.0f ? 0.0f : intensity; }
  float range() const { return range_; }
  void SetRange(float range) { range_ = range > 0.0f ? range : 0.0f; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  Type type_ = Type::Point;
  glm::vec3 color_{1.0f};
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  int renderIndex_ = -1;
};

}  // namespace engine
