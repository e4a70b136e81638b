// Cells and portals: which parts of an indoor world a camera can see, so the rest is not drawn.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Space split into cells (axis-aligned boxes: rooms, corridors) joined by portals (the box of an
/// opening between two cells: a doorway, an open join) that are open or closed. Compute() finds
/// the cells a camera can see: its own cell, and every cell behind an open portal that lies in the
/// view as narrowed by the portals on the way there. The narrowing works on screen rectangles and
/// only ever keeps too much, never too little: a portal that reaches behind the camera keeps the
/// whole narrowed view. A camera outside every cell (an overview, a flight above the roofs) sees
/// every cell, as does an empty set of cells.
///
/// Cells, portals and the visible set are plain arrays: Compute() allocates nothing once the set
/// is built, and costs a walk over the open portals in view.
class CellVisibility {
 public:
  using CellId = int;
  using PortalId = int;

  /// Forgets every cell and portal (everything is visible again).
  void Clear();
  /// A cell over the box; ids count from 0 in the order of adding.
  CellId AddCell(const glm::vec3& min, const glm::vec3& max);
  /// A portal between cells `a` and `b` over the box of the opening (it may be flat on one axis).
  /// Returns -1 and adds nothing when a cell id is unknown or `a` equals `b`.
  PortalId AddPortal(CellId a, CellId b, const glm::vec3& min, const glm::vec3& max, bool open = true);
  void SetPortalOpen(PortalId portal, bool open);
  bool portalOpen(PortalId portal) const;
  int cellCount() const { return static_cast<int>(cells_.size()); }
  int portalCount() const { return static_cast<int>(portals_.size()); }
  /// The first cell whose box holds `p` (borders included), or -1.
  CellId CellAt(const glm::vec3& p) const;

  /// The visible set for a camera at `eye` with the view-projection matrix `viewProj` (clip space
  /// of OpenGL: x, y and z within -w..w are in view).
  void Compute(const glm::vec3& eye, const glm::mat4& viewProj);
  /// True when every cell counts as visible (no cells, the camera outside them all, or a view too
  /// tangled to narrow within the work budget).
  bool allVisible() const { return allVisible_; }
  bool cellVisible(CellId cell) const;
  /// The camera's cell in the last Compute(), or -1.
  CellId cameraCell() const { return cameraCell_; }
  int visibleCellCount() const;
  /// True when something inside the box may be seen: it touches a visible cell, or lies outside
  /// every cell (what no cell holds is never hidden).
  bool BoxVisible(const glm::vec3& min, const glm::vec3& max) const;

  /// Portal steps one Compute() may take before it gives up and shows everything: far beyond what
  /// a building of rooms and corridors needs, and a bound on a graph of many loops in view.
  static constexpr int kMaxSteps = 4096;

 private:
  struct Box {
    glm::vec3 min, max;
  };
  struct Portal {
    CellId a, b;
    Box box;
    bool open;
  };
  /// A screen rectangle in normalised device coordinates.
  struct Rect {
    glm::vec2 min, max;
  };
  bool Visit(CellId cell, const Rect& view, const glm::vec3& eye, const glm::mat4& viewProj, int& steps);
  static Rect ProjectPortal(const Box& box, const glm::vec3& eye, const glm::mat4& viewProj,
                            const Rect& view);

  std::vector<Box> cells_;
  std::vector<Portal> portals_;
  /// Portal ids of each cell, as ranges into cellPortals_ (rebuilt when the set changes).
  std::vector<int> cellPortals_;
  std::vector<int> cellPortalStart_;
  bool adjacencyDirty_ = true;
  std::vector<uint8_t> visible_;
  std::vector<uint8_t> onPath_;
  bool allVisible_ = true;
  CellId cameraCell_ = -1;
};

}  // namespace engine
