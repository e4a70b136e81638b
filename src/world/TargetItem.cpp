// A delivery row: counts returned items of its kind and marks itself full at the required number.
#include "src/world/TargetItem.h"

#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/services/AdManager.h"
#include "src/services/SoundManager.h"
#include "src/world/DropItem.h"
#include "src/world/IGameFlow.h"

// Tallies the deliveries of one item kind and shows them as text. Init stores the entry and clears
// the tally; once Start has subscribed, OnReturnItem appends each matching item to ListUpdateItem,
// whose size is the count. Release closes the inUse_ gate but keeps the subscription, so a reused
// row needs only a new Init to count again.
void TargetItem::Init(const LevelConfig::DataPickupItem& entry) {
  _DataPickupItem = entry;
  ListUpdateItem.clear();
  isFull = false;
  inUse_ = true;
  if (const IGameFlow* game = IGameFlow::Current(); game && img)
    img->SetSprite(game->levelConfig().GetSpriteByType(entry.type));
  if (TMP_ItemText) TMP_ItemText->SetText(LevelConfig::Data::PickupItemTypeToString(entry.type));
  if (TMP_Number) TMP_Number->SetText("0/" + std::to_string(entry.Number));
}

void TargetItem::Start() {
  onReturnItem_ = EventHandler::RegisterEvent(EventID::m_return_item, this, &TargetItem::OnReturnItem);
}

void TargetItem::OnDestroy() { onReturnItem_.Reset(); }

void TargetItem::Release() {
  inUse_ = false;
  gameObject()->SetActive(false);
}

void TargetItem::OnReturnItem(DropItem* item) {
  if (!inUse_ || !item || item->PICKUP_ITEM_TYPE != _DataPickupItem.type) return;
  ListUpdateItem.push_back(item);
  if (TMP_Number)
    TMP_Number->SetText(std::to_string(delivered()) + "/" + std::to_string(_DataPickupItem.Number));
  // Equality makes the effects run once per Init: with Number 3 the third item triggers them, and
  // a fourth only changes the text to "4/3".
  if (delivered() == _DataPickupItem.Number) {
    if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::RETURN_FULL);
    isFull = true;
  }
}
