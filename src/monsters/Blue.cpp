// Blue: spawn placement (cage, level 4, iron-door rooms), patrol with pauses, sight with the hiding
// box rule, the Rivoz turn, the sight-loss check, the failed-minigame alarm and the catch.
#include "src/monsters/Blue.h"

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
#include "src/monsters/FieldOfView.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/world/IGameFlow.h"
#include "src/world/MapController.h"

namespace {
const std::string kPlayerTag = "MainCharacter";

engine::Transform* PlayerBody() {
  PlayerController* p = PlayerController::Existing();
  return p ? p->transform() : nullptr;
}
bool PlayerBoxed() {
  const CartonBox* box = CartonBox::Existing();
  return box && box->isBox;
}
// Without player data the level counts as 1, which takes the ordinary room placement in
// ReloadSpawnPosition.
int StoredLevel() {
  const PlayerData* data = PlayerData::Existing();
  return data ? data->CurrentLevel() : 1;
}
void PlayWitness(bool isContinue) {
  if (SoundManager* s = SoundManager::Existing()) s->PlayAudioClip(SoundManager::MONSTER_WITNESS, isContinue);
}
}  // namespace

void Blue::Awake() {
  Monster::Awake();
  // The member shares its name with its type; before `::` only the type is looked up, so both uses
  // work.
  if (FieldOfView) FieldOfView->visibleTargets.reserve(FieldOfView::kMaxTargets);
}

// The registration is held until OnDestroy, not OnDisable, so an inactive Blue still receives the
// event and OnFailedMinigame has to check for that. The test keeps a second registration from
// being made.
void Blue::Start() {
  if (!onFailedMinigame_)
    onFailedMinigame_ =
        EventHandler::RegisterEvent(EventID::m_failed_minigame, this, &Blue::OnFailedMinigame);
}

void Blue::OnDestroy() {
  // The delayed callbacks capture `this`, so none may outlive the object.
  engine().timers().CancelTarget(this);
  onFailedMinigame_.Reset();
  Monster::OnDestroy();
}

void Blue::OnEnable() {
  SetSpeed(kWalkSpeed);
  CURRENT_STATE(MONSTER_STATE::IDLE);
  ReloadCheckPosition();
  StartCoroutine(CheckSightLoss(kSightLossPeriod));
  const IGameFlow* game = IGameFlow::Current();
  // True only past the last configured level: with 10 entries in ListData, level 11 is the first
  // to change the skin here.
  if (game && StoredLevel() > static_cast<int>(game->levelConfig().ListData.size())) ChangeSkin();
  BaseActivation();
  DoObserving(kFirstPause);
}

void Blue::OnDisable() {
  Player = nullptr;
  isSmart = false;
  isFirstTimeToSeePlayer = false;
  // A pause end or release of this life must not reach the next one (pooled bodies come back).
  engine().timers().CancelTarget(this);
  TWObserving = {};
}

void Blue::PlaceAt(const glm::vec3& p) { transform()->SetPosition(p); }

// Places the Blue for the stored level: level 2 in the map's cage, level 4 at a fixed start with a
// timed release, any other level in a monster room or an iron-door room. False means there was no
// room, no map or no position in the room, and the Blue has not been moved.
bool Blue::ReloadSpawnPosition() {
  MapController* map = MapController::Existing();
  const int level = StoredLevel();
  if (level == 2) {
    isInCage = true;
    if (map && map->BlueCage) {
      map->BlueCage->gameObject()->SetActive(true);
      PlaceAt(map->BlueCage->position());
    } else {
      engine::Log::Error("Blue: the map has no Blue cage; the Blue stands where it is.");
    }
    CURRENT_STATE(MONSTER_STATE::IDLE);
    return true;
  }
  if (level == 4) {
    isInCage = true;
    PlaceAt(kLevel4Start);
    CURRENT_STATE(MONSTER_STATE::IDLE);
    engine::Timers& timers = engine().timers();
    // Release comes in two steps. isInCage must be cleared before WALKING is set, because
    // OnWalkingEnter sends a caged Blue straight back to IDLE. Entering WALKING picks a random
    // patrol point; after a second delay of the same length the target becomes kLevel4Room. Both
    // timers are tied to `this`, so OnDisable cancels them.
    timers.Delay(
        kLevel4ReleaseDelay,
        [this] {
          isInCage = false;
          CURRENT_STATE(MONSTER_STATE::WALKING);
          engine().timers().Delay(
              kLevel4ReleaseDelay, [this] { ReloadCheckPositionByRoom(kLevel4Room); }, engine::Clock::Real,
              this);
        },
        engine::Clock::Real, this);
    return true;
  }
  // Level 2 may have switched the cage on, so other levels that reach this point switch it off.
  if (map && map->BlueCage) map->BlueCage->gameObject()->SetActive(false);
  CurrentRoom = {};
  const Data_Room* room = GetMonsterRoom();
  if (!room || !map) return false;
  if (room->ListBluePos.empty()) {
    engine::Log::Error("Blue: room " + std::to_string(room->Id_Room) +
                       " has no monster positions; the Blue stays out.");
    return false;
  }
  CurrentRoom = *room;
  // This is the fallback spot; LoadPositionBaseOnIronCage may move the Blue again.
  if (auto at = map->GetBluePositionInARoom(CurrentRoom.Id_Room)) PlaceAt(*at);
  LoadPositionBaseOnIronCage();
  return true;
}

// isInCage starts false and turns true only after the Blue has been moved, so each early return
// leaves it free at its room's spot.
void Blue::LoadPositionBaseOnIronCage() {
  isInCage = false;
  IGameFlow* game = IGameFlow::Current();
  const LevelConfig::Iron_Door_Data* d = game ? game->NextIronDoorForBlue() : nullptr;
  if (!d || d->numberBlue <= 0) return;
  // A door room not in play gives no position: the Blue keeps its room's spot, outside a cage.
  MapController* map = MapController::Existing();
  const auto at = map ? map->GetBluePositionInARoom(d->idRoom) : std::nullopt;
  if (!at) return;
  PlaceAt(*at);
  isInCage = true;
}

// Picks a random patrol point from the whole map; without a map or points the old target stays.
// The draw may give the point the Blue already stands on, in which case Update counts it as
// reached and the Blue pauses again.
void Blue::ReloadCheckPosition() {
  const MapController* map = MapController::Existing();
  if (!map || map->CurrentMap.MonsterPoses.empty()) return;
  const auto& poses = map->CurrentMap.MonsterPoses;
  TargetPosition = poses[static_cast<size_t>(engine().random().Range(0, static_cast<int>(poses.size())))];
}

void Blue::ReloadCheckPositionByRoom(int RoomId) {
  if (MapController* map = MapController::Existing()) {
    if (auto at = map->GetBluePositionInARoom(RoomId)) TargetPosition = *at;
  }
}

// An unlisted type keeps the previous coefficient but still changes the skin. `_TYPE` also matters
// in LateUpdate, where RIVOZ alone can turn before it runs.
void Blue::ChangeSkinByType(MONSTER_TYPE type) {
  _TYPE = type;
  switch (type) {
    case MONSTER_TYPE::BLUE:
      randomSkinCoeff = 2;
      break;
    case MONSTER_TYPE::HALT:
      randomSkinCoeff = 0;
      break;
    case MONSTER_TYPE::SEEK:
      randomSkinCoeff = 1;
      break;
    case MONSTER_TYPE::RIVOZ:
      randomSkinCoeff = 3;
      break;
    default:
      break;
  }
  ChangeSkin();
}

// The target is where the player is at this moment, not a pursuit: Player and the sight flags stay
// untouched. The Blue runs to that spot and idles on arrival, unless LateUpdate sees the player on
// the way.
void Blue::OnFailedMinigame() {
  // Pooled Blues outside the level stay where they are.
  if (!gameObject()->activeInHierarchy()) return;
  if (engine::Transform* body = PlayerBody()) TargetPosition = body->position();
  PlayWitness(true);
  CURRENT_STATE(MONSTER_STATE::RUNNING);
}

void Blue::LoadSoundState() {
  MuteUnlessOn(audio_Foot, true);
  MuteUnlessOn(audio_Mouth, true);
}

void Blue::PlaySoundWalking(bool b) { MuteUnlessOn(audio_Foot, b); }
void Blue::PlaySoundScream(bool b) { MuteUnlessOn(audio_Mouth, b); }

void Blue::DoObserving(float delay) {
  // The handle is replaced, not cancelled: an earlier pause end still fires.
  TWObserving = engine().timers().Delay(
      delay,
      [this] {
        // The state is read when the pause ends, not when it began, so a late timer cannot pull
        // the Blue out of a chase or a catch.
        const MONSTER_STATE s = CURRENT_STATE();
        if (s == MONSTER_STATE::CATCH || s == MONSTER_STATE::RUNNING) return;
        CURRENT_STATE(isInCage || GameState() == GAME_STATE::INREVIEW ? MONSTER_STATE::IDLE
                                                                      : MONSTER_STATE::WALKING);
      },
      engine::Clock::Real, this);
}

void Blue::OnIdleEnter() {
  Monster::OnIdleEnter();
  SetEnableNavMeshAgent(false);
  PlaySoundWalking(false);
  DoObserving(kArrivalPause);
}

// Leaving idle early, for example on an alarm, drops the pending pause end so that it cannot start
// a walk later.
void Blue::OnIdleExit() {
  if (TWObserving) engine().timers().Cancel(TWObserving);
  TWObserving = {};
}

void Blue::OnWalkingEnter() {
  Monster::OnWalkingEnter();
  PlaySoundWalking(true);
  SetSpeed(kWalkSpeed);
  SetEnableNavMeshAgent(true);
  ReloadCheckPosition();
  // Checked last, so a caged Blue falls back to IDLE, whose entry switches the agent and footsteps
  // off again.
  if (isInCage) CURRENT_STATE(MONSTER_STATE::IDLE);
}

// Chooses no target: OnFailedMinigame sets it before the change of state, LateUpdate just after.
// The pause is cancelled here too, since a run can start from a state other than idle.
void Blue::OnRunningEnter() {
  Monster::OnRunningEnter();
  if (TWObserving) engine().timers().Cancel(TWObserving);
  TWObserving = {};
  SetEnableNavMeshAgent(true);
  SetSpeed(kRunSpeed);
}

void Blue::OnCatchEnter() {
  Monster::OnCatchEnter();
  PlaySoundWalking(false);
  PlaySoundScream(false);
}

void Blue::OnTurnEnter() { PlayAnimation(kTurn); }

// Drives the agent towards TargetPosition, which patrol, the alarm and LateUpdate all write. A
// chase ends here as a patrol does: once the target is reached the Blue goes idle, and the pause
// leads back to walking.
void Blue::Update() {
  if (GameState() == GAME_STATE::DEFAULT) return;
  BaseUpdate();
  const MONSTER_STATE s = CURRENT_STATE();
  if ((s != MONSTER_STATE::WALKING && s != MONSTER_STATE::RUNNING) || !NavMeshAgentEnabled()) return;
  navMeshAgent->SetDestination(TargetPosition);
  // This is the straight-line distance, not the length of the path.
  DistanceToCheck = glm::distance(position(), TargetPosition);
  // A target the mesh cannot reach ends where the path does: that end counts as arrival too, so a
  // Blue never walks on the spot forever.
  const bool stranded = navMeshAgent->hasPath() &&
                        navMeshAgent->pathStatus() != engine::NavPathStatus::Complete &&
                        navMeshAgent->remainingDistance() < 0.05f;
  if (DistanceToCheck < kArriveDistance || stranded) CURRENT_STATE(MONSTER_STATE::IDLE);
}

// Turns sight into pursuit. With nothing in view it returns early and TargetPosition keeps the
// last place the player was seen, so the Blue still runs there.
void Blue::LateUpdate() {
  if (CURRENT_STATE() == MONSTER_STATE::CATCH || GameState() == GAME_STATE::DEFAULT) return;
  if (!FieldOfView || FieldOfView->visibleTargets.empty()) return;
  engine::Transform* body = PlayerBody();
  if (PlayerBoxed()) {
    // isSmart means the player was seen before getting into the box. Without it the box hides the
    // player completely; with it the chase goes on.
    if (!isSmart) return;
    if (CURRENT_STATE() == MONSTER_STATE::RUNNING && Player && body) TargetPosition = body->position();
  } else if (!isFirstTimeToSeePlayer) {
    // Runs once per sighting: the flag stays set until CheckSightLoss or OnDisable clears it, so
    // the sound and the closing of the panel do not repeat each frame.
    isSmart = true;
    isFirstTimeToSeePlayer = true;
    Player = body;
    PlayWitness(false);
    if (IGameFlow* game = IGameFlow::Current()) game->HideMinigamePanel();
    if (_TYPE == MONSTER_TYPE::RIVOZ && body) {
      glm::vec3 offset = body->position() - position();
      offset.y = 0.0f;
      // A negative dot product means the player is behind. Facing (0,0,1) with the player at
      // offset (0,0,-3) gives -3, so the Blue turns first.
      if (glm::dot(transform()->forward(), offset) < 0.0f) {
        SetEnableNavMeshAgent(false);
        // Looks at the point opposite the player, so the turn starts with the Blue's back exactly
        // to them. The offset's height was zeroed, which keeps the body from tilting.
        transform()->LookAt(position() - offset);
        CURRENT_STATE(MONSTER_STATE::TURN);
        return;
      }
    }
    CURRENT_STATE(MONSTER_STATE::RUNNING);
  }
  if (CURRENT_STATE() == MONSTER_STATE::RUNNING) {
    // Seeing the player while running frees a caged Blue, including one set running by the alarm;
    // otherwise its next walk would end in IDLE.
    isInCage = false;
    if (Player) TargetPosition = Player->position();
  }
}

// Sight is polled, so a player who slips out of view and back between two checks is still the same
// sighting. A loss resets only what the Blue knows, not its state: it finishes its run, and a
// player who is boxed by then goes unnoticed.
engine::Routine Blue::CheckSightLoss(float time) {
  for (;;) {
    co_await engine::Wait(time);
    if (Player && (!FieldOfView || FieldOfView->visibleTargets.empty())) {
      Player = nullptr;
      isSmart = false;
      isFirstTimeToSeePlayer = false;
    }
  }
}

// Ends the attempt when the player touches the zone. A boxed player whom the Blue did not see hide
// is passed over, and a Blue already in CATCH ignores further touches.
void Blue::OnCatchZoneEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(kPlayerTag)) return;
  if (PlayerBoxed() && !isSmart) return;
  if (CURRENT_STATE() == MONSTER_STATE::CATCH) return;
  PlayerController* player = PlayerController::Existing();
  // Another monster may have made the arrest already. This Blue then still plays its catch and
  // reports it, but does not send the end events a second time.
  const bool arrested = player && player->STATE() == PlayerController::PLAYER_STATE::ARRESTED;
  // An attempt that already ended another way (the time ran out) is not ended again.
  if (!arrested && GameState() == GAME_STATE::DEFAULT) return;
  CURRENT_STATE(MONSTER_STATE::CATCH);
  SetEnableNavMeshAgent(false);
  if (!arrested) {
    // The result goes out before the end itself, so LOSE is already announced when m_end_game is
    // handled.
    EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
    EventHandler::ExecuteEvent(EventID::m_end_game);
  }
  if (player) player->STATE(PlayerController::PLAYER_STATE::ARRESTED);
  // The cast makes the event's argument a `Monster*` rather than a `Blue*`.
  EventHandler::ExecuteEvent(EventID::m_player_arrested, static_cast<Monster*>(this));
}

void Blue_CatchZone::Start() {
  if (!blue) blue = gameObject()->GetComponentInParent<Blue>();
  if (!monster) monster = blue;
}

void Blue_CatchZone::OnTriggerEnter(engine::Collider* other) {
  // Looked up again because a touch may arrive before Start has run.
  if (!blue) blue = gameObject()->GetComponentInParent<Blue>();
  if (blue) blue->OnCatchZoneEnter(other);
}
