// The booster indicator strip: indicators per held booster and their bursts.
#include "src/boosters/BoosterZone.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace {
// Shows which boosters the player holds and plays a burst when one is gained. UpdateUI redraws the
// indicators from the counts it is given, while ActiveUIBooster runs a swelling and a fading tween
// together on the kind's image and hides it at the end. Neither changes a count.
constexpr float kBurstSeconds = 0.7f;
constexpr float kBurstStartScale = 0.5f;
constexpr float kBurstEndScale = 2.2f;

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void BoosterZone::UpdateUI(int num2ndChance, int numSpeed, int num_Minimap) {
  // Everything goes off first, so a booster whose count fell to zero disappears.
  Show(buff_2ndChance, false);
  Show(buff_Speed, false);
  Show(buff_Minimap, false);
  if (num2ndChance > 0) Show(buff_2ndChance, true);
  if (numSpeed > 0) {
    Show(buff_Speed, true);
    if (txt_numSpeed) txt_numSpeed->SetText("x" + std::to_string(numSpeed));
  }
  if (num_Minimap > 0) {
    Show(buff_Minimap, true);
    if (txt_numMinimap) txt_numMinimap->gameObject()->SetActive(false);
  }
}

void BoosterZone::ActiveUIBooster(BOOSTER_INGAME type) {
  engine::UIImage* fx = type == BOOSTER_INGAME::SHIELD    ? FX_Shield
                        : type == BOOSTER_INGAME::SPEED   ? FX_Speed
                        : type == BOOSTER_INGAME::MINIMAP ? FX_Minimap
                                                          : nullptr;
  if (!fx) return;
  engine::Transform* t = fx->transform();
  engine::TweenManager& tweens = engine().tweens();
  // The scale tween belongs to the transform and the fade to the image, so both targets are
  // cleared. Otherwise an old fade could hide the restarted burst early.
  tweens.KillTarget(t);
  tweens.KillTarget(fx);
  fx->gameObject()->SetActive(true);
  t->SetLocalScale(glm::vec3(kBurstStartScale));
  fx->SetAlpha(1.0f);
  // Real time: the burst also finishes while a rewarded ad card pauses the game.
  tweens.Scale(t, glm::vec3(kBurstEndScale), kBurstSeconds).SetEase(engine::Ease::OutQuad).SetUpdate(true);
  // The image may be destroyed mid-burst, so the callbacks hold it weakly and do nothing once it
  // is gone.
  engine::Weak<engine::UIImage> weak(fx);
  tweens
      .Float([weak] { return weak.get() ? weak.get()->color().a : 0.0f; },
             [weak](float a) {
               if (engine::UIImage* img = weak.get()) img->SetAlpha(a);
             },
             0.0f, kBurstSeconds, fx)
      .SetUpdate(true)
      .OnComplete([weak] {
        if (engine::UIImage* img = weak.get()) img->gameObject()->SetActive(false);
      });
}
