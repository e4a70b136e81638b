// Tutorial step 1: the typed welcome, the smoke, the blocks vanishing one by one, then level 1.
#include "src/tutorial/Tutorial_01.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "src/boosters/P_Booster.h"
#include "src/game/GameManager.h"
#include "src/player/CameraController.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/Container_Parent.h"

namespace {
// This view is fixed, while the shelf's place is read from the map, so moving room 2's first
// container spot calls for a new view here.
const glm::vec3 kCameraPosition{-23.43f, 3.13f, -24.8f};
const glm::vec3 kCameraEuler{13.82f, 134.57f, 0.0f};
constexpr float kPauseAfterWelcome = 1.0f;
constexpr float kBlockInterval = 0.1f;
}  // namespace

// Stages the shot and returns; the rest runs through callbacks: first dialog, BlockSequence,
// second dialog, OnStoryRead. They capture this step, so it must stay in the scene until the last
// one has run. Without a dialog panel the same chain runs with no text.
void Tutorial_01::Init() {
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster) ui->pfb_GamePlay->P_Booster->UpdateAllBoostUI();
  if (CameraController* cam = CameraController::Instance()) {
    // The flight and the brain are stopped before the camera is placed, so that neither moves it
    // away again.
    cam->StopAnim();
    cam->ActiveBrain(false);
    cam->transform()->SetPosition(kCameraPosition);
    cam->transform()->SetEulerAngles(kCameraEuler);
  }
  Box_Shelf = Full_Table_Pref ? Full_Table_Pref(scene()) : nullptr;
  if (ui && ui->pfb_Dialog) {
    ui->pfb_Dialog->ShowDialogWithSentence(step_dialog_01, [this] { StartCoroutine(BlockSequence()); });
  } else {
    StartCoroutine(BlockSequence());
  }
}

engine::Routine Tutorial_01::BlockSequence() {
  co_await engine::Wait(kPauseAfterWelcome);
  if (Box_Shelf && EffectSmokeExplode) {
    if (engine::GameObject* smoke = EffectSmokeExplode(scene())) {
      // Placed before it is activated, because the burst plays on enable.
      smoke->transform()->SetPosition(Box_Shelf->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f));
      smoke->SetActive(true);
    }
  }
  // The leading :: is needed: inside this class the plain name means the member pointer, not the
  // component type.
  auto* shelf = Box_Shelf ? Box_Shelf->GetComponent<::Box_Shelf>() : nullptr;
  while (shelf) {
    engine::GameObject* block = shelf->GetAvailableItemFromReversedList();
    // The only way out of the loop, so a block deactivated below must no longer be offered by the
    // shelf.
    if (!block) break;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::CUBE_DISAPPEAR);
    block->SetActive(false);
    co_await engine::Wait(kBlockInterval);
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_Dialog) {
    ui->pfb_Dialog->ShowDialogWithSentence(step_dialog_02, [this] { OnStoryRead(); });
  } else {
    OnStoryRead();
  }
}

void Tutorial_01::OnStoryRead() {
  if (GameManager* gm = GameManager::Existing()) gm->OnStartGame();
  if (Box_Shelf) {
    scene().Destroy(Box_Shelf);
    // A raw pointer does not notice the destruction, so it is cleared by hand.
    Box_Shelf = nullptr;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_Dialog) ui->pfb_Dialog->gameObject()->SetActive(false);
}
