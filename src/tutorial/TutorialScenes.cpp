// The staged scenes: the Blue release on level 3 and the monster reviews of the waiting scene.
#include "src/tutorial/TutorialScenes.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "src/boosters/P_Booster.h"
#include "src/game/GameManager.h"
#include "src/monsters/Blue.h"
#include "src/monsters/Green.h"
#include "src/monsters/Orange.h"
#include "src/player/CameraController.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/BlueCage.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"

namespace {

constexpr int kOrangePath = 2;
constexpr int kCagePath = 3;
// Where the cage hall's review flight turns (its camera stands about here).
constexpr glm::vec3 kReviewViewer{-46.5f, 2.6f, -13.0f};

/// A lamp over a staged monster, kept with the step's copy: the hall is dark, and what the scene
/// shows must be seen.
/// It hangs a little towards the camera, so the faces the camera sees are lit.
void AddLamp(engine::Component* step, const glm::vec3& over, const glm::vec3& viewer, float intensity = 3.2f,
             float range = 11.0f) {
  engine::GameObject* go = step->scene().CreateGameObject("StageLamp");
  go->transform()->SetParent(step->transform(), false);
  glm::vec3 toward = viewer - over;
  toward.y = 0.0f;
  toward = glm::length(toward) > 0.01f ? glm::normalize(toward) : glm::vec3(0.0f);
  go->transform()->SetPosition(over + toward * 2.6f + glm::vec3(0.0f, 2.6f, 0.0f));
  auto* light = go->AddComponent<engine::Light>(engine::Light::Type::Point);
  light->SetColor({0.85f, 0.9f, 1.0f});
  light->SetIntensity(intensity);
  light->SetRange(range);
}

void PlacePlayer(const glm::vec3& at) {
  if (PlayerController* player = PlayerController::Existing()) player->transform()->SetPosition(at);
}

void Register(Monster* m) {
  if (GameManager* gm = GameManager::Existing(); gm && m) gm->listMonters.push_back(m);
}

engine::GameObject* FromPool(const char* name) {
  ObjectPooling* pool = ObjectPooling::Instance();
  engine::GameObject* go = pool ? pool->GetPooledObject(name) : nullptr;
  if (!go)
    engine::Log::Error(std::string("Tutorial: the pool has no \"") + name + "\"; the scene goes without it.");
  return go;
}

Blue* SpawnBlue(const glm::vec3& at, bool caged) {
  engine::GameObject* go = FromPool("Blue");
  Blue* blue = go ? go->GetComponent<Blue>() : nullptr;
  if (!blue) return nullptr;
  go->transform()->SetPosition(at);
  blue->isInCage = caged;
  go->SetActive(true);
  blue->ChangeSkinByType(MONSTER_TYPE::BLUE);
  Register(blue);
  return blue;
}

void PressPlay() {
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster) ui->pfb_GamePlay->P_Booster->onClickBtnPlay();
}

void SetState(GAME_STATE state) {
  if (GameManager* gm = GameManager::Existing()) gm->GAMESTATE(state);
}

/// The common start of a review: checks that the map has what the scene needs, places the player
/// and flies camera path `path`. When something is missing nothing is staged and the waiting
/// scene goes on with its flights.
bool BeginReview(TutorialController& c, int step, int path, const std::vector<const char*>& places,
                 std::vector<glm::vec3>& at, bool needsOrange) {
  std::vector<std::string> missing;
  const std::optional<glm::vec3> player = c.Place(TutorialPlaces::kPlayer, missing);
  for (const char* name : places) at.push_back(c.Place(name, missing).value_or(glm::vec3(0.0f)));
  c.HasCameraPath(path, missing);
  const MapController* map = MapController::Existing();
  if (needsOrange && (!map || map->OrangeCircuit.size() < 2 || map->FlameLine.empty()))
    missing.emplace_back("the Orange circuit and flame line");
  CameraController* cam = CameraController::Instance();
  if (!missing.empty()) {
    TutorialController::ReportMissing(step, missing, "the waiting scene goes on without the review");
    if (cam) {
      cam->ActiveBrain(false);
      cam->FlyRandomPath();
    }
    return false;
  }
  PlacePlayer(*player);
  if (cam) cam->DoAnimInWaitingScene(path);
  return true;
}

}  // namespace

// ---- step 2 ----

void Tutorial_02::Init() {
  TutorialController* c = TutorialController::Instance();
  MapController* map = MapController::Existing();
  std::vector<std::string> missing;
  const std::optional<glm::vec3> player = c->Place(TutorialPlaces::kPlayer, missing);
  const std::optional<glm::vec3> target = c->Place(TutorialPlaces::kBlueTarget, missing);
  BlueCage* cage = map && map->BlueCage ? map->BlueCage->gameObject()->GetComponent<BlueCage>() : nullptr;
  if (!cage) missing.insert(missing.begin(), "the Blue cage");
  if (!missing.empty()) {
    // The player still gets the level the button was pressed for.
    TutorialController::ReportMissing(2, missing, "level 3 starts without the release");
    PressPlay();
    return;
  }
  PlacePlayer(*player);
  CameraController* cam = CameraController::Instance();
  if (cam) {
    cam->StopAnim();
    cam->ActiveBrain(false);
  }
  cage->gameObject()->SetActive(true);
  Blue* blue = SpawnBlue(cage->transform()->position(), true);
  // The cage, and the way the Blue runs when it is out.
  AddLamp(this, cage->transform()->position(), kCameraPosition);
  AddLamp(this, glm::mix(cage->transform()->position(), *target, 0.6f), kCameraPosition, 2.4f, 10.0f);
  if (cam) {
    cam->transform()->SetPosition(kCameraPosition);
    cam->transform()->SetEulerAngles(kCameraEuler);
  }
  engine::Weak<Blue> weak(blue);
  const glm::vec3 to = *target;
  cage->ExplodeCage({[weak, to] {
                       SetState(GAME_STATE::INREVIEW);
                       Blue* b = weak.get();
                       if (!b || !b->gameObject()->activeInHierarchy()) return;
                       b->isInCage = false;
                       b->TargetPosition = to;
                       b->CURRENT_STATE(MONSTER_STATE::RUNNING);
                     },
                     [] { PressPlay(); }});
}

// ---- steps 3 to 6 ----

void Tutorial_03::Init() {
  TutorialController* c = TutorialController::Instance();
  std::vector<glm::vec3> at;
  if (!BeginReview(*c, 3, kCagePath, {TutorialPlaces::kReviewMonster}, at, false)) return;
  SpawnBlue(at[0], true);
  AddLamp(this, at[0], kReviewViewer, 2.2f);
  if (MagicCircleFX) {
    if (engine::GameObject* fx = MagicCircleFX(scene())) {
      // Kept with the step: it goes when the step's copy goes.
      fx->transform()->SetParent(transform(), false);
      // On the floor under the Blue (its place is given at body height).
      fx->transform()->SetPosition({at[0].x, 0.0f, at[0].z});
      fx->SetActive(true);
    }
  }
}

void Tutorial_04::Init() {
  TutorialController* c = TutorialController::Instance();
  std::vector<glm::vec3> at;
  if (!BeginReview(*c, 4, kOrangePath, {}, at, true)) return;
  SetState(GAME_STATE::INREVIEW);
  engine::GameObject* go = FromPool("Orange");
  if (Orange* orange = go ? go->GetComponent<Orange>() : nullptr) {
    orange->DestinationList = MapController::Existing()->OrangeCircuit;
    Register(orange);
  }
  if (GameManager* gm = GameManager::Existing()) gm->ReviewOrange(MONSTER_TYPE::ORANGE);
}

void Tutorial_05::Init() {
  TutorialController* c = TutorialController::Instance();
  std::vector<glm::vec3> at;
  if (!BeginReview(*c, 5, kCagePath, {TutorialPlaces::kReview5A, TutorialPlaces::kReview5B}, at, false))
    return;
  SetState(GAME_STATE::INREVIEW);
  SpawnBlue(at[0], true);
  SpawnBlue(at[1], true);
  AddLamp(this, glm::mix(at[0], at[1], 0.5f), kReviewViewer, 3.4f, 12.0f);
}

void Tutorial_06::Init() {
  TutorialController* c = TutorialController::Instance();
  std::vector<glm::vec3> at;
  if (!BeginReview(*c, 6, kCagePath, {TutorialPlaces::kReviewMonster}, at, false)) return;
  SetState(GAME_STATE::INREVIEW);
  engine::GameObject* go = FromPool("Green");
  if (Green* green = go ? go->GetComponent<Green>() : nullptr) {
    go->transform()->SetPosition(at[0]);
    go->SetActive(true);
    green->ChangeSkinByType(MONSTER_TYPE::GREEN);
    Register(green);
  }
  AddLamp(this, at[0], kReviewViewer, 3.4f, 13.0f);
}
