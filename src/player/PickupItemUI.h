// One entry of the carried-items list: the kind's icon and how many of it the player carries.
#pragma once
#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class GameObject;
class Scene;
class Text;
class Transform;
class UIImage;
}  // namespace engine

class DropItem;

/// Pooled as "PickupItem_UI"; the gameplay screen shows and refreshes it after each pick-up.
class PickupItemUI : public engine::Component {
 public:
  engine::UIImage* img = nullptr;
  PICKUP_ITEM_TYPE _type = PICKUP_ITEM_TYPE::TESSERACT;
  engine::Text* number = nullptr;

  /// Icon of the item's kind, the kind, and the carried count of that kind.
  void UpdateUI(DropItem* item);

  /// The entry's template: an icon with the count in its corner.
  static engine::GameObject* Build(engine::Scene& scene);

  const char* typeName() const override { return "PickupItemUI"; }
};
