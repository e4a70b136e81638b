// One row of the delivery target: counts the items of its kind that reach a container.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "src/core/EventHandler.h"
#include "src/data/LevelConfig.h"

namespace engine {
class Text;
class UIImage;
}  // namespace engine

class DropItem;

/// Subscribes to "return_item" on its first frame and unsubscribes when destroyed.
class TargetItem : public engine::Component {
 public:
  engine::UIImage* img = nullptr;
  engine::Text* TMP_ItemText = nullptr;
  engine::Text* TMP_Number = nullptr;
  LevelConfig::DataPickupItem _DataPickupItem;
  std::vector<DropItem*> ListUpdateItem;
  bool isFull = false;

  /// Stores the entry and starts the count afresh; icon, kind name and "0/<Number>".
  void Init(const LevelConfig::DataPickupItem& entry);
  /// Hides the row and stops it counting until the next Init (a level teardown).
  void Release();
  /// Handler of "return_item": counts an item of the row's kind; at exactly Number shows an
  /// interstitial, plays RETURN_FULL and marks the row full.
  void OnReturnItem(DropItem* item);
  int delivered() const { return static_cast<int>(ListUpdateItem.size()); }

  const char* typeName() const override { return "TargetItem"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  EventSubscription onReturnItem_;
  bool inUse_ = true;
};
