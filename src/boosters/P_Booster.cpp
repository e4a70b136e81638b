// The booster panel: three options against rewarded ads, the counts, the play button.
#include "src/boosters/P_Booster.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/BoosterZone.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/services/AdManager.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_PopupText.h"
#include "src/ui/pfb_Result.h"

namespace {
// Compared with each tracked object's level in pfb_Minimap, so 3 reveals objects of levels 1 to 3.
// It is a threshold, not a number of minimaps taken.
constexpr int kMinimapUnlocked = 3;
constexpr glm::vec4 kAvailable{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kFull{1.0f, 0.92156863f, 0.015686275f, 1.0f};

void Click() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::CLICK);
}
// Keeps the alpha, so a faded picture stays faded.
void Tint(engine::Graphic* g, const glm::vec4& c) {
  if (g) g->SetColor(glm::vec4(c.r, c.g, c.b, g->color().a));
}
}  // namespace

void P_Booster::Start() {
  if (btnSecondChance) btnSecondChance->onClick.AddListener([this] { onClickBtnSecondChance(); });
  if (btnBoostSpeed) btnBoostSpeed->onClick.AddListener([this] { onClickBtnBoostSpeed(); });
  if (btnMinimap) btnMinimap->onClick.AddListener([this] { onClickBtnMinimap(); });
  if (btnPlay) btnPlay->onClick.AddListener([this] { onClickBtnPlay(); });
}

void P_Booster::OnEnable() { UpdateAllBoostUI(); }

// Hiding the parent takes the whole option away, not just its button; a button without a parent
// stands for the option itself.
engine::GameObject* P_Booster::minimapOption() const {
  if (!btnMinimap) return nullptr;
  engine::Transform* parent = btnMinimap->transform()->parent();
  return parent ? parent->gameObject() : btnMinimap->gameObject();
}

// A full booster gets a blocked button, the full face and the kFull tint. Null parts are skipped,
// so an option may lack any of them.
void P_Booster::StyleOption(engine::Button* button, engine::UIImage* icon, engine::Text* count,
                            engine::UIImage* watch, bool full) {
  if (button) {
    button->SetInteractable(!full);
    if (auto* face = button->gameObject()->GetComponent<engine::UIImage>()) {
      face->SetSprite(full ? sprFullButton : sprDefaultButton);
    }
  }
  const glm::vec4& c = full ? kFull : kAvailable;
  Tint(icon, c);
  Tint(count, c);
  Tint(watch, c);
}

void P_Booster::UpdateAllBoostUI() {
  PlayerData* data = PlayerData::Instance();
  const int level = data ? data->CurrentLevel() : 1;
  if (txt_Level) txt_Level->SetText("Level " + std::to_string(level));
  if (engine::GameObject* option = minimapOption()) {
    // Level 4 gives the minimap without an ad and hides its option. This has to come before the
    // styling and texts below, which read the count.
    if (level == 4) {
      number_Minimap = kMinimapUnlocked;
      option->SetActive(false);
    } else {
      option->SetActive(true);
    }
  }
  // Full means one second chance, two speed boosts or any positive minimap count. With one speed
  // boost taken, 1 > 1 is false, so the button stays usable and shows "1/2".
  StyleOption(btnSecondChance, img_2ndChance, txt_2ndChance, img_iconWatch_2ndChance, number_2ndChance > 0);
  StyleOption(btnBoostSpeed, img_BoostSpeed, txt_BoostSpeed, img_iconWatch_BoostSpeed, number_BoostSpeed > 1);
  StyleOption(btnMinimap, img_Minimap, txt_Minimap, img_iconWatch_Minimap, number_Minimap > 0);
  if (txt_2ndChance) txt_2ndChance->SetText(std::to_string(number_2ndChance) + "/1");
  if (txt_BoostSpeed) txt_BoostSpeed->SetText(std::to_string(number_BoostSpeed) + "/2");
  // The unlocked count is 3, so printing it directly would give "3/1".
  if (txt_Minimap) txt_Minimap->SetText(number_Minimap <= 0 ? "0/1" : "1/1");
  UpdateBoosterZone();
  // The minimap button of the touch controls shows the same count.
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_JoystickController) ui->pfb_JoystickController->UpdateMinimapLock();
}

// Kind is 0 for second chance, 1 for speed and 2 for minimap. Without a ready ad the counts stay
// as they are and a popup text appears at the button.
void P_Booster::TakeBooster(engine::Button* button, int kind) {
  Click();
  AdManager* ads = AdManager::Instance();
  if (ads && ads->IsRewardReady()) {
    const ADRewardConfig reward = kind == 0   ? ADRewardConfig::R_SECOND_CHANCE
                                  : kind == 1 ? ADRewardConfig::R_SPEED
                                              : ADRewardConfig::R_MINIMAP;
    // The counts change only in this callback and only for an earned reward; an ad that ends
    // without one leaves the panel as it was.
    ads->ShowRewardedAd(reward, [this, kind](bool earned) {
      if (!earned) return;
      if (kind == 0) ++number_2ndChance;
      if (kind == 1) ++number_BoostSpeed;
      // Assigned rather than incremented, so the count is the unlock threshold whatever it held
      // before.
      if (kind == 2) number_Minimap = kMinimapUnlocked;
      UpdateAllBoostUI();
    });
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_PopupText && button) ui->pfb_PopupText->ShowText(button->transform());
}

void P_Booster::onClickBtnSecondChance() { TakeBooster(btnSecondChance, 0); }
void P_Booster::onClickBtnBoostSpeed() { TakeBooster(btnBoostSpeed, 1); }
void P_Booster::onClickBtnMinimap() { TakeBooster(btnMinimap, 2); }

void P_Booster::onClickBtnPlay() {
  Click();
  gameObject()->SetActive(false);
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_Result) ui->pfb_Result->ResetReviveable();
  if (GameManager* gm = GameManager::Existing()) gm->OnStartGame();
}

// Refreshes the indicator strip only; the panel's own texts and tints follow when OnEnable next
// runs UpdateAllBoostUI.
void P_Booster::ResetAllBoostNumber() {
  for (engine::Button* b : {btnSecondChance, btnBoostSpeed, btnMinimap}) {
    if (b) b->SetInteractable(true);
  }
  number_2ndChance = 0;
  number_BoostSpeed = 0;
  number_Minimap = 0;
  UpdateBoosterZone();
}

void P_Booster::UpdateBoosterZone() {
  if (BoosterZone) BoosterZone->UpdateUI(number_2ndChance, number_BoostSpeed, number_Minimap);
}

// Does nothing when no ads manager exists yet, so it must be called after one has been created for
// the hooks to be installed.
void P_Booster::ConnectAdRewards() {
  AdManager* ads = AdManager::Existing();
  if (!ads) return;
  AdRewardHooks hooks;
  // The ads manager keeps the hooks and may outlast this panel, so the hook holds a weak handle
  // and returns early once the panel is gone.
  engine::Weak<P_Booster> self(this);
  hooks.ActiveUIBooster = [self](BOOSTER_INGAME booster) {
    P_Booster* panel = self.get();
    if (!panel) return;
    // The strip receives the current counts before the booster's indicator is activated on it.
    panel->UpdateBoosterZone();
    if (panel->BoosterZone) panel->BoosterZone->ActiveUIBooster(booster);
  };
  // Both speed hooks find the player at call time instead of capturing it, so they work with
  // whichever player exists then; without one the bonus reads as 0 and a write is dropped.
  hooks.GetPlusSpeed = [] {
    PlayerController* player = PlayerController::Existing();
    return player ? player->plus_speed() : 0.0f;
  };
  hooks.SetPlusSpeed = [](float v) {
    if (PlayerController* player = PlayerController::Existing()) player->plus_speed(v);
  };
  ads->SetRewardHooks(std::move(hooks));
}
