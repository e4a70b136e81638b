// The map booster: its kind's look, the endless spin, and the pick-up against a rewarded ad.
#include "src/boosters/BoosterInGame.h"

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/BoosterZone.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/services/AdManager.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"

namespace {
// Drives one booster lying on the map. ChangeSkin dresses it as a kind, OnEnable and OnDisable
// start and stop its spin, and OnTriggerEnter decides how the player gets it. Speed on level 2 is
// granted on touch, while the other cases wait for a rewarded ad and grant in its callback. Both
// paths change the panel's counts first and then end in Taken.
constexpr int kMinimapUnlocked = 3;
constexpr float kSpinSeconds = 10.0f;

// Gives null while the UI manager, gameplay screen or panel is absent, so callers check it before
// touching a count.
P_Booster* Panel() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->pfb_GamePlay ? ui->pfb_GamePlay->P_Booster : nullptr;
}
// Without player data this reports level 1, which hides the ad sign and rules out the free speed
// booster.
int CurrentLevel() {
  PlayerData* data = PlayerData::Instance();
  return data ? data->CurrentLevel() : 1;
}
}  // namespace

void BoosterInGame::ChangeSkin(BOOSTER_INGAME kind) {
  type = kind;
  // Every model goes off first, so a change of kind never leaves two showing.
  for (engine::GameObject* model : {MZ_Speed, MZ_Shield, MZ_Minimap}) {
    if (model) model->SetActive(false);
  }
  const std::string* picture = nullptr;
  const glm::vec4* color = nullptr;
  engine::GameObject* model = nullptr;
  switch (kind) {
    case BOOSTER_INGAME::MINIMAP:
      picture = &sprMinimap, color = &colorMinimap, model = MZ_Minimap;
      break;
    case BOOSTER_INGAME::SPEED:
      picture = &sprSpeed, color = &colorSpeed, model = MZ_Speed;
      break;
    case BOOSTER_INGAME::SHIELD:
      picture = &sprShield, color = &colorShield, model = MZ_Shield;
      break;
    default:
      return;
  }
  if (Box) {
    Box->SetTexture(*picture);
    // Mixes the colour halfway to white, so a 0.3 channel becomes 0.65 and 1.0 stays 1.0. The old
    // alpha is kept, which preserves the box's translucency.
    Box->material().color = glm::vec4(glm::vec3(*color) * 0.5f + 0.5f, Box->material().color.a);
  }
  if (PsBox) {
    PsBox->startColor = *color;
    PsBox->endColor = glm::vec4(glm::vec3(*color), 0.0f);
  }
  if (Glow) Glow->SetColor(glm::vec3(*color));
  if (model) model->SetActive(true);
}

void BoosterInGame::OnEnable() {
  if (TextAds) TextAds->gameObject()->SetActive(CurrentLevel() > 2);
  engine::Transform* spinner = Spinner ? Spinner : transform();
  // Drops the previous spin before starting another, since two endless relative tweens on one
  // transform would add up.
  engine().tweens().Kill(spin_);
  // One turn every 10 s, adding up: each loop continues from where the last one ended.
  spin_ = engine()
              .tweens()
              .LocalRotate(spinner, glm::vec3(0.0f, -360.0f, 0.0f), kSpinSeconds,
                           engine::RotateMode::FastBeyond360)
              .SetRelative()
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Incremental);
  if (PsBox) PsBox->Play();
}

void BoosterInGame::OnDisable() {
  engine().tweens().Kill(spin_);
  spin_ = {};
}

// Callers must change the counts before this, because the panel is refreshed here. A null panel
// skips only the refresh.
void BoosterInGame::Taken(P_Booster* panel) {
  if (panel) panel->UpdateAllBoostUI();
  gameObject()->SetActive(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::PICKUP_BOOSTER);
}

void BoosterInGame::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("MainCharacter")) return;
  ADRewardConfig reward;
  switch (type) {
    case BOOSTER_INGAME::SPEED:
      if (CurrentLevel() == 2) {
        P_Booster* panel = Panel();
        if (panel) {
          ++panel->number_BoostSpeed;
          if (panel->BoosterZone) panel->BoosterZone->ActiveUIBooster(BOOSTER_INGAME::SPEED);
        }
        Taken(panel);
        return;
      }
      reward = ADRewardConfig::R_SPEED;
      break;
    case BOOSTER_INGAME::SHIELD:
      reward = ADRewardConfig::R_SECOND_CHANCE;
      break;
    case BOOSTER_INGAME::MINIMAP:
      reward = ADRewardConfig::R_MINIMAP;
      break;
    default:
      return;
  }
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // Copied at the touch, so a ChangeSkin while the ad runs cannot alter what is granted.
  const BOOSTER_INGAME kind = type;
  // The ad can outlast the booster. The weak handle then yields null and the callback returns
  // without touching it.
  engine::Weak<BoosterInGame> self(this);
  ads->ShowRewardedAd(reward, [self, kind](bool earned) {
    BoosterInGame* booster = self.get();
    // An unearned ad changes nothing, so the booster stays on the map.
    if (!earned || !booster) return;
    P_Booster* panel = Panel();
    if (panel) {
      if (kind == BOOSTER_INGAME::SPEED) ++panel->number_BoostSpeed;
      if (kind == BOOSTER_INGAME::SHIELD) ++panel->number_2ndChance;
      // Assigned, not added: a second minimap booster leaves the value at 3, while speed and
      // shield go up by one each time.
      if (kind == BOOSTER_INGAME::MINIMAP) panel->number_Minimap = kMinimapUnlocked;
    }
    if (kind == BOOSTER_INGAME::MINIMAP) {
      UIManager* ui = UIManager::Instance();
      if (ui && ui->pfb_JoystickController && ui->pfb_JoystickController->Halo)
        ui->pfb_JoystickController->Halo->gameObject()->SetActive(true);
    }
    booster->Taken(panel);
  });
}
