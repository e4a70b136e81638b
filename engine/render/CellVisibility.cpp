// Portal walk over screen rectangles.
#include "engine/render/CellVisibility.h"

#include <algorithm>

namespace engine {
namespace {

// A portal corner this close to the camera plane (clip w) cannot be projected reliably.
constexpr float kMinClipW = 1e-3f;
// The camera this close to a portal's box looks through it whole: at a doorway the opening
// fills the view, whatever its corners project to.
constexpr float kPortalNearMargin = 0.1f;

// Borders count as inside, so a point on a wall shared by two cells is inside both. A positive
// `margin` grows the box by that much on all six sides.
bool Inside(const glm::vec3& p, const glm::vec3& min, const glm::vec3& max, float margin = 0.0f) {
  return p.x >= min.x - margin && p.y >= min.y - margin && p.z >= min.z - margin && p.x <= max.x + margin &&
         p.y <= max.y + margin && p.z <= max.z + margin;
}

// Two boxes touch when their intervals overlap on all three axes. Equal bounds count, so a box
// flush against a cell's wall belongs to that cell too.
bool Touches(const glm::vec3& aMin, const glm::vec3& aMax, const glm::vec3& bMin, const glm::vec3& bMax) {
  return aMin.x <= bMax.x && aMin.y <= bMax.y && aMin.z <= bMax.z && bMin.x <= aMax.x && bMin.y <= aMax.y &&
         bMin.z <= aMax.z;
}

}  // namespace

void CellVisibility::Clear() {
  cells_.clear();
  portals_.clear();
  adjacencyDirty_ = true;
  allVisible_ = true;
  cameraCell_ = -1;
}

CellVisibility::CellId CellVisibility::AddCell(const glm::vec3& min, const glm::vec3& max) {
  // The corners may come in any order: sorting them per axis keeps min <= max, which the tests in
  // Inside() and Touches() rely on.
  cells_.push_back({glm::min(min, max), glm::max(min, max)});
  adjacencyDirty_ = true;
  return static_cast<CellId>(cells_.size() - 1);
}

CellVisibility::PortalId CellVisibility::AddPortal(CellId a, CellId b, const glm::vec3& min,
                                                   const glm::vec3& max, bool open) {
  if (a < 0 || b < 0 || a >= cellCount() || b >= cellCount() || a == b) return -1;
  portals_.push_back({a, b, {glm::min(min, max), glm::max(min, max)}, open});
  adjacencyDirty_ = true;
  return static_cast<PortalId>(portals_.size() - 1);
}

void CellVisibility::SetPortalOpen(PortalId portal, bool open) {
  // The adjacency stays valid here, because the portal lists hold open and closed portals alike
  // and Visit() reads the flag as it walks. The change shows in the visible set after the next
  // Compute().
  if (portal >= 0 && portal < portalCount()) portals_[static_cast<size_t>(portal)].open = open;
}

bool CellVisibility::portalOpen(PortalId portal) const {
  return portal >= 0 && portal < portalCount() && portals_[static_cast<size_t>(portal)].open;
}

CellVisibility::CellId CellVisibility::CellAt(const glm::vec3& p) const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (Inside(p, cells_[i].min, cells_[i].max)) return static_cast<CellId>(i);
  return -1;
}

bool CellVisibility::cellVisible(CellId cell) const {
  if (allVisible_) return true;
  return cell >= 0 && static_cast<size_t>(cell) < visible_.size() && visible_[static_cast<size_t>(cell)];
}

int CellVisibility::visibleCellCount() const {
  if (allVisible_) return cellCount();
  return static_cast<int>(std::count(visible_.begin(), visible_.end(), uint8_t{1}));
}

// One visible cell is enough: a box straddling a hidden room and a visible one is kept. Only a box
// that touches cells, all of them hidden, is rejected.
bool CellVisibility::BoxVisible(const glm::vec3& min, const glm::vec3& max) const {
  if (allVisible_) return true;
  bool inAnyCell = false;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!Touches(min, max, cells_[i].min, cells_[i].max)) continue;
    if (visible_[i]) return true;
    inAnyCell = true;
  }
  return !inAnyCell;
}

CellVisibility::Rect CellVisibility::ProjectPortal(const Box& box, const glm::vec3& eye,
                                                   const glm::mat4& viewProj, const Rect& view) {
  if (Inside(eye, box.min, box.max, kPortalNearMargin)) return view;
  // The box cut by the camera plane (clip w = kMinClipW): its corners in front, and where its
  // edges cross the plane. Their projections bound what can be seen of the opening.
  glm::vec4 clip[8];
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i choose the max side per axis: i = 5 (binary 101) is max x, min y,
    // max z.
    const glm::vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                           (i & 4) ? box.max.z : box.min.z);
    clip[i] = viewProj * glm::vec4(corner, 1.0f);
  }
  // Starts inside out, so the first added point sets both bounds.
  Rect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
  bool any = false;
  auto add = [&](const glm::vec4& c) {
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    r.min = glm::min(r.min, ndc);
    r.max = glm::max(r.max, ndc);
    any = true;
  };
  for (int i = 0; i < 8; ++i) {
    if (clip[i].w >= kMinClipW) add(clip[i]);
    for (int bit : {1, 2, 4}) {
      const int j = i | bit;
      // Setting a bit that is already set gives the same corner, so each of the 12 edges is
      // handled once, from its end with the clear bit.
      if (j == i) continue;
      const float wi = clip[i].w - kMinClipW, wj = clip[j].w - kMinClipW;
      // The ends lie on opposite sides of the plane, so wi - wj is never zero. With wi = 3 and wj
      // = -1 the blend factor is 0.75, and 3 + 0.75 * (-1 - 3) = 0 lands exactly on the plane.
      if ((wi < 0.0f) != (wj < 0.0f)) add(glm::mix(clip[i], clip[j], wi / (wi - wj)));
    }
  }
  // Wholly behind the camera: nothing of it is seen.
  if (!any) return {glm::vec2(1.0f), glm::vec2(-1.0f)};
  // When the opening lies beside the view this intersection comes out with min above max, which
  // Visit() reads as nothing seen.
  return {glm::max(r.min, view.min), glm::min(r.max, view.max)};
}

// Depth-first walk that marks `cell` and goes on through its open portals with an ever smaller
// rectangle. onPath_ blocks only the cells on the current route, so loops end, yet a cell can be
// entered again by another doorway whose rectangle may reveal more. Returns false once the step
// budget is spent, which unwinds the whole walk.
bool CellVisibility::Visit(CellId cell, const Rect& view, const glm::vec3& eye, const glm::mat4& viewProj,
                           int& steps) {
  const size_t c = static_cast<size_t>(cell);
  visible_[c] = 1;
  onPath_[c] = 1;
  for (int k = cellPortalStart_[c]; k < cellPortalStart_[c + 1]; ++k) {
    const Portal& p = portals_[static_cast<size_t>(cellPortals_[static_cast<size_t>(k)])];
    const CellId other = p.a == cell ? p.b : p.a;
    if (!p.open || onPath_[static_cast<size_t>(other)]) continue;
    if (++steps > kMaxSteps) return false;
    const Rect narrowed = ProjectPortal(p.box, eye, viewProj, view);
    // Strict comparisons keep a rectangle of zero width or height, such as a flat portal seen
    // edge-on.
    if (narrowed.min.x > narrowed.max.x || narrowed.min.y > narrowed.max.y) continue;
    if (!Visit(other, narrowed, eye, viewProj, steps)) return false;
  }
  // Leaving the cell frees it for other routes. An aborted walk skips this, which is why Compute()
  // clears onPath_ before each walk.
  onPath_[c] = 0;
  return true;
}

void CellVisibility::Compute(const glm::vec3& eye, const glm::mat4& viewProj) {
  if (adjacencyDirty_) {
    // Portal lists per cell, in one array: counting pass, then filling.
    cellPortalStart_.assign(cells_.size() + 1, 0);
    // Counts go one place to the right so that the running sum yields start offsets. Three cells
    // with portals 0-1 and 1-2 count {0, 1, 2, 1} and sum to {0, 1, 3, 4}: cell 1 owns entries 1
    // and 2.
    for (const Portal& p : portals_) {
      ++cellPortalStart_[static_cast<size_t>(p.a) + 1];
      ++cellPortalStart_[static_cast<size_t>(p.b) + 1];
    }
    for (size_t i = 1; i < cellPortalStart_.size(); ++i) cellPortalStart_[i] += cellPortalStart_[i - 1];
    cellPortals_.assign(portals_.size() * 2, 0);
    // A moving write position per cell; cellPortalStart_ itself must stay intact for Visit().
    std::vector<int> fill(cellPortalStart_.begin(), cellPortalStart_.end() - 1);
    for (size_t i = 0; i < portals_.size(); ++i) {
      cellPortals_[static_cast<size_t>(fill[static_cast<size_t>(portals_[i].a)]++)] = static_cast<int>(i);
      cellPortals_[static_cast<size_t>(fill[static_cast<size_t>(portals_[i].b)]++)] = static_cast<int>(i);
    }
    visible_.assign(cells_.size(), 0);
    onPath_.assign(cells_.size(), 0);
    adjacencyDirty_ = false;
  }
  cameraCell_ = CellAt(eye);
  allVisible_ = cameraCell_ < 0;
  if (allVisible_) return;
  std::fill(visible_.begin(), visible_.end(), uint8_t{0});
  std::fill(onPath_.begin(), onPath_.end(), uint8_t{0});
  int steps = 0;
  // The walk starts with the full screen, -1..1 on both axes. Running out of steps leaves the
  // visible set incomplete, so everything is shown instead.
  if (!Visit(cameraCell_, Rect{glm::vec2(-1.0f), glm::vec2(1.0f)}, eye, viewProj, steps)) allVisible_ = true;
}

}  // namespace engine
