// The player's state, carried items, speed rule, spawn placement and footsteps.
#include "src/player/PlayerController.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/Constant.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/player/CameraController.h"
#include "src/player/CartonBox.h"
#include "src/player/FirstPersonController.h"
#include "src/player/PlayerInputState.h"
#include "src/world/DropItem.h"
#include "src/world/IGameFlow.h"

namespace {
// Keeps what the player carries, how fast they walk and where they spawn. Changes to the bonus go
// through ResetSpeed, which works out the motor speed from the bonus and the hiding box. Spawning
// takes two steps: ReloadSpawnPosition draws a point from the room, then ResetPosition moves the
// body there. The start event clears the carried list, and the end event stops the look input and
// resets the box.
constexpr const char* kFootstepClips[] = {"footstep", "footstep_02", "footstep_03", "footstep_04"};
}

void PlayerController::Start() {
  // Clips already in the list are kept. Names the library lacks are skipped, so the list can stay
  // empty, and then footsteps are silent.
  if (footStep_clips.empty()) {
    if (auto* device = engine().Get<engine::AudioDevice>()) {
      for (const char* name : kFootstepClips) {
        if (const engine::AudioClip* clip = device->library().Find(name)) footStep_clips.push_back(clip);
      }
    }
  }
  subscriptions_ = {EventHandler::RegisterEvent(EventID::m_start_game, this, &PlayerController::OnStartGame),
                    EventHandler::RegisterEvent(EventID::m_end_game, this, &PlayerController::OnEndGame)};
}

void PlayerController::OnDestroy() {
  // The bus outlives the scene (tests boot the game many times in one process).
  subscriptions_ = {};
}

void PlayerController::plus_speed(float v) {
  m_plus_speed = v;
  ResetSpeed();
}

void PlayerController::ResetSpeed() {
  if (!FPS_Controller) return;
  FPS_Controller->MoveSpeed = m_plus_speed + Constant::max_Speed_Player;
  // The box replaces the sum, so a bonus has no effect inside it. The bonus stays stored and
  // counts again once isBox is false, which is why the box clears that flag before it calls here.
  if (CartonBox* box = CartonBox::Existing(); box && box->isBox)
    FPS_Controller->MoveSpeed = Constant::min_Speed_Player;
}

void PlayerController::ResetPlusSpeed() {
  if (IGameFlow* game = IGameFlow::Current()) game->ClearSpeedBooster();
  m_plus_speed = 0.0f;
  ResetSpeed();
}

// Only the pointer is stored, with no check for duplicates: an item added twice counts twice.
void PlayerController::AddDropItemToList(DropItem* drop) { DropList.push_back(drop); }

int PlayerController::GetNumberDropItemByType(PICKUP_ITEM_TYPE type) const {
  return static_cast<int>(std::count_if(DropList.begin(), DropList.end(), [type](const DropItem* d) {
    return d && d->PICKUP_ITEM_TYPE == type;
  }));
}

// The motor reads the stored look vector on each running frame, so a leftover value would keep
// turning the view until the next write.
void PlayerController::ResetLookInput() {
  if (starterAssetsInputs) starterAssetsInputs->LookInput(glm::vec2(0.0f));
}

// ResetBox leaves the root where it is, possibly at the hidden height of 0.78; this call puts it
// back at eye height.
void PlayerController::ResetCameraRoot() {
  if (!CameraRoot) return;
  CameraRoot->SetLocalPosition(kCameraRootPosition);
  CameraRoot->SetLocalEulerAngles(glm::vec3(0.0f));
}

void PlayerController::ReloadSpawnPosition(const Data_Room& room) {
  CurrentRoom = room;
  hasCurrentRoom = true;
  if (room.ListPlayerPos.empty()) {
    engine::Log::Error("Room " + std::to_string(room.Id_Room) +
                       " has no player position; the player starts at " +
                       (room.ListDropItemPos.empty() ? "the origin." : "its first item position."));
    SpawnPosition = room.ListDropItemPos.empty() ? glm::vec3(0.0f) : room.ListDropItemPos.front();
    SpawnRotation = glm::vec3(0.0f);
    return;
  }
  // The index must stay below the list size: with 3 positions it is 0, 1 or 2.
  const int i = engine().random().Range(0, static_cast<int>(room.ListPlayerPos.size()));
  SpawnPosition = room.ListPlayerPos[static_cast<size_t>(i)];
  // Facings pair with positions by index, and their list may be shorter: with 3 positions and 2
  // facings, index 2 gets no turn.
  SpawnRotation = static_cast<size_t>(i) < room.ListPlayerEuler.size()
                      ? room.ListPlayerEuler[static_cast<size_t>(i)]
                      : glm::vec3(0.0f);
}

// Call ReloadSpawnPosition before passing true, or the body goes to the previously stored point.
void PlayerController::ResetPosition(bool b) {
  if (CameraController* cam = CameraController::Instance()) cam->ActiveBrain(true);
  transform()->SetPosition(b ? SpawnPosition : Constant::Vec3_WaitingPos);
  transform()->SetLocalEulerAngles(SpawnRotation);
  // A teleport ends any fall in progress.
  if (auto* motor = gameObject()->GetComponent<engine::CharacterMotor>()) motor->SetVerticalSpeed(0.0f);
}

// The motor asks on each moving frame; the isPlaying check lets a new step start only after the
// last clip ends, so clip length sets the pace.
void PlayerController::PlayWalkingSound() {
  if (!AudioSource || AudioSource->isPlaying()) return;
  PlayerData* data = PlayerData::Existing();
  if (!data || data->SoundState() != 1 || footStep_clips.empty()) return;
  const int i = engine().random().Range(0, static_cast<int>(footStep_clips.size()));
  AudioSource->source().SetClip(footStep_clips[static_cast<size_t>(i)]);
  AudioSource->Play();
}

void PlayerController::OnStartGame(const LevelConfig::Data* /*data*/) {
  m_player_state = PLAYER_STATE::DEFAULT;
  DropList.clear();
}

void PlayerController::OnEndGame() {
  ResetLookInput();
  ResetSpeed();
  // With the box on, the ResetSpeed above still gives the slow speed. ResetBox clears isBox and
  // applies the speed rule again, so the walking speed is restored here.
  if (CartonBox* box = CartonBox::Instance()) box->ResetBox();
}
