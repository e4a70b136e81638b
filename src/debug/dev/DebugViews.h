// Debug views drawn into the world with the renderer's lines: the navmesh, colliders and trigger
// volumes, the route to the next goal, and what registered objects (monsters) draw of themselves.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "src/world/DebugDraw.h"

namespace engine {
class Engine;
struct FrameDrawList;
}  // namespace engine

namespace dev {

/// One switch each. The monster views are drawn by the monsters (IDebugDrawable).
enum View : uint32_t {
  kViewNavMesh = 1u << 0,
  kViewColliders = 1u << 1,
  kViewTriggers = 1u << 2,
  kViewRoute = 1u << 3,
  kViewVision = 1u << 4,
  kViewStates = 1u << 5,
  kViewMonsterPaths = 1u << 6,
  kViewStats = 1u << 7,
  kViewOverview = 1u << 8,
};

struct ViewInfo {
  View view;
  const char* name;   ///< on the command line
  const char* label;  ///< in the panel
};
std::span<const ViewInfo> Views();

/// "navmesh,triggers" or "all" into view bits. False when a name is unknown (it goes to `bad`).
bool ParseViews(std::string_view list, uint32_t& views, std::string& bad);

struct DebugLabel {
  glm::vec3 at{0.0f};
  std::string text;
  glm::vec4 color{1.0f};
};

/// Collects the enabled views' lines into a frame and their labels for the overlay. Provides the
/// engine's DebugDrawRegistry for as long as it lives.
class DebugViews final : public DebugSketch {
 public:
  explicit DebugViews(engine::Engine& engine);
  ~DebugViews() override;
  DebugViews(const DebugViews&) = delete;
  DebugViews& operator=(const DebugViews&) = delete;

  uint32_t enabled = 0;

  /// Appends the lines of the enabled views to `frame` and refreshes labels().
  void AppendWorld(engine::FrameDrawList& frame);
  const std::vector<DebugLabel>& labels() const { return labels_; }
  /// Objects offering to draw themselves now.
  size_t drawables() const { return registry_.items().size(); }
  /// Line strips the last AppendWorld added.
  int linesAdded() const { return linesAdded_; }

  // DebugSketch
  void Line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) override;
  void Label(const glm::vec3& at, std::string_view text, const glm::vec4& color) override;

 private:
  void DrawNavMesh();
  void DrawColliders(bool triggers);
  void DrawRoute();
  void LookFromAbove();
  void Strip(const glm::vec3* points, uint32_t count, const glm::vec4& color, bool loop);

  engine::Engine& engine_;
  DebugDrawRegistry registry_;
  engine::FrameDrawList* frame_ = nullptr;
  std::vector<DebugLabel> labels_;
  int linesAdded_ = 0;
  // The navmesh outline changes only when the mesh does.
  std::vector<glm::vec3> navTriangles_;
  std::vector<glm::vec3> navClosed_;
  uint64_t navKey_ = 0;
  uint32_t navVersion_ = 0;
  // The route is planned a few times a second, not every frame.
  std::vector<glm::vec3> route_;
  double nextRoutePlan_ = 0.0;
};

}  // namespace dev
