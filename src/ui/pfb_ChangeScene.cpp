// The scene transition's timetable: close 0.7 s, work behind the mask, open 2.2 s to 3.2 s.
#include "src/ui/pfb_ChangeScene.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIImage.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"

namespace {
constexpr float kCloseSeconds = 0.7f;
constexpr float kSoundDelay = 0.5f;  // real seconds after the screen is covered
constexpr float kOpenDelay = 1.5f;   // the covered screen holds this long before opening
constexpr float kOpenSeconds = 1.0f;
// Camera-root pitch or roll beyond this (Euler angles as read, 0..360) is put straight.
constexpr float kCameraRootTolerance = 1.0f;

// An empty callback is skipped, so callers may leave out any stage.
void Invoke(const pfb_ChangeScene::Callback& cb) {
  if (cb) cb();
}
}  // namespace

// The transition starts even when active is false, and its end hides the panel in either case.
void pfb_ChangeScene::ActiveNormalPopup(bool active, Callback callback1, Callback callback2) {
  UIBehavior::ActiveNormalPopup(active);
  DoAnimChangeScene(std::move(callback1), std::move(callback2));
}

void pfb_ChangeScene::ActiveNormalPopup(bool active, Callback callback1, Callback callback2,
                                        Callback callback_between) {
  UIBehavior::ActiveNormalPopup(active);
  DoAnimChangeScene(std::move(callback1), std::move(callback2), std::move(callback_between));
}

void pfb_ChangeScene::DoAnimChangeScene(Callback callback1, Callback callback2) {
  DoAnimChangeScene(std::move(callback1), std::move(callback2), Callback());
}

// Order of a run: close, callback1, callback_between, open, callback2, hide. It returns at once;
// the rest happens in tween completions, so the callbacks are moved into the closures to outlive
// this call.
void pfb_ChangeScene::DoAnimChangeScene(Callback callback1, Callback callback2, Callback callback_between) {
  if (!InverseMask) {
    engine::Log::Error(
        "pfb_ChangeScene: no InverseMask; the transition runs its callbacks without the mask.");
  }
  // Without a mask the panel's own transform is scaled instead, which keeps the timing and the
  // callbacks going.
  engine::Transform* mask = InverseMask ? InverseMask->transform() : transform();
  mask->SetLocalScale(BigScale);
  auto& tweens = engine().tweens();
  tweens.Scale(mask, glm::vec3(1.0f), kCloseSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([this, mask, callback1 = std::move(callback1), callback2 = std::move(callback2),
                   callback_between = std::move(callback_between)]() {
        Invoke(callback1);
        engine().timers().Delay(
            kSoundDelay,
            [] {
              // Looked up when the timer fires, not captured earlier, so a player missing by then
              // is simply skipped.
              if (PlayerController* player = PlayerController::Existing()) {
                // The length takes in all three angles: 0.5 and 0.5 give about 0.71 and are left
                // alone, while a slight backward tilt read as 359.5 triggers the reset.
                if (player->CameraRoot &&
                    glm::length(player->CameraRoot->localEulerAngles()) > kCameraRootTolerance) {
                  player->ResetCameraRoot();
                }
              }
              if (SoundManager* sound = SoundManager::Instance())
                sound->PlayAudioClip(SoundManager::CHANGE_SCENE);
            },
            engine::Clock::Real);
        // Follows callback1 in the same completion, before the delayed sound.
        Invoke(callback_between);
        engine()
            .tweens()
            .Scale(mask, BigScale, kOpenSeconds)
            .SetDelay(kOpenDelay)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([this, callback2]() {
              Invoke(callback2);
              // The base version is named explicitly because this class's own overloads would
              // start another transition. Hiding comes last, so callback2 still runs with the
              // panel showing.
              UIBehavior::ActiveNormalPopup(false);
            });
      });
}

void pfb_ChangeScene::LateUpdate() {
  // The iris's hole is never quite closed at scale 1: a disc fades in over it as it shrinks.
  if (!InverseMask) return;
  engine::Transform* cover = InverseMask->transform()->Find("Cover");
  if (!cover) return;
  auto* img = cover->gameObject()->GetComponent<engine::UIImage>();
  if (!img) return;
  const float s = InverseMask->transform()->localScale().x;
  // Follows the mask's current scale, so closing and opening need no separate fade: scale 2 or
  // more gives alpha 0, 1.5 gives 0.5 and 1 gives full cover.
  img->SetAlpha(std::clamp(2.0f - s, 0.0f, 1.0f));
}
