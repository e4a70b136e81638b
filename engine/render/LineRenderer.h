// Component that draws a polyline as a camera-facing ribbon (flame lines, guides).
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

/// Points in world space, or in the object's local space when useWorldSpace is false. Width
/// and colour blend from start to end along the line's length.
class LineRenderer : public Component {
 public:
  const char* typeName() const override { return "LineRenderer"; }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Resizes the point list (new points at the origin). Negative counts read as 0.
  void SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }
  /// Out-of-range indices are ignored.
  void SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
  }
  glm::vec3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : glm::vec3(0.0f);
  }
  void SetPositions(const glm::vec3* points, int count) {
    SetPositionCount(count);
    for (int i = 0; i < positionCount(); ++i) positions_[static_cast<size_t>(i)] = points[i];
  }
  const std::vector<glm::vec3>& positions() const { return positions_; }

  bool useWorldSpace = true;
  bool loop = false;
  /// Additive blending: glows in the dark, never darkens.
  bool additive = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  /// Offset of the line's pattern: x runs along the line (one unit per metre), y across it.
  /// Animating it makes the pattern flow.
  glm::vec2 textureOffset{0.0f};

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::vector<glm::vec3> positions_;
  int renderIndex_ = -1;
};

}  // namespace engine
