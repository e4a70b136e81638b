// Green: activation, the creeping walk, the rest, the 15-second scream and the catch by touch.
#include "src/monsters/Green.h"

#include <glm/glm.hpp>

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/player/PlayerController.h"
#include "src/world/IGameFlow.h"
#include "src/world/MapController.h"

// Alternates between walking and resting through state changes, while a separate coroutine counts
// seconds to the next scream. Entering the walk draws a target, each walking step steers the agent
// there, and arrival switches to IDLE, whose entry starts a timer that leads back to WALKING. The
// timers carry this object as their target, so disabling or destroying it cancels a pending rest.
// A touch goes to the catch shared by the monsters.
void Green::OnEnable() {
  engine().tweens().KillTarget(this);
  CURRENT_STATE(MONSTER_STATE::WALKING);
  ReloadCheckPosition();
  const IGameFlow* game = IGameFlow::Current();
  const PlayerData* data = PlayerData::Existing();
  // Only levels beyond the configured list change the skin here: with 20 entries, from level 21
  // on.
  if (game && data && data->CurrentLevel() > static_cast<int>(game->levelConfig().ListData.size()))
    ChangeSkin();
  BaseActivation();
  StartCoroutine(DoScream(kScreamPeriod));
}

void Green::OnDisable() {
  // A rest of this life must not end in the next one (pooled bodies come back).
  engine().timers().CancelTarget(this);
}

void Green::OnDestroy() {
  engine().timers().CancelTarget(this);
  Monster::OnDestroy();
}

bool Green::ReloadSpawnPosition() {
  // Cleared first, so a failed placement does not keep the room of an earlier spawn.
  CurrentRoom = {};
  const Data_Room* room = GetMonsterRoom();
  if (!room) return false;
  if (room->ListBluePos.empty()) {
    engine::Log::Error("Green: room " + std::to_string(room->Id_Room) +
                       " has no monster positions; the Green stays out.");
    return false;
  }
  CurrentRoom = *room;
  const auto& list = room->ListBluePos;
  transform()->SetPosition(
      list[static_cast<size_t>(engine().random().Range(0, static_cast<int>(list.size())))]);
  return true;
}

// Maps the kind to an index into SkinArray; GREEN and other kinds not listed take skin 0.
void Green::ChangeSkinByType(MONSTER_TYPE type) {
  _TYPE = type;
  switch (type) {
    case MONSTER_TYPE::SCREECH:
      randomSkinCoeff = 1;
      break;
    case MONSTER_TYPE::EYES:
      randomSkinCoeff = 2;
      break;
    case MONSTER_TYPE::FIGURE:
      randomSkinCoeff = 3;
      break;
    default:
      randomSkinCoeff = 0;
      break;
  }
  ChangeSkin();
}

// Without a map or positions the previous target stays in force. The draw is independent of the
// last one, so the same position can come up twice in a row.
void Green::ReloadCheckPosition() {
  const MapController* map = MapController::Existing();
  if (!map || map->CurrentMap.MonsterPoses.empty()) return;
  const auto& poses = map->CurrentMap.MonsterPoses;
  TargetPosition = poses[static_cast<size_t>(engine().random().Range(0, static_cast<int>(poses.size())))];
}

void Green::DoObserving() {
  // Integers are drawn from a half-open range: [10, 30) gives 10 to 29.
  lastRest_ = engine().random().Range(kRestMin, kRestMax + 1);
  // The last argument ties the timer to this object, which is how CancelTarget finds it; the
  // lambda holds a bare pointer and must not run after the object is gone.
  engine().timers().Delay(
      static_cast<float>(lastRest_), [this] { CURRENT_STATE(MONSTER_STATE::WALKING); }, engine::Clock::Real,
      this);
}

// Started with 15, the count falls to 1 after 14 seconds and the scream plays on the 15th. The
// next tick mutes it again, so about one second is heard.
engine::Routine Green::DoScream(int time) {
  for (;;) {
    co_await engine::Wait(1.0f);
    if (time == 1) {
      time = kScreamPeriod;
      PlaySoundScream(true);
      if (AS_Scream) AS_Scream->Play();
    } else {
      --time;
      PlaySoundScream(false);
    }
  }
}

void Green::LoadSoundState() {
  MuteUnlessOn(AS_Scream, true);
  MuteUnlessOn(AS_Walking, true);
}

void Green::PlaySoundWalking(bool b) { MuteUnlessOn(AS_Walking, b); }
void Green::PlaySoundScream(bool b) { MuteUnlessOn(AS_Scream, b); }

void Green::OnIdleEnter() {
  Monster::OnIdleEnter();
  SetSpeed(kIdleSpeed);
  DoObserving();
  PlaySoundWalking(false);
}

void Green::OnWalkingEnter() {
  Monster::OnWalkingEnter();
  SetSpeed(kWalkSpeed);
  ReloadCheckPosition();
  PlaySoundWalking(true);
}

void Green::OnWalkingExecute() {
  if (GameState() == GAME_STATE::DEFAULT) return;
  if (NavMeshAgentEnabled()) navMeshAgent->SetDestination(TargetPosition);
  DistanceToCheck = glm::distance(position(), TargetPosition);
  // A partial path ends short of the target, where the distance test alone might never pass.
  // Having under 0.05 units left on such a path therefore counts as arrival, and the next walk
  // draws a new target.
  const bool stranded = NavMeshAgentEnabled() && navMeshAgent->hasPath() &&
                        navMeshAgent->pathStatus() != engine::NavPathStatus::Complete &&
                        navMeshAgent->remainingDistance() < 0.05f;
  if (DistanceToCheck < kArriveDistance || stranded) CURRENT_STATE(MONSTER_STATE::IDLE);
}

void Green::OnCatchEnter() {
  Monster::OnCatchEnter();
  PlaySoundWalking(false);
  PlaySoundScream(false);
}

void Green::OnTriggerEnter(engine::Collider* other) { CatchAndEndAttempt(other); }
