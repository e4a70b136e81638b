// The camera director: brain switch, waiting-scene flights, the first steps of the catch view.
#include "src/player/CameraController.h"

#include "engine/render/Light.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/monsters/Monster.h"
#include "src/services/SoundManager.h"
#include "src/world/IGameFlow.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapDefinition.h"

namespace {
// Moves the camera between scripted flights, the brain's control and a fixed view at the catch.
// OnCreated equips the object and fills ListPath; Start subscribes to the game's start and the
// arrest. In the waiting scene each flight's completion calls DoAnimInWaitingScene, which picks
// the next one, so the chain lasts until isDoAnim is false or StopAnim kills the tween.
// CurrentTween holds the one flight in progress and has to be stopped before another begins.
constexpr float kReviewDelay = 0.1f;  // real seconds
// Bright enough to read a room's near half, short enough that corridors stay black ahead.
constexpr float kHeadlampIntensity = 1.6f;
constexpr float kHeadlampRange = 14.0f;
constexpr double kLaunchWindow = 1.0;  // game seconds since launch
}  // namespace

// 0 means the level has no step, and DoAnimInWaitingScene then goes straight to a flight.
int CameraController::ReviewStepForLevel(int level) {
  switch (level) {
    case 4:
      return 3;
    case 7:
      return 5;
    case 8:
      return 6;
    case 12:
      return 4;
    default:
      return 0;
  }
}

void CameraController::OnCreated() {
  engine::GameObject* go = gameObject();
  // Each part is added only where it is missing, so a camera that already has its own components,
  // tag, lamp or paths keeps them.
  if (!go->GetComponent<engine::Camera>()) go->AddComponent<engine::Camera>();
  if (!go->GetComponent<engine::CameraBrain>()) go->AddComponent<engine::CameraBrain>();
  if (go->tag() == "Untagged") go->SetTag(engine::Camera::kMainCameraTag);
  if (!go->transform()->Find("Headlamp")) {
    // The only light that follows the player: the facility is dark, what is near is readable.
    engine::GameObject* lamp = scene().CreateGameObject("Headlamp");
    lamp->transform()->SetParent(go->transform(), false);
    auto* light = lamp->AddComponent<engine::Light>(engine::Light::Type::Point);
    light->SetColor({1.0f, 0.88f, 0.72f});
    light->SetIntensity(kHeadlampIntensity);
    light->SetRange(kHeadlampRange);
  }
  if (ListPath.empty()) {
    LoadPaths();
  }
}

void CameraController::Start() {
  subscriptions_ = {
      EventHandler::RegisterEvent(EventID::m_player_arrested, this, &CameraController::OnArrested),
      EventHandler::RegisterEvent(EventID::m_start_game, this, &CameraController::OnStartGame)};
}

void CameraController::OnDestroy() {
  subscriptions_ = {};
  // The flight's completion calls back into this object, so it must not outlive it.
  engine().tweens().Kill(CurrentTween);
}

bool CameraController::LoadPaths() {
  std::string error;
  // The map parsed once per process, shared with the level builder.
  MapDefinition map;
  // The old list is cleared only after a successful load, so a failure keeps the paths already
  // held.
  if (!MapBuilder::LoadShippedMap(map, error)) {
    engine::Log::Error("CameraController: no waiting-scene flights (" + error + ").");
    return false;
  }
  ListPath.clear();
  for (const MapCameraPath& src : map.cameraPaths) {
    PathToCam p;
    // A type text other than ROTATE_AROUND becomes a straight flight.
    p._type = src.type == "ROTATE_AROUND" ? TypeCine::ROTATE_AROUND : TypeCine::GOSTRAIGHT;
    p.start_pos = src.startPos;
    p.end_pos = src.endPos;
    p.rotation = src.rotation;
    p.GS_time = src.goStraightTime;
    p.RA_Position = src.rotateAroundPosition;
    p.RA_StartEuler = src.rotateAroundStartEuler;
    p.RA_EndEuler = src.rotateAroundEndEuler;
    p.RA_time = src.rotateAroundTime;
    ListPath.push_back(p);
  }
  if (ListPath.empty()) engine::Log::Error("CameraController: the map has no camera paths.");
  return !ListPath.empty();
}

void CameraController::ActiveBrain(bool on) {
  // The wish is remembered even without a brain component, and brainEnabled falls back on it.
  brainOn_ = on;
  if (auto* brain = gameObject()->GetComponent<engine::CameraBrain>()) brain->SetEnabled(on);
}

bool CameraController::brainEnabled() const {
  auto* brain = gameObject()->GetComponent<engine::CameraBrain>();
  return brain ? brain->enabled() : brainOn_;
}

void CameraController::OnStartGame(const LevelConfig::Data* /*data*/) {
  // A flight in progress is not cut here; its completion finds the flag false and starts no other.
  isDoAnim = false;
  ActiveBrain(true);
}

void CameraController::OnArrested(Monster* monster) {
  // These first steps run for every arrest, even with no monster given: the brain and the flight
  // let go of the camera before the view is placed by hand.
  ActiveBrain(false);
  StopAnim();
  if (IGameFlow* game = IGameFlow::Current()) game->ResetTimeOrange(IGameFlow::kOrangeIdleTime);
  if (!monster) return;
  SoundManager::SoundType sound = SoundManager::DEAD_BY_BLUE;
  switch (monster->_TYPE) {
    case MONSTER_TYPE::GREEN:
    case MONSTER_TYPE::SCREECH:
    case MONSTER_TYPE::EYES:
    case MONSTER_TYPE::FIGURE:
      sound = SoundManager::DEAD_BY_GREEN;
      break;
    case MONSTER_TYPE::BLUE:
    case MONSTER_TYPE::HALT:
    case MONSTER_TYPE::SEEK:
    case MONSTER_TYPE::RIVOZ:
      sound = SoundManager::DEAD_BY_BLUE;
      break;
    case MONSTER_TYPE::ORANGE:
    case MONSTER_TYPE::GLITCH:
      sound = SoundManager::DEAD_BY_ORANGE;
      break;
    default:
      // Kinds without a case keep the current view and play no sound.
      return;
  }
  // Without a DeadView the camera stays where it is, but the sound still plays.
  if (monster->DeadView) {
    transform()->SetPosition(monster->DeadView->position());
    transform()->SetRotation(monster->DeadView->rotation());
  }
  if (SoundManager* s = SoundManager::Existing()) s->PlayAudioClip(sound, true);
}

void CameraController::StopAnim() {
  engine().tweens().Kill(CurrentTween);
  CurrentTween = {};
}

void CameraController::DoAnimInWaitingScene() {
  if (!isDoAnim) return;
  PlayerData* data = PlayerData::Instance();
  const int step = ReviewStepForLevel(data ? data->CurrentLevel() : 1);
  // Only a call in the first game second can lead to a step. At level 7, a call at 0.4 s plays
  // step 5 and flies nowhere, while one at 3 s flies. Without PlayerData level 1 counts, which has
  // no step.
  if (engine().time().time < kLaunchWindow && step != 0) {
    engine().timers().Delay(
        kReviewDelay,
        [step] {
          // The game flow is looked up when the timer fires, so one that appears or goes during
          // the delay is handled.
          if (IGameFlow* game = IGameFlow::Current()) game->PlayTutorial(step);
        },
        engine::Clock::Real, this);
    return;
  }
  FlyRandomPath();
}

void CameraController::FlyRandomPath() {
  StopAnim();
  if (ListPath.empty()) return;
  // The index relies on Range leaving out its upper bound: three paths give 0 to 2.
  FlyPath(ListPath[static_cast<size_t>(engine().random().Range(0, static_cast<int>(ListPath.size())))]);
}

// Flies one chosen path without asking isDoAnim; the flag matters only at its end, when random
// flights follow if it is still set. A bad index leaves the brain off and the camera still.
void CameraController::DoAnimInWaitingScene(int PathIdx) {
  ActiveBrain(false);
  StopAnim();
  if (PathIdx < 0 || PathIdx >= static_cast<int>(ListPath.size())) {
    engine::Log::Error("CameraController: no camera path " + std::to_string(PathIdx) + ".");
    return;
  }
  FlyPath(ListPath[static_cast<size_t>(PathIdx)]);
}

void CameraController::FlyPath(const PathToCam& p) {
  engine::Transform* t = transform();
  t->SetLocalEulerAngles(p.rotation);
  auto& tweens = engine().tweens();
  engine::TweenRef tween(nullptr, {});
  if (p._type == TypeCine::GOSTRAIGHT) {
    t->SetLocalPosition(p.start_pos);
    tween = tweens.LocalMove(t, p.end_pos, p.GS_time);
  } else {
    t->SetLocalPosition(p.RA_Position);
    // A rotating shot stays in one place and only turns, so its start angles replace the rotation
    // set above.
    t->SetLocalEulerAngles(p.RA_StartEuler);
    tween = tweens.LocalRotate(t, p.RA_EndEuler, p.RA_time, engine::RotateMode::FastBeyond360);
  }
  tween.SetEase(engine::Ease::Linear).OnComplete([this] { DoAnimInWaitingScene(); });
  // Kept so that StopAnim can end this flight before its completion starts another.
  CurrentTween = tween.handle();
}
