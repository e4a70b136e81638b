// Orange: activation at the circuit's start, the run along the circuit or at the player, sight with
// the one-time halt for a hiding player, the 6-second watch, the catch; the flame line and its looks.
#include "src/monsters/Orange.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/monsters/FieldOfView.h"
#include "src/monsters/LineRendererSmoother.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerController.h"
#include "src/world/IGameFlow.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"

namespace {
// Steers a body between two sources of decisions: OnRunningExecute feeds the agent its next goal,
// while LateUpdate turns what FieldOfView holds into a chase or a halt. Entering IDLE starts
// DoObserve, which hands the run back or ends the outing and reports to the game flow. Flame_Line
// comes first: its countdown takes the body from the pool, sets the skin and activates it, and
// DoObserve switches the line off at the end. Player, currentDes and isSmart link these steps and
// start afresh in OnEnable, because the body is reused.
bool PlayerBoxed() {
  const CartonBox* box = CartonBox::Existing();
  return box && box->isBox;
}
}  // namespace

void Orange::OnEnable() {
  CURRENT_STATE(MONSTER_STATE::RUNNING);
  if (!DestinationList.empty()) transform()->SetLocalPosition(DestinationList[0]);
  Player = nullptr;
  isSmart = true;
  currentDes = 0;
  if (FieldOfView) FieldOfView->visibleTargets.clear();
  BaseActivation();
}

void Orange::OnDisable() {
  engine().tweens().KillTarget(this);
  // The forget of this life must not reach the next one (pooled bodies come back).
  engine().timers().CancelTarget(this);
  if (!DestinationList.empty()) transform()->SetLocalPosition(DestinationList[0]);
}

void Orange::OnDestroy() {
  engine().timers().CancelTarget(this);
  Monster::OnDestroy();
}

// A kind other than GLITCH ends as ORANGE with skin 0, since ChangeSkinById derives _TYPE again
// from the id.
void Orange::ChangeSkinByType(MONSTER_TYPE type) {
  _TYPE = type;
  ChangeSkinById(type == MONSTER_TYPE::GLITCH ? 1 : 0);
}

void Orange::ChangeSkinById(int skinId) {
  randomSkinCoeff = skinId;
  _TYPE = skinId == 1 ? MONSTER_TYPE::GLITCH : MONSTER_TYPE::ORANGE;
  ChangeSkin();
}

void Orange::LoadSoundState() {
  MuteUnlessOn(audio_Fire, true);
  MuteUnlessOn(AS_Run, true);
  MuteUnlessOn(AS_Scream, true);
}

void Orange::PlaySoundWalking(bool b) { MuteUnlessOn(AS_Run, b); }
void Orange::PlaySoundScream(bool b) { MuteUnlessOn(AS_Scream, b); }

void Orange::OnIdleEnter() {
  Monster::OnIdleEnter();
  // Both ways into IDLE, the finished circuit and the halt before a boxed player, start this same
  // watch; DoObserve tells them apart afterwards through CircuitFinished.
  StartCoroutine(DoObserve(kWatchSeconds));
  PlaySoundWalking(false);
}

void Orange::OnRunningEnter() {
  Monster::OnRunningEnter();
  engine().tweens().KillTarget(this);
  PlaySoundWalking(true);
}

void Orange::OnCatchEnter() {
  Monster::OnCatchEnter();
  PlaySoundWalking(false);
  PlaySoundScream(false);
}

void Orange::OnRunningExecute() {
  if (GameState() == GAME_STATE::DEFAULT || !NavMeshAgentEnabled()) return;
  // During a chase currentDes stands still, so once Player is cleared the run resumes at the
  // waypoint it had left.
  if (Player) {
    navMeshAgent->SetDestination(Player->position());
    return;
  }
  if (DestinationList.empty()) return;
  const int last = static_cast<int>(DestinationList.size()) - 1;
  // Arriving at the final waypoint leaves currentDes one past the end (10 for ten waypoints); a
  // return to RUNNING without a Player would index out of range without this clamp.
  currentDes = std::min(currentDes, last);
  const glm::vec3& waypoint = DestinationList[static_cast<size_t>(currentDes)];
  navMeshAgent->SetDestination(waypoint);
  // The distance includes height, so a vertical offset counts against kArriveDistance too.
  DistanceToCheck = glm::distance(position(), waypoint);
  if (DistanceToCheck < kArriveDistance) {
    ++currentDes;
    if (currentDes > last) CURRENT_STATE(MONSTER_STATE::IDLE);
  }
}

void Orange::LateUpdate() {
  // In IDLE the sightings belong to DoObserve alone, so a watch is not cut short from here.
  if (GameState() == GAME_STATE::DEFAULT || CURRENT_STATE() == MONSTER_STATE::IDLE) return;
  if (!FieldOfView || FieldOfView->visibleTargets.empty()) return;
  if (PlayerBoxed()) {
    // The halt happens once until isSmart is set again. Later sightings of a boxed player change
    // nothing: a chase under way keeps its Player, and a circuit run gets none.
    if (isSmart) {
      isSmart = false;
      CURRENT_STATE(MONSTER_STATE::IDLE);
      // The agent still holds its old goal; making its own position the goal stops it there.
      if (NavMeshAgentEnabled()) navMeshAgent->SetDestination(position());
    }
    return;
  }
  if (CURRENT_STATE() == MONSTER_STATE::CATCH) return;
  CURRENT_STATE(MONSTER_STATE::RUNNING);
  if (PlayerController* p = PlayerController::Existing()) Player = p->transform();
}

// Checks once per second, so a player seen only between two checks is missed. A sighting does not
// leave the loop; the remaining seconds still run down before the outcome is decided.
engine::Routine Orange::DoObserve(int time) {
  while (time > 0) {
    co_await engine::Wait(1.0f);
    --time;
    if (FieldOfView && !FieldOfView->visibleTargets.empty() && !PlayerBoxed()) {
      CURRENT_STATE(MONSTER_STATE::RUNNING);
      // Player is set by LateUpdate, which acts only outside IDLE. Waiting a frame lets it do so
      // before the check below; without it, a sighting in the last second would still count as no
      // player.
      co_await engine::NextFrame();
    }
  }
  if (Player) co_return;
  // With ten waypoints, currentDes 10 means the circuit is done and the body leaves. A halt on the
  // way to waypoint 4 fails this test and falls through to run on towards 4.
  if (CircuitFinished()) {
    currentDes = 0;
    SetEnableNavMeshAgent(false);
    gameObject()->SetActive(false);
    if (Flame_Line* line = scene().FindObjectOfType<Flame_Line>()) line->gameObject()->SetActive(false);
    if (IGameFlow* game = IGameFlow::Current()) game->ResetTimeOrange(IGameFlow::kOrangeStartTime);
    co_return;
  }
  CURRENT_STATE(MONSTER_STATE::RUNNING);
  // The halt is forgotten only some time after the run resumes; resetting isSmart at once would
  // let the same boxed player stop it again immediately.
  engine().timers().Delay(
      kForgetSeconds,
      [this] {
        if (FieldOfView) FieldOfView->visibleTargets.clear();
        Player = nullptr;
        isSmart = true;
      },
      engine::Clock::Real, this);
}

void Orange::OnCatchZoneEnter(engine::Collider* other) { CatchAndEndAttempt(other); }

void Orange_CatchZone::OnTriggerEnter(engine::Collider* other) {
  // The owner is looked up on the first contact and kept; a parent chain without an Orange leaves
  // it null, and the contact is ignored.
  if (!orange) orange = gameObject()->GetComponentInParent<Orange>();
  if (auto* o = dynamic_cast<Orange*>(orange)) o->OnCatchZoneEnter(other);
}

// ---------------------------------------------------------------- the flame line

void Flame_Line::ChangeSkinByType(MONSTER_TYPE type) {
  // Other kinds leave the coefficient as it was. Call this before activation: OnEnable picks the
  // visible look from it, and Countdown later passes it to the Orange.
  if (type == MONSTER_TYPE::ORANGE) randomSkinCoeff = 0;
  if (type == MONSTER_TYPE::GLITCH) randomSkinCoeff = 1;
}

void Flame_Line::SetPoints(const std::vector<glm::vec3>& sparse) {
  // Dense enough that the flowing bands (2 m apart) show on every stretch.
  std::vector<glm::vec3> points;
  for (size_t i = 0; i < sparse.size(); ++i) {
    if (i > 0) {
      const glm::vec3 a = sparse[i - 1], b = sparse[i];
      // A 2 m stretch gives 4 steps and so 3 added points, 0.5 m apart. Stretches under 1 m,
      // repeated points included, get none, which also keeps the division away from zero.
      const int steps = static_cast<int>(glm::distance(a, b) / kPointSpacing);
      for (int k = 1; k < steps; ++k)
        points.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
    }
    points.push_back(sparse[i]);
  }
  std::vector<engine::LineRenderer*> lines;
  gameObject()->GetComponentsInChildren<engine::LineRenderer>(lines, true);
  // Lifts are read once per set of lines, because laying overwrites point 0. With a path at height
  // 1 and a lift of 0.1, a second reading would give 1.1 and put the strand at 2.1.
  if (lifts_.size() != lines.size()) {
    // Each strand keeps the lift above the floor it was authored with, so the strands stay apart.
    lifts_.clear();
    for (engine::LineRenderer* line : lines)
      lifts_.push_back(line->positionCount() > 0 ? line->GetPosition(0).y : 0.0f);
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    engine::LineRenderer* line = lines[k];
    line->SetPositions(points.data(), static_cast<int>(points.size()));
    for (int i = 0; i < line->positionCount(); ++i)
      line->SetPosition(i, points[static_cast<size_t>(i)] + glm::vec3(0.0f, lifts_[k], 0.0f));
  }
  laid_ = true;
}

void Flame_Line::OnEnable() {
  // Points set before activation win over the map's line. Without a map or a drawn line nothing is
  // laid, and the next activation tries again.
  if (!laid_) {
    // The map's drawn line, smoothed at its corners (the smoother leaves the end point out).
    const MapController* map = MapController::Existing();
    if (map && map->FlameLine.size() >= 3) {
      std::vector<glm::vec3> smooth =
          LineRendererSmoother::SmoothPoints(map->FlameLine, kCornerSmoothing, kCornerSections);
      smooth.push_back(map->FlameLine.back());
      SetPoints(smooth);
    } else if (map && !map->FlameLine.empty()) {
      SetPoints(map->FlameLine);
    }
  }
  if (LineFlame) LineFlame->SetActive(randomSkinCoeff == 0);
  if (LineSpectrum) LineSpectrum->SetActive(randomSkinCoeff == 1);
  StartCoroutine(Countdown());
}

engine::Routine Flame_Line::Countdown() {
  secondsLeft_ = kCountdownSteps;
  while (secondsLeft_ > 0) {
    co_await engine::Wait(1.0f);
    --secondsLeft_;
  }
  ObjectPooling* pool = ObjectPooling::Existing();
  engine::GameObject* go = pool ? pool->GetPooledObject("Orange") : nullptr;
  Orange* orange = go ? go->GetComponent<Orange>() : nullptr;
  if (!orange) {
    engine::Log::Error("Flame_Line: the pool supplies no \"Orange\"; the line burns without a runner.");
    co_return;
  }
  // The skin goes on before activation, so Orange::OnEnable already runs with the right kind.
  orange->ChangeSkinById(randomSkinCoeff);
  go->SetActive(true);
}

// ---------------------------------------------------------------- line looks

void LineScroller::OnEnable() {
  // The tween reads its start from offset_, so a scroller stopped at 4 would otherwise loop from 4
  // to 10 instead of from 0.
  Apply(glm::vec2(0.0f));
  tween_ = engine()
               .tweens()
               .Vec2([this] { return offset_; }, [this](const glm::vec2& v) { Apply(v); }, to, seconds, this)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Restart);
}

void LineScroller::OnDisable() {
  // An endless loop does not finish by itself, and the next OnEnable would add a second one beside
  // it.
  engine().tweens().Kill(tween_);
  tween_ = {};
}

void LineScroller::Apply(const glm::vec2& value) {
  offset_ = value;
  for (engine::LineRenderer* line : lines) {
    if (line) line->textureOffset = value;
  }
}
