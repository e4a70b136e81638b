// What world objects show in the developer views: a sketch pad they draw on, and the registry
// through which they offer to draw. Both exist only while the developer tools run.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"

/// The views an object may draw into; the developer panel switches each on and off.
enum DebugLayer : uint32_t {
  kDebugVision = 1u << 0,  ///< vision cones and what is currently seen
  kDebugStates = 1u << 1,  ///< state and target, as a label over the object
  kDebugPaths = 1u << 2,   ///< the navigation path being followed
};

/// World-space lines and labels for one frame.
class DebugSketch {
 public:
  virtual ~DebugSketch() = default;
  virtual void Line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) = 0;
  virtual void Label(const glm::vec3& at, std::string_view text, const glm::vec4& color) = 0;
};

/// Implemented by objects with something to show (monsters: vision, state and target, path).
class IDebugDrawable {
 public:
  virtual ~IDebugDrawable() = default;
  /// Draws what `layers` asks for; called once per drawn frame while registered.
  virtual void DrawDebug(DebugSketch& sketch, uint32_t layers) const = 0;
};

/// Provided to the engine by the developer tools (engine().Get<DebugDrawRegistry>(), null
/// otherwise, so release builds pay nothing). Objects add themselves when enabled and remove
/// themselves when disabled or destroyed.
class DebugDrawRegistry {
 public:
  void Add(IDebugDrawable* d) {
    if (std::find(items_.begin(), items_.end(), d) == items_.end()) items_.push_back(d);
  }
  void Remove(IDebugDrawable* d) { items_.erase(std::remove(items_.begin(), items_.end(), d), items_.end()); }
  const std::vector<IDebugDrawable*>& items() const { return items_; }

 private:
  std::vector<IDebugDrawable*> items_;
};

/// Put beside an IDebugDrawable (objects built from templates): offers it to the registry while
/// the object is enabled. Looks the registry up each time, so the tools may come and go.
class DebugDrawHook : public engine::Component {
 public:
  IDebugDrawable* drawable = nullptr;
  const char* typeName() const override { return "DebugDrawHook"; }

 protected:
  void OnEnable() override {
    if (DebugDrawRegistry* r = engine().Get<DebugDrawRegistry>(); r && drawable) r->Add(drawable);
  }
  void OnDisable() override {
    if (DebugDrawRegistry* r = engine().Get<DebugDrawRegistry>(); r && drawable) r->Remove(drawable);
  }
};
