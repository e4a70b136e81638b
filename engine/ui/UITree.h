// Internal helpers shared by the UI's layout, hit tests and draw walk (not for game code).
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

/// Walk helpers with access to RectTransform internals. They assume the caller synced the
/// element first (a top-down walk syncs each child against its parent as it descends).
struct UITree {
  /// Places `child` in `parent`'s rectangle (absorbing outside moves first).
  static void SyncChild(const RectTransform* child, const RectTransform* parent) {
    child->SyncWith(parent->LocalRect());
  }
  static Rect LocalRect(const RectTransform* rt) { return rt->LocalRect(); }
  static const RectTransform::Cache& Components(const RectTransform* rt) { return rt->components(); }
  static void SyncDescendants(const RectTransform* rt) { rt->SyncDescendants(); }

  static void WorldCorners(const RectTransform* rt, std::array<glm::vec3, 4>& corners) {
    // z = 0 and w = 1 for every corner: two axis vectors and an origin do it.
    const Rect r = rt->LocalRect();
    const glm::mat4& m = rt->transform()->localToWorldMatrix();
    const glm::vec3 ax(m[0]), ay(m[1]);
    const glm::vec3 origin = glm::vec3(m[3]) + ax * r.x + ay * r.y;
    const glm::vec3 ex = ax * r.width, ey = ay * r.height;
    corners[0] = origin;
    corners[1] = origin + ey;
    corners[2] = origin + ex + ey;
    corners[3] = origin + ex;
  }

  static Rect Bounds(const std::array<glm::vec3, 4>& corners) {
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
      lo = glm::min(lo, glm::vec2(c));
      hi = glm::max(hi, glm::vec2(c));
    }
    return Rect::MinMax(lo, hi);
  }

  /// Inverts the element's placement on the screen plane: the local (x, y) whose world x, y is
  /// `screen`. False when the element is collapsed (scale 0 on an axis).
  static bool ScreenToLocal(const glm::mat4& m, glm::vec2 screen, glm::vec2& local) {
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - b * c;
    if (!(det > 1e-12f || det < -1e-12f)) return false;
    const float px = screen.x - m[3][0], py = screen.y - m[3][1];
    local = {(d * px - c * py) / det, (a * py - b * px) / det};
    return true;
  }

  static bool Contains(const RectTransform* rt, glm::vec2 screen) {
    glm::vec2 local;
    return ScreenToLocal(rt->transform()->localToWorldMatrix(), screen, local) &&
           rt->LocalRect().Contains(local);
  }
};

}  // namespace engine
