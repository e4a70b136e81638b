// Layout helpers of the panels: a row or column of the visible children, and portrait/landscape places.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "src/core/UiKit.h"

namespace engine {
class RectTransform;
}

/// Lines up the object's active children (in sibling order) along one axis, centred, with
/// `spacing` between them, each keeping its own size. Runs after every frame's updates, so
/// entries shown or hidden during the frame are in place when it is drawn.
class StackLayout : public engine::Component {
 public:
  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Horizontal;
  float spacing = 12.0f;
  /// Where the row starts: 0 the left (bottom-up for columns: the top), 0.5 centred.
  float alignment = 0.5f;
  /// Shown while at least one child is shown (a caption of the row), hidden otherwise.
  engine::Weak<engine::GameObject> caption;

  /// Places the children now.
  void Arrange();
  const char* typeName() const override { return "StackLayout"; }

 protected:
  void LateUpdate() override { Arrange(); }
};

/// Gives chosen elements a different place on a portrait screen (taller than wide) than on a
/// landscape one, and re-applies whenever the screen turns.
class AdaptiveLayout : public engine::Component {
 public:
  struct Entry {
    engine::Weak<engine::RectTransform> rect;
    uikit::Place landscape;
    uikit::Place portrait;
  };
  std::vector<Entry> entries;

  void Add(engine::RectTransform* rect, const uikit::Place& landscape, const uikit::Place& portrait);
  /// Applies the places for the current screen; true when portrait.
  bool Apply();
  bool portrait() const { return portrait_; }
  const char* typeName() const override { return "AdaptiveLayout"; }

 protected:
  void OnEnable() override { Apply(); }
  void LateUpdate() override;

 private:
  bool portrait_ = false;
  bool applied_ = false;
};
