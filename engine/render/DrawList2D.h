// The 2D layer of a frame: textured quads and text runs in pixel coordinates, drawn in order on
// top of the 3D scene. Whoever draws UI fills it; the renderer consumes it. Plain data, no GL.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// Pixel rectangle, origin at the top-left of the viewport, y down.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};
inline constexpr UiRect kNoClip{{-1e9f, -1e9f}, {1e9f, 1e9f}};

inline UiRect Intersect(const UiRect& a, const UiRect& b) {
  UiRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);
  return r;
}

struct UiQuad {
  UiRect rect;
  /// Texture rectangle with v up: the default shows the whole image upright.
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
  glm::vec4 color{1.0f};
  TextureId texture = kWhiteTexture;
  /// Clockwise on screen, in radians, about `pivot` (0..1 of the rect). Rotated quads ignore the
  /// clip rectangle (clipping applies to axis-aligned quads and text).
  float rotation = 0.0f;
  glm::vec2 pivot{0.5f};
};

struct UiTextRun {
  uint32_t textBegin = 0;
  uint32_t textLength = 0;
  TextLayout layout;
  glm::vec4 color{1.0f};
};

struct UiItem {
  enum class Kind : uint8_t { Quad, Text };
  Kind kind = Kind::Quad;
  UiRect clip = kNoClip;
  UiQuad quad;
  UiTextRun text;
};

/// Ordered 2D draw commands for one frame. Clear() keeps the storage, so a warm list does not
/// allocate. Items take the clip rectangle on top of the clip stack when added.
class DrawList2D {
 public:
  void Clear() {
    items_.clear();
    text_.clear();
    clipStack_.clear();
  }

  void AddQuad(const UiQuad& quad) {
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Quad;
    item.clip = CurrentClip();
    item.quad = quad;
  }

  void AddRect(const UiRect& rect, glm::vec4 color, TextureId texture = kWhiteTexture) {
    UiQuad q;
    q.rect = rect;
    q.color = color;
    q.texture = texture;
    AddQuad(q);
  }

  /// A sprite stretched with fixed corners: `border` texels of each edge of a `textureSize` image
  /// map to `screenBorder` pixels; only the middle bands stretch (rounded buttons, panels).
  void AddNineSlice(const UiRect& rect, TextureId texture, glm::vec2 textureSize, float border,
                    float screenBorder, glm::vec4 color) {
    const glm::vec2 size = rect.max - rect.min;
    const float sb = std::min(screenBorder, std::min(size.x, size.y) * 0.5f);
    const float xs[4] = {rect.min.x, rect.min.x + sb, rect.max.x - sb, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + sb, rect.max.y - sb, rect.max.y};
    const glm::vec2 b = glm::vec2(border) / textureSize;
    const float us[4] = {0.0f, b.x, 1.0f - b.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - b.y, b.y, 0.0f};  // screen y down, texture v up
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (xs[c + 1] <= xs[c] || ys[r + 1] <= ys[r]) continue;
        UiQuad q;
        q.rect = {{xs[c], ys[r]}, {xs[c + 1], ys[r + 1]}};
        q.uvMin = {us[c], vs[r + 1]};
        q.uvMax = {us[c + 1], vs[r]};
        q.color = color;
        q.texture = texture;
        AddQuad(q);
      }
    }
  }

  /// Text laid out in layout.boxMin..boxMax (copied; `text` need not outlive the call).
  void AddText(std::string_view text, const TextLayout& layout, glm::vec4 color) {
    if (text.empty()) return;
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Text;
    item.clip = CurrentClip();
    item.text.textBegin = static_cast<uint32_t>(text_.size());
    item.text.textLength = static_cast<uint32_t>(text.size());
    item.text.layout = layout;
    item.text.color = color;
    text_.append(text);
  }

  /// Nested clipping: each push intersects with the current clip.
  void PushClip(const UiRect& rect) { clipStack_.push_back(Intersect(CurrentClip(), rect)); }
  void PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
  }
  UiRect CurrentClip() const { return clipStack_.empty() ? kNoClip : clipStack_.back(); }

  const std::vector<UiItem>& items() const { return items_; }
  std::string_view Text(const UiTextRun& run) const {
    return std::string_view(text_).substr(run.textBegin, run.textLength);
  }

 private:
  std::vector<UiItem> items_;
  std::string text_;
  std::vector<UiRect> clipStack_;
};

}  // namespace engine
