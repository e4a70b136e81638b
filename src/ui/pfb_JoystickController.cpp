// The touch-control overlay's operations: zones, action buttons, the minimap button's unlock.
#include "src/ui/pfb_JoystickController.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/P_Booster.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/core/UiKit.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/LookController.h"
#include "src/player/PlayerController.h"
#include "src/player/UICanvasControllerInput.h"
#include "src/services/AdManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_PopupText.h"

namespace {
// The minimap is unlocked for the level with this count (its markers need level <= 3).
constexpr int kMinimapUnlocked = 3;
// The locked minimap button's picture: greyed, so the ad badge reads as what opens it.
constexpr glm::vec4 kLockedIcon{0.5f, 0.53f, 0.58f, 0.85f};

// The booster panel is reached through the gameplay screen. Null means that the manager, the
// screen or the panel is missing, and callers then treat the minimap as locked.
P_Booster* Boosters() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->pfb_GamePlay ? ui->pfb_GamePlay->P_Booster : nullptr;
}
int CurrentLevel() {
  PlayerData* data = PlayerData::Instance();
  return data ? data->CurrentLevel() : 1;
}
void SetActive(engine::Component* c, bool b) {
  if (c) c->gameObject()->SetActive(b);
}
}  // namespace

void pfb_JoystickController::Start() {
  if (btnMinimap) btnMinimap->onClick.AddListener([this] { onClickBtnMinimap(); });
  if (btnBoxing) {
    btnBoxing->onClick.AddListener([this] {
      if (UICanvasControllerInput) UICanvasControllerInput->Boxing();
    });
  }
}

// Needs the PlayerController to exist already: without one nothing is linked, and this method does
// not try again.
void pfb_JoystickController::Initialize() {
  PlayerController* player = PlayerController::Existing();
  if (UICanvasControllerInput && player)
    UICanvasControllerInput->starterAssetsInputs = player->starterAssetsInputs;
  // The engine's input has no control schemes to switch, so touch input is always in force.
}

void pfb_JoystickController::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  if (active) ActiveMinimapUI();
}

// The pad is reset on showing as well as on hiding, so a drag cut off by hiding does not carry on
// when the pad returns.
void pfb_JoystickController::SetActiveJS_Look(bool b) {
  if (RightZone) RightZone->SetActive(b);
  if (LookController && LookController->LookTouchPad) {
    LookController->LookTouchPad->gameObject()->SetActive(b);
    LookController->LookTouchPad->ResetPad();
  }
}

void pfb_JoystickController::SetActiveJS_Move(bool b) {
  if (LeftZone) LeftZone->SetActive(b);
}

// On level 3 both buttons stay hidden even with b true; on level 4 they appear together with the
// Halo; from level 5 they appear without it. The Halo is only switched on here: ActiveMinimapUI or
// a press of the minimap button switches it off.
void pfb_JoystickController::SetActiveBox(bool b) {
  const int level = CurrentLevel();
  SetActive(btnBoxing, b && level > 3);
  SetActive(btnMinimap, b && level > 3);
  if (level == 4 && b) SetActive(Halo, true);
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_GamePlay) SetActive(ui->pfb_GamePlay->btnSettings, b);
}

void pfb_JoystickController::ActiveMinimapUI() {
  SetActive(Halo, false);
  UpdateMinimapLock();
}

// Any count other than 0 unlocks, and a missing booster panel counts as locked.
void pfb_JoystickController::UpdateMinimapLock() {
  P_Booster* boosters = Boosters();
  const bool locked = !boosters || boosters->number_Minimap == 0;
  SetActive(imgIconAds_minimap, locked);
  if (imgIcon_minimap) imgIcon_minimap->SetColor(locked ? kLockedIcon : glm::vec4(1.0f));
}

// A press has three outcomes: an unlocked minimap opens, a locked one offers a rewarded ad if one
// is ready, and otherwise a popup text appears at the button.
void pfb_JoystickController::onClickBtnMinimap() {
  SetActive(Halo, false);
  P_Booster* boosters = Boosters();
  UIManager* ui = UIManager::Instance();
  if (boosters && boosters->number_Minimap != 0) {
    if (ui && ui->pfb_Minimap) ui->pfb_Minimap->ActiveNormalPopup(true);
    return;
  }
  AdManager* ads = AdManager::Instance();
  if (ads && ads->IsRewardReady()) {
    // The result can arrive well after the press, so the booster panel is looked up again instead
    // of using the pointer from above. An unearned reward changes nothing, and the minimap stays
    // locked.
    ads->ShowRewardedAd(ADRewardConfig::R_MINIMAP, [this](bool earned) {
      if (!earned) return;
      if (P_Booster* b = Boosters()) {
        b->number_Minimap = kMinimapUnlocked;
        b->UpdateAllBoostUI();
      }
      // Comes after the count is set, so the loading finds the minimap already unlocked.
      if (GameManager* gm = GameManager::Existing()) gm->LoadBoosterInGame_Minimap();
      SetActive(Halo, true);
      // Hidden here directly, so the badge goes even if no booster panel was found to refresh.
      SetActive(imgIconAds_minimap, false);
    });
    return;
  }
  if (ui && ui->pfb_PopupText && btnMinimap) ui->pfb_PopupText->ShowText(btnMinimap->transform());
}

// Reads whether the minimap panel is active at this moment, so call it after the panel has been
// shown or hidden; an earlier call would set the old picture.
void pfb_JoystickController::UpdateUIButtonMinimap() {
  UIManager* ui = UIManager::Instance();
  const bool open = ui && ui->pfb_Minimap && ui->pfb_Minimap->gameObject()->activeSelf();
  if (engine::UIImage* face = uikit::FaceOf(btnMinimap)) face->SetSprite(open ? img_Minimap : img_MinimapOff);
}

// The picture shows the present state and the label the next action: with isBoxing true the button
// gets img_Boxing and "LEAVE BOX". A button without a face or label just skips that part.
void pfb_JoystickController::UpdateUIButtonBoxing(bool isBoxing) {
  if (engine::UIImage* face = uikit::FaceOf(btnBoxing))
    face->SetSprite(isBoxing ? img_Boxing : img_BoxingOff);
  // The label says what the next press does.
  if (engine::Text* label = uikit::LabelOf(btnBoxing)) label->SetText(isBoxing ? "LEAVE BOX" : "HIDE");
}
