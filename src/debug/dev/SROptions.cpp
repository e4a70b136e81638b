// The developer options' effects, reached through the game's managers as any button would.
#include "src/debug/dev/SROptions.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/VariableJoystick.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_Result.h"

namespace {
// A group on the object makes its whole subtree (labels, icons, knob) transparent at once and
// gives it back exactly, whatever alphas its own pictures carry.
void SetGroupAlpha(engine::GameObject* go, float alpha) {
  if (!go) return;
  engine::CanvasGroup* group = go->GetComponent<engine::CanvasGroup>();
  // An existing group is reused, so repeated toggles do not stack groups on the object.
  if (!group) group = go->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(alpha);
}
}  // namespace

// Built on the first call and kept until exit, so the number fields and the actions work on the
// same values.
SROptions& SROptions::Current() {
  static SROptions options;
  return options;
}

// The table is static because the returned span only refers to it. Its order is the panel's order.
// A row sets either `value` or `action` and leaves the other null, which is how the panel tells
// fields from buttons.
std::span<const SROptions::Option> SROptions::Options() {
  static const Option kOptions[] = {
      {"Level", "Level", &SROptions::Level, nullptr},
      {"SetLevel", "Set Level", nullptr, &SROptions::SetLevel},
      {"BanAds", "Ban Ads", &SROptions::BanAds, nullptr},
      {"SetBanAds", "Set BanAds: 1 BanAds, 0: ShowAds", nullptr, &SROptions::SetBanAds},
      {"Win", "Cheat Win: All items are transported to room 3", nullptr, &SROptions::Win},
      {"DisableAllMonster", "Cheat Disable all monster", nullptr, &SROptions::DisableAllMonster},
      {"ActiveUI", "Active UI", nullptr, &SROptions::ActiveUI},
  };
  return kOptions;
}

void SROptions::SetLevel() {
  // Stored before the restart so that the restart finds the new level. Without a result screen the
  // level stays stored and only the restart is skipped.
  PlayerData::Instance()->CurrentLevel(Level);
  UIManager* ui = UIManager::Instance();
  if (ui->pfb_Result) {
    ui->pfb_Result->OnClickRestart();
  } else {
    engine::Log::Warning("SetLevel: no result screen to restart from.");
  }
}

void SROptions::SetBanAds() { PlayerData::Instance()->RemoveAds(BanAds); }

void SROptions::Win() { GameManager::Instance()->CheatWin(); }

void SROptions::DisableAllMonster() { GameManager::Instance()->Cheat_DisableAllMonste(); }

void SROptions::ActiveUI() {
  UIManager* ui = UIManager::Instance();
  if (!ui->pfb_GamePlay) {
    engine::Log::Warning("ActiveUI: no gameplay screen.");
    return;
  }
  engine::GameObject* screen = ui->pfb_GamePlay->gameObject();
  // The screen's own active flag is the toggle's only memory. If it is active, `show` is false and
  // the controls get alpha 0; the next run finds it inactive and gives them 1.
  const bool show = !screen->activeSelf();
  screen->SetActive(show);
  const float alpha = show ? 1.0f : 0.0f;
  // The controls are faded, not deactivated, so their objects stay active. A missing control is
  // skipped without affecting the others.
  if (pfb_JoystickController* controls = ui->pfb_JoystickController) {
    VariableJoystick* joystick =
        controls->LeftZone ? controls->LeftZone->GetComponent<VariableJoystick>() : nullptr;
    if (joystick && joystick->background) SetGroupAlpha(joystick->background->gameObject(), alpha);
    if (joystick && joystick->handleRect) SetGroupAlpha(joystick->handleRect->gameObject(), alpha);
    if (controls->btnBoxing) SetGroupAlpha(controls->btnBoxing->gameObject(), alpha);
    if (controls->btnMinimap) SetGroupAlpha(controls->btnMinimap->gameObject(), alpha);
  }
}
