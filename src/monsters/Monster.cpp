// The monster base: lifecycle, the state property, spawn room choice, skins and sound helpers.
#include "src/monsters/Monster.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/LevelConfig.h"
#include "src/data/PlayerData.h"
#include "src/monsters/FieldOfView.h"
#include "src/player/PlayerController.h"
#include "src/world/IGameFlow.h"
#include "src/world/MapController.h"

// Supplies what the monster kinds share: states, room choice, skins, agent and sound helpers,
// debug drawing and the catch. Setting CURRENT_STATE records the value and hands the matching
// state object to the machine, which BaseUpdate then runs each frame outside PAUSE. The state
// objects are single instances used by all monsters, so data of one monster must not be stored in
// them. Events registered in Awake reload the sound state and hide the monster on a win, until
// OnDestroy releases them.
IdleState* IdleState::Instance() {
  static IdleState s;
  return &s;
}
WalkingState* WalkingState::Instance() {
  static WalkingState s;
  return &s;
}
RunningState* RunningState::Instance() {
  static RunningState s;
  return &s;
}
CatchState* CatchState::Instance() {
  static CatchState s;
  return &s;
}
TurnState* TurnState::Instance() {
  static TurnState s;
  return &s;
}

// The machine exists from construction: placement may set a state before the first activation.
Monster::Monster() : m_StateMachine(std::make_unique<StateMachine<Monster>>(this)) {}
Monster::~Monster() = default;

void Monster::Awake() {
  // The check keeps a repeated Awake from registering the same handler twice.
  if (!onSoundState_)
    onSoundState_ =
        EventHandler::RegisterEvent(EventID::m_change_sound_state, this, &Monster::LoadSoundState);
  if (!onEndState_)
    onEndState_ = EventHandler::RegisterEvent(EventID::m_end_state, this, &Monster::OnSetEndState);
  LoadSkin();
}

void Monster::OnEnable() { BaseActivation(); }

// Kept apart from OnEnable so that a subclass with its own activation, such as Green, can run it
// at the point it needs. It also turns the agent back on after a catch has switched it off.
void Monster::BaseActivation() {
  LoadSoundState();
  SetEnableNavMeshAgent(true);
}

void Monster::Update() { BaseUpdate(); }

void Monster::BaseUpdate() {
  // Only PAUSE stops the states. In DEFAULT they still run, so a state step that must not act then
  // has to check for itself, as Green::OnWalkingExecute does.
  if (GameState() == GAME_STATE::PAUSE) return;
  if (m_StateMachine) m_StateMachine->ExecuteStateUpdate();
}

// A subclass that overrides this must call it, as Green does, or the subscriptions are not
// released here.
void Monster::OnDestroy() {
  onSoundState_.Reset();
  onEndState_.Reset();
}

void Monster::OnSetEndState(END_STATE state) {
  // Only a win hides the monster; after a loss it stays active.
  if (state == END_STATE::WIN) gameObject()->SetActive(false);
}

void Monster::CURRENT_STATE(MONSTER_STATE value) {
  // Stored before the transition, so code that runs during ChangeState already reads the new
  // state.
  m_current_state = value;
  if (!m_StateMachine) return;
  IState<Monster>* next = nullptr;
  switch (value) {
    case MONSTER_STATE::IDLE:
      next = IdleState::Instance();
      break;
    case MONSTER_STATE::WALKING:
      next = WalkingState::Instance();
      break;
    case MONSTER_STATE::RUNNING:
      next = RunningState::Instance();
      break;
    case MONSTER_STATE::CATCH:
      next = CatchState::Instance();
      break;
    case MONSTER_STATE::TURN:
      next = TurnState::Instance();
      break;
  }
  if (next) m_StateMachine->ChangeState(next);
}

// Returns a pointer into the map's room list, valid only until that list changes; a caller that
// needs the room longer must copy it, as Green does. Null means the monster cannot be placed, and
// the reason has been logged.
const Data_Room* Monster::GetMonsterRoom() {
  MapController* map = MapController::Existing();
  if (!map || map->ListCurrentRooms.empty()) {
    engine::Log::Error(std::string(typeName()) + ": no room in play to spawn in; the monster stays out.");
    return nullptr;
  }
  const PlayerController* player = PlayerController::Existing();
  // Without a player, 0 stands in for the room id, so the distance becomes the room's own id.
  const int playerRoom = player ? player->CurrentRoom.Id_Room : 0;
  const auto& rooms = map->ListCurrentRooms;
  // Distance is the difference of ids, not of positions. If the minimum were 3 and the player in
  // room 5, rooms 3 to 7 would be refused and rooms 2 and 8 accepted.
  auto farEnough = [playerRoom](const Data_Room& r) {
    return std::abs(r.Id_Room - playerRoom) >= kMinRoomIdDistance;
  };
  // The number of draws is bounded because there may be no suitable room at all, and drawing until
  // one fits would then never end.
  for (int draw = 0; draw < kMaxRoomDraws; ++draw) {
    const Data_Room& r =
        rooms[static_cast<size_t>(engine().random().Range(0, static_cast<int>(rooms.size())))];
    if (farEnough(r)) return &r;
  }
  // Random draws can miss a suitable room that exists; this scan settles it by taking the first
  // one in list order.
  for (const Data_Room& r : rooms) {
    if (farEnough(r)) return &r;
  }
  engine::Log::Error(std::string(typeName()) + ": every room in play lies within " +
                     std::to_string(kMinRoomIdDistance - 1) + " ids of the player's start room " +
                     std::to_string(playerRoom) + "; the monster stays out.");
  return nullptr;
}

// Only picks the index; the skin is not shown until ChangeSkin runs. An empty array gives 0, which
// ChangeSkin then rejects as out of range.
void Monster::LoadSkin() {
  randomSkinCoeff = SkinArray.empty() ? 0 : engine().random().Range(0, static_cast<int>(SkinArray.size()));
}

void Monster::ChangeSkin() {
  for (MonsterSkin& s : SkinArray) {
    if (s.SkinObj) s.SkinObj->SetActive(false);
  }
  // The skins are already hidden at this point, so an index out of range leaves none of them
  // visible and the animator as it was.
  if (randomSkinCoeff < 0 || randomSkinCoeff >= static_cast<int>(SkinArray.size())) return;
  engine::GameObject* skin = SkinArray[static_cast<size_t>(randomSkinCoeff)].SkinObj;
  if (!skin) return;
  skin->SetActive(true);
  // The animator must follow the visible skin, since PlayAnimation drives this pointer. If the
  // skin has no Animator it becomes null and animations are skipped.
  animator = skin->GetComponent<engine::Animator>();
}

void Monster::LoadConfig(const ::MonsterConfig& config) {
  const PlayerData* data = PlayerData::Existing();
  // Level 1 is assumed without player data. When the config has no entry for the level, both
  // speeds keep their values.
  if (const MonsterConfig::Data* d = config.GetDataByLevel(data ? data->CurrentLevel() : 1)) {
    Speed_Normal = d->Speed_Normal;
    Speed_Boost = d->Speed_Boost;
  }
}

void Monster::SetSpeed(float speed) {
  if (navMeshAgent) navMeshAgent->SetSpeed(speed);
}

void Monster::SetEnableNavMeshAgent(bool on) {
  if (navMeshAgent) navMeshAgent->SetEnabled(on);
}

bool Monster::NavMeshAgentEnabled() const { return navMeshAgent && navMeshAgent->enabled(); }

void Monster::SetDestination(const glm::vec3& target) {
  if (NavMeshAgentEnabled()) navMeshAgent->SetDestination(target);
}

void Monster::PlayAnimation(const std::string& state) {
  // A request made while the skin is inactive is dropped, not remembered for later.
  if (animator && animator->gameObject()->activeInHierarchy()) animator->Play(state);
}

void Monster::OnIdleEnter() { PlayAnimation(kIdle); }
void Monster::OnWalkingEnter() { PlayAnimation(kWalk); }
void Monster::OnRunningEnter() { PlayAnimation(kRun); }
void Monster::OnCatchEnter() { PlayAnimation(kCatch); }

GAME_STATE Monster::GameState() const {
  const IGameFlow* game = IGameFlow::Current();
  // With no game running the answer is DEFAULT, which CatchAndEndAttempt treats as an attempt
  // already over.
  return game ? game->GAMESTATE() : GAME_STATE::DEFAULT;
}

bool Monster::SoundOn() {
  const PlayerData* data = PlayerData::Existing();
  // Missing player data counts as sound off.
  return data && data->SoundState() == 1;
}

void Monster::MuteUnlessOn(engine::AudioSourceComponent* source, bool on) {
  // Sound is heard only if both the caller and the player's setting allow it. This changes the
  // mute flag alone; it neither starts nor stops the source.
  if (source) source->source().SetMute(!(on && SoundOn()));
}

glm::vec3 Monster::position() const { return transform()->position(); }

namespace {
const char* StateName(MONSTER_STATE s) {
  switch (s) {
    case MONSTER_STATE::IDLE:
      return "IDLE";
    case MONSTER_STATE::WALKING:
      return "WALKING";
    case MONSTER_STATE::RUNNING:
      return "RUNNING";
    case MONSTER_STATE::CATCH:
      return "CATCH";
    case MONSTER_STATE::TURN:
      return "TURN";
  }
  return "?";
}

glm::vec4 StateColor(MONSTER_STATE s) {
  switch (s) {
    case MONSTER_STATE::RUNNING:
    case MONSTER_STATE::CATCH:
      return {1.0f, 0.3f, 0.25f, 1.0f};
    case MONSTER_STATE::WALKING:
      return {1.0f, 0.8f, 0.3f, 1.0f};
    default:
      return {0.8f, 0.85f, 0.9f, 1.0f};
  }
}
}  // namespace

void Monster::DrawDebug(DebugSketch& sketch, uint32_t layers) const {
  const glm::vec3 at = position();
  const FieldOfView* fov = gameObject()->GetComponentInChildren<FieldOfView>();
  if ((layers & kDebugVision) && fov) {
    // The cone's edges and rim at eye height, and a red line to each target it sees.
    constexpr int kRimSegments = 12;
    const glm::vec4 cone{0.95f, 0.55f, 1.0f, 0.9f};
    const glm::vec3 eye = fov->transform()->position();
    glm::vec3 previous = eye;
    for (int i = 0; i <= kRimSegments; ++i) {
      // A view angle of 90 gives 13 rim points from -45 to 45 degrees, 7.5 apart. They are
      // relative to the body, so DirFromAngle adds the yaw.
      const float angle = -fov->viewAngle * 0.5f + fov->viewAngle * static_cast<float>(i) / kRimSegments;
      const glm::vec3 rim = eye + fov->DirFromAngle(angle, false) * fov->viewRadius;
      if (i == 0 || i == kRimSegments) sketch.Line(eye, rim, cone);
      if (i > 0) sketch.Line(previous, rim, cone);
      previous = rim;
    }
    for (const engine::Transform* target : fov->visibleTargets) {
      if (target)
        sketch.Line(eye, target->position() + glm::vec3(0, fov->targetAimHeight, 0), {1, 0.1f, 0.1f, 1});
    }
  }
  const bool agentOn = navMeshAgent && NavMeshAgentEnabled();
  if (layers & kDebugStates) {
    char text[160];
    // n is the length written so far; the later parts start there and extend the same label.
    int n = std::snprintf(text, sizeof text, "%s  %s", ToString(_TYPE), StateName(m_current_state));
    if (agentOn && navMeshAgent->hasPath()) {
      const glm::vec3 d = navMeshAgent->destination();
      n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "\nto (%.1f, %.1f), %.1f m left",
                         static_cast<double>(d.x), static_cast<double>(d.z),
                         static_cast<double>(navMeshAgent->remainingDistance()));
    }
    if (fov && !fov->visibleTargets.empty())
      std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "\nsees the player");
    sketch.Label(at + glm::vec3(0, 2.4f, 0), text, StateColor(m_current_state));
  }
  if ((layers & kDebugPaths) && agentOn && navMeshAgent->hasPath()) {
    const glm::vec4 path{1.0f, 0.45f, 0.2f, 1.0f};
    glm::vec3 from = at + glm::vec3(0, 0.1f, 0);
    for (const glm::vec3& corner : navMeshAgent->agent().corners()) {
      const glm::vec3 to = corner + glm::vec3(0, 0.1f, 0);
      sketch.Line(from, to, path);
      from = to;
    }
  }
}

void Monster::CatchAndEndAttempt(engine::Collider* other) {
  if (!other || !other->CompareTag("MainCharacter")) return;
  // Further contacts during a catch are ignored, so one catch raises its events once.
  if (CURRENT_STATE() == MONSTER_STATE::CATCH) return;
  PlayerController* player = PlayerController::Existing();
  // Must be read before the player is set to ARRESTED below; read later it would be true whenever
  // a player exists, and the end events would not be sent.
  const bool arrested = player && player->STATE() == PlayerController::PLAYER_STATE::ARRESTED;
  // An attempt that already ended (another catcher, the time limit) is not ended again.
  if (!arrested && GameState() == GAME_STATE::DEFAULT) return;
  CURRENT_STATE(MONSTER_STATE::CATCH);
  // Switched off so the agent no longer moves the body during the catch.
  SetEnableNavMeshAgent(false);
  if (player) player->STATE(PlayerController::PLAYER_STATE::ARRESTED);
  EventHandler::ExecuteEvent(EventID::m_player_arrested, static_cast<Monster*>(this));
  // If another monster had already arrested the player, this one still goes into CATCH and reports
  // the arrest, but the attempt is not ended a second time.
  if (!arrested) {
    EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
    EventHandler::ExecuteEvent(EventID::m_end_game);
  }
}
