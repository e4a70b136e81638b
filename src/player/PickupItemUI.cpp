// A carried-items list entry: icon of the kind and the carried count.
#include "src/player/PickupItemUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/core/UiKit.h"
#include "src/player/PlayerController.h"
#include "src/world/DropItem.h"
#include "src/world/IGameFlow.h"

// Fills one entry of the carried list and builds the entry's template. UpdateUI takes the kind
// from the item, the icon from the level configuration and the count from the player's list, so
// the item must be in that list beforehand to be counted. Build sets the img and number pointers
// that UpdateUI writes through.
void PickupItemUI::UpdateUI(DropItem* item) {
  if (!item) return;
  _type = item->PICKUP_ITEM_TYPE;
  if (const IGameFlow* game = IGameFlow::Current(); game && img)
    img->SetSprite(game->levelConfig().GetSpriteByType(_type));
  const PlayerController* player = PlayerController::Existing();
  // Counted afresh rather than increased by one, so repeating the call for the same item shows the
  // same number.
  if (number) number->SetText(std::to_string(player ? player->GetNumberDropItemByType(_type) : 0));
}

engine::GameObject* PickupItemUI::Build(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("PickupItem_UI");
  go->SetActive(false);
  uikit::Apply(engine::RectTransform::Ensure(go), uikit::At({0.5f, 0.5f}, {0, 0}, {96, 96}));
  auto* entry = go->AddComponent<PickupItemUI>();
  uikit::MakeImage(go->transform(), "Frame", uikit::Fill(), "", uikit::color::kShade);
  entry->img = uikit::MakeImage(go->transform(), "img", uikit::Fill(8), "", uikit::color::kWhite);
  entry->number = uikit::MakeText(go->transform(), "number", uikit::At({1, 0}, {-4, 4}, {48, 36}, {1, 0}),
                                  "0", 30.0f, engine::TextAnchor::LowerRight, uikit::color::kText, true);
  return go;
}
