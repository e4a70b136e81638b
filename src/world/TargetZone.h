// The delivery target: one row per item entry of the level; full when every row is full.
#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "src/data/LevelConfig.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class TargetItem;

/// A component of the gameplay screen. Rows are children of the zone's object; the level
/// teardown hides them and the next level takes them again.
class TargetZone : public engine::Component {
 public:
  /// Builds one row (an object carrying a TargetItem) under the given parent. Defaults to the
  /// game's row template.
  std::function<engine::GameObject*(engine::Transform* parent)> TargetPref;
  std::vector<TargetItem*> ListTargetItem;

  TargetZone();
  /// One row per entry of `data->ListPickupItem`, in order: the rows made for earlier levels
  /// first, new ones only for the rest; rows left over are hidden. A null record shows no rows.
  void UpdateUI(const LevelConfig::Data* data);
  /// Hides every row and empties the list (the level teardown).
  void HideRows();
  /// True when every row is full (and when there are none).
  bool IsFullTarget() const;

  /// The game's row template: icon, name and counter side by side.
  static engine::GameObject* DefaultRow(engine::Transform* parent);

  const char* typeName() const override { return "TargetZone"; }

 private:
  /// Every row this zone has made, shown or not.
  std::vector<TargetItem*> rows_;
};
