// The game controller: the state table, start-up, level start, end, revive, return to the waiting
// scene, level assembly and teardown, and the Orange countdown.
#include "src/game/GameManager.h"

#include "src/tutorial/TutorialArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "src/boosters/BoosterInGame.h"
#include "src/boosters/Compass.h"
#include "src/boosters/P_Booster.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/core/Utils.h"
#include "src/data/PlayerData.h"
#include "src/game/WorldTemplates.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/IMinigameHost.h"
#include "src/minigames/rules/Tablet.h"
#include "src/monsters/Blue.h"
#include "src/monsters/Green.h"
#include "src/monsters/MonsterTemplates.h"
#include "src/monsters/Orange.h"
#include "src/player/CameraController.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/world/CageController.h"
#include "src/world/Container_Parent.h"
#include "src/world/Door.h"
#include "src/world/DropItem.h"
#include "src/world/MapController.h"
#include "src/world/ObjectInMinimap.h"
#include "src/world/ObjectPooling.h"
#include "src/world/TargetZone.h"

namespace {
// Runs a level attempt from start to teardown. OnStartGame chooses the level record, lets the map
// take it in and, inside a screen transition, clears the old objects and places the player;
// GAMESTATE with START then has CreateMap fill the lists of items, monsters, containers, cages and
// boosters from that record and the object pool. Revive rebuilds the monsters alone, while
// DeactiveAllObject empties the lists for the next level or the waiting scene. The steps share the
// current record, the lists and the state value, and a part that cannot be placed is logged or
// skipped so that the level goes on.
pfb_GamePlay* GamePlay() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_GamePlay : nullptr;
}
pfb_JoystickController* Joystick() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_JoystickController : nullptr;
}
void PlayMusic(SoundManager::SoundType type) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBackgroundSound(type);
}
/// The scene transition, or (with no transition panel) both steps at once.
void RunTransition(pfb_ChangeScene::Callback closed, pfb_ChangeScene::Callback opened,
                   pfb_ChangeScene::Callback between = {}) {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_ChangeScene) {
    ui->pfb_ChangeScene->ActiveNormalPopup(true, std::move(closed), std::move(opened), std::move(between));
    return;
  }
  // Without a panel the steps run inside this call. The callback passed last, between, comes
  // second, so a caller that clears the level in closed has it cleared before the other two run.
  if (closed) closed();
  if (between) between();
  if (opened) opened();
}
// These names are the keys LoadContainers hands to the pool, so a new item type needs a case here
// as well as a pool template under the same name.
const char* ContainerPoolName(PICKUP_ITEM_TYPE type) {
  switch (type) {
    case PICKUP_ITEM_TYPE::TESSERACT:
      return "Box-shelf";
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      return "Food_machine";
    case PICKUP_ITEM_TYPE::FUSE:
      return "light_machine";
    case PICKUP_ITEM_TYPE::PIN:
      return "Electric_Machine";
  }
  return "";
}
}  // namespace

// ---------------------------------------------------------------- creation and lifecycle

void GameManager::Init() {
  // Current before the player is built: the world objects made here may ask the game.
  MakeCurrent();
  // The templates are registered ahead of the ResourcesLoad calls below, which ask for the player
  // and the camera by name.
  WorldTemplates::RegisterAll(engine());
  MonsterTemplates::RegisterAll(engine());
  engine::GameObject* body = Utils::ResourcesLoad("MainCharacter");
  PlayerController = body ? body->GetComponent<::PlayerController>() : nullptr;
  // A missing player is logged and start-up goes on, which is why the methods below test
  // PlayerController before they use it.
  if (!PlayerController) {
    engine::Log::Error("GameManager: the resource \"MainCharacter\" carries no PlayerController.");
  } else {
    body->SetName("MainCharacter");
    PlayerController->ResetPosition(false);
  }

  engine::GameObject* camera = Utils::ResourcesLoad("PlayerFollowCamera");
  CVCamera = camera ? camera->GetComponent<engine::VirtualCamera>() : nullptr;
  if (CVCamera && PlayerController && PlayerController->CameraRoot) {
    CVCamera->Follow(PlayerController->CameraRoot->gameObject());
  }

  // One UI input dispatcher per scene: a host that already placed one keeps it.
  if (!scene().FindObjectOfType<engine::EventSystem>(true)) Utils::ResourcesLoad("UI_EventSystem");

  // The map's Orange food dispenser gets its parts and behaviour (nothing when already dressed).
  WorldTemplates::DressFoodOrangeMachine(scene().Find("Map/FoodOrange_Machine", true));

  if (pfb_JoystickController* js = Joystick()) js->Initialize();
  LoadWaitingScene();
}

void GameManager::PlayTutorial(int step) {
  if (TutorialController* tut = TutorialController::Instance()) tut->Play(step);
}

// A null marker, or a UI without its gameplay panel or compass, makes this do nothing, so callers
// need no tests of their own.
void GameManager::AddCompassMarker(PointMaker* marker) {
  UIManager* ui = UIManager::Instance();
  if (!marker || !ui || !ui->pfb_GamePlay || !ui->pfb_GamePlay->compass) return;
  ui->pfb_GamePlay->compass->AddPointMaker(marker);
}

void GameManager::ShowBoxingButton(bool boxing) {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_JoystickController) ui->pfb_JoystickController->UpdateUIButtonBoxing(boxing);
}

// LoadInGameBooster reads this same count: at 0 it aims for two speed boosters on the map, where a
// held count of 1 would leave one.
void GameManager::ClearSpeedBooster() {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster)
    ui->pfb_GamePlay->P_Booster->number_BoostSpeed = 0;
}

void GameManager::OnCreated() {
  MakeCurrent();
  std::string error;
  const std::string path = engine::ContentDirectory() + "/LevelConfig.json";
  if (auto config = LevelConfig::Load(path, error)) {
    LevelConfig = std::move(*config);
  } else {
    // The error is logged and creation goes on. If no record can be chosen later, OnStartGame
    // stops and tells the player.
    engine::Log::Error("GameManager: level configuration not loaded: " + error);
  }
  // The monster skins' speed tables, read with the level configuration for the monsters' LoadConfig.
  if (auto monsters = MonsterConfigTable::Load(engine::ContentDirectory() + "/MonsterConfig.json", error)) {
    MonsterConfigs = std::move(*monsters);
  } else {
    engine::Log::Error("GameManager: monster configuration not loaded: " + error);
  }
  // When TutorialControllerPref is set it is called instead of the plain creation below, whether
  // or not a tutorial controller exists; without it one is made just when there is none yet.
  if (TutorialControllerPref) {
    TutorialControllerPref(scene());
  } else if (!TutorialController::Existing()) {
    scene().CreateGameObject("TutorialController")->AddComponent<TutorialController>();
  }
}

void GameManager::Start() {
  // Seeded, not drawn: taking a number from the shared source would shift everything after it.
  boosterRandom.Seed(engine().random().seed() ^ 0x9e3779b97f4a7c15ULL);
  StartCoroutine(CountTimeClear());
  onEndGame_ = EventHandler::RegisterEvent(EventID::m_end_game, this, &GameManager::OnEndGame);
  onSetEndState_ = EventHandler::RegisterEvent(EventID::m_end_state, this, &GameManager::OnSetEndState);
}

void GameManager::OnDestroy() {
  StopBeingCurrent();
  // The countdown's callback holds a bare this, so it is cancelled before the controller goes.
  StopOrangeTimer();
  // The bus is process-wide: a controller of an ended run must not be called by the next one.
  onEndGame_.Reset();
  onSetEndState_.Reset();
}

// Without player data the level counts as 1, and the special placements for level 1 further down
// then apply.
int GameManager::CurrentLevel() const {
  const PlayerData* data = PlayerData::Existing();
  return data ? data->CurrentLevel() : 1;
}

// ---------------------------------------------------------------- the state table

void GameManager::GAMESTATE(GAME_STATE v) {
  // The state is stored before the cases run, so event listeners that ask for it see the new one.
  // A listener may also call back into this method and change it again, as OnSetEndState does.
  m_game_state = v;
  switch (v) {
    case GAME_STATE::START:
      // The world is built before m_start_game goes out, so listeners find the items, monsters and
      // containers already in the lists.
      CreateMap();
      EventHandler::ExecuteEvent(EventID::m_start_game, _CurrentData);
      PlayMusic(SoundManager::BG_SOUND_GAMEPLAY1);
      // A listener may already have ended the attempt (a level clock of 0 loses at once); that
      // end stands.
      if (m_game_state == GAME_STATE::START) m_game_state = GAME_STATE::RUNNING;
      break;
    case GAME_STATE::END:
      EventHandler::ExecuteEvent(EventID::m_end_game);
      // Listeners of m_end_game still see END. Afterwards the state is DEFAULT, whatever one of
      // them may have set.
      m_game_state = GAME_STATE::DEFAULT;
      PlayMusic(SoundManager::BG_SOUND_MENU);
      break;
    case GAME_STATE::REVIVE:
      EventHandler::ExecuteEvent(EventID::m_revive);
      // With a transition panel this starts the transition, and the state stays REVIVE until the
      // resume step sets RUNNING; until then the level's Orange countdown stands still, as
      // OrangeTick wants RUNNING. With neither that panel nor the gameplay panel, all of it
      // happens inside this call.
      Revive();
      if (PlayerController) PlayerController->STATE(PlayerController::PLAYER_STATE::DEFAULT);
      break;
    case GAME_STATE::PAUSE:
      EventHandler::ExecuteEvent(EventID::m_pause);
      break;
    // These states are just recorded. RUNNING and INREVIEW still matter, because OrangeTick
    // compares the stored value with them.
    case GAME_STATE::DEFAULT:
    case GAME_STATE::RUNNING:
    case GAME_STATE::INREVIEW:
      break;
  }
}

// ---------------------------------------------------------------- game flow

void GameManager::LoadLevelData() {
  const int level = CurrentLevel();
  // Random numbers for the choice come through this callback, so a draw made here is taken from
  // the shared source ahead of the room and item draws that follow. Changing how many are drawn
  // would change the rest of the level for the same seed.
  _CurrentData =
      LevelConfig.SelectForLevel(level, [this](int a, int b) { return engine().random().Range(a, b); });
  if (!_CurrentData)
    engine::Log::Error("GameManager: no level record for level " + std::to_string(level) + ".");
}

void GameManager::OnStartGame() {
  // CountTimeClear keeps adding to this value between attempts, so each start has to set it back.
  timeClear = kTimeClearAtStart;
  LoadLevelData();
  // Leaving here keeps the map, the controls and the transition untouched when there is no record
  // to play.
  if (!_CurrentData) {
    ReportMissingLevel();
    return;
  }
  // The map has to take in the record before the transition runs, since LoadPositionPlayer asks it
  // for the rooms in play.
  if (MapController* map = MapController::Instance()) map->ReloadDataMap(_CurrentData);
  if (pfb_JoystickController* js = Joystick()) {
    js->ActiveNormalPopup(true);
    js->SetActiveJS_Look(false);
    if (js->LeftZone) js->LeftZone->SetActive(false);
    js->SetActiveBox(true);
  }
  RunTransition(
      [this] {
        // The old level is cleared before the player is placed. The new level's objects are not
        // made here: they come from CreateMap when GAMESTATE receives START.
        DeactiveAllObject();
        LoadPositionPlayer();
      },
      [] {
        if (pfb_GamePlay* gp = GamePlay()) gp->StartCoroutine(gp->CountdownToStart());
      });
}

void GameManager::ReportMissingLevel() {
  // The play button has already hidden itself: say why nothing starts and bring it back.
  auto back = [] {
    if (pfb_GamePlay* gp = GamePlay()) gp->OnEnableP_Booster();
  };
  UIManager* ui = UIManager::Existing();
  // The dialog receives back as its callback. With no dialog to show, back runs at once, so the
  // player still gets the way to start again.
  if (!ui || !ui->pfb_Dialog) {
    back();
    return;
  }
  ui->pfb_Dialog->ShowDialogWithSentence(
      std::vector<std::string>{"Level " + std::to_string(CurrentLevel()) +
                               " could not be loaded: the level file holds no record for it."},
      back);
}

// Registered for m_end_game, so it runs inside GAMESTATE's END case. Unlike ReleaseControls it
// leaves the carton box and the camera root as they are.
void GameManager::OnEndGame() {
  if (pfb_JoystickController* js = Joystick()) {
    js->SetActiveJS_Look(false);
    if (js->LeftZone) js->LeftZone->SetActive(false);
    js->SetActiveBox(false);
  }
}

// The outcome is not looked at. Leaving RUNNING stops the Orange seconds from counting, and when
// this happens during m_start_game the START case sees the change and does not go on to RUNNING.
void GameManager::OnSetEndState(END_STATE /*state*/) { GAMESTATE(GAME_STATE::DEFAULT); }

void GameManager::ReleaseControls() {
  if (pfb_JoystickController* js = Joystick()) {
    js->SetActiveJS_Look(false);
    if (js->LeftZone) js->LeftZone->SetActive(false);
    js->SetActiveBox(false);
  }
  if (CartonBox* box = CartonBox::Instance()) box->ResetBox();
  if (PlayerController) PlayerController->ResetCameraRoot();
}

void GameManager::Revive() {
  if (pfb_JoystickController* js = Joystick()) js->ActiveNormalPopup(true);
  // This comes after the joystick panel has been shown, so the panel is up while its look control,
  // left zone and box stay off.
  ReleaseControls();
  RunTransition(
      [this] {
        // The monsters alone are taken down, to be built anew from the same record. Items,
        // containers, cages and doors stay as they are, so what the player has done so far
        // survives the revive.
        DeactiveMonters();
        if (PlayerController) PlayerController->ResetPosition(true);
      },
      [this] {
        // The monsters return before the state becomes RUNNING, and LoadMonsters restarts the
        // Orange countdown on the way. The gameplay panel gets resume to run with its countdown;
        // without the panel it runs directly, so the revive does not hang in REVIVE.
        auto resume = [this] {
          LoadMonsters();
          GAMESTATE(GAME_STATE::RUNNING);
        };
        if (pfb_GamePlay* gp = GamePlay()) {
          gp->StartCoroutine(gp->CountdownToStart(0.0f, resume));
        } else {
          resume();
        }
      });
}

void GameManager::BackToWaitingScene() {
  // The monsters stay in the scene until the transition reaches DeactiveAllObject, so their
  // navigation is stopped right away.
  StopAllMonster();
  if (pfb_GamePlay* gp = GamePlay()) gp->OnEnable_NavObj(false);
  ReleaseControls();
  RunTransition(
      [this] {
        DeactiveAllObject();
        // The flag is set before LoadWaitingScene, which calls DoAnimInWaitingScene on the same
        // controller.
        if (CameraController* cam = CameraController::Instance()) cam->isDoAnim = true;
        LoadWaitingScene();
      },
      [] {
        if (pfb_GamePlay* gp = GamePlay()) gp->OnEnableP_Booster();
      },
      [this] {
        // Zero means no tutorial. The level is read when this step runs, not when the return
        // began: level 12 plays step 4, while level 5 leaves the zero and plays nothing.
        int tutorial = 0;
        switch (CurrentLevel()) {
          case 4:
            tutorial = 3;
            break;
          case 7:
            tutorial = 5;
            break;
          case 8:
            tutorial = 6;
            break;
          case 12:
            tutorial = 4;
            break;
          default:
            break;
        }
        if (tutorial != 0) {
          if (TutorialController* tut = TutorialController::Instance()) tut->Play(tutorial);
        }
      });
}

// Both Init and BackToWaitingScene end up here, so it has to work on a first start as well as
// after a level; it therefore clears nothing itself and leaves that to the caller.
void GameManager::LoadWaitingScene() {
  PlayMusic(SoundManager::BG_SOUND_MENU);
  GAMESTATE(GAME_STATE::DEFAULT);
  if (CameraController* cam = CameraController::Instance()) {
    cam->ActiveBrain(false);
    cam->DoAnimInWaitingScene();
  }
}

// The target zone in the gameplay panel decides. If the panel or the zone is missing, the level
// counts as not won.
bool GameManager::IsWin() const {
  const pfb_GamePlay* gp = GamePlay();
  return gp && gp->targetZone && gp->targetZone->IsFullTarget();
}

// One endless counter serves all attempts. It does not look at the game state, so timeClear runs
// from the reset in OnStartGame, with the transition and the countdown included, and not from the
// moment play begins.
engine::Routine GameManager::CountTimeClear() {
  for (;;) {
    co_await engine::Wait(1.0f);
    timeClear += 1.0f;
  }
}

// The monsters stay listed and active, with just their navigation agents switched off;
// DeactiveMonters is the one that hides and forgets them.
void GameManager::StopAllMonster() {
  for (Monster* m : listMonters) {
    if (m) m->SetEnableNavMeshAgent(false);
  }
}

void GameManager::ReloadSkin() {
  for (Monster* m : listMonters) {
    if (m) m->LoadSkin();
  }
}

// Nothing is marked as won here. The listed items are moved into room 3, with the map asked for a
// position once per item, and an item stays where it is when the map gives none.
void GameManager::CheatWin() {
  MapController* map = MapController::Instance();
  if (!map) return;
  for (DropItem* item : listDropItems) {
    if (!item) continue;
    if (auto at = map->GetDropItemPositionInARoom(3)) item->transform()->SetPosition(*at);
  }
}

void GameManager::Cheat_DisableAllMonste() {
  for (Monster* m : listMonters) {
    if (m) m->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- level assembly

void GameManager::CreateMap() {
  // The order matters. LoadCageController looks up items and containers in the lists filled before
  // it, LoadIronDoor moves items that are already spawned, and LoadConfig comes last because it
  // changes the door board of level 8 and the Blue of level 15 that earlier steps have set up.
  LoadDropItems();
  LoadMonsters();
  LoadContainers();
  LoadCageController();
  LoadIronDoor();
  LoadTutorialArrow();
  LoadInGameBooster();
  LoadConfig();
}

void GameManager::SpawnDropItem(PICKUP_ITEM_TYPE type, const glm::vec3& position) {
  ObjectPooling* pool = ObjectPooling::Instance();
  const std::string name = LevelConfig::Data::PickupItemTypeToString(type);
  engine::GameObject* go = pool ? pool->GetPooledObject(name) : nullptr;
  DropItem* item = go ? go->GetComponent<DropItem>() : nullptr;
  // A missing pool, object or component all end here: the one item is logged and left out, and the
  // caller goes on with the next.
  if (!item) {
    engine::Log::Error("GameManager: the pool supplies no item \"" + name + "\".");
    return;
  }
  listDropItems.push_back(item);
  // ReturnToPool does not reset a pose, so both position and rotation are written before the item
  // is shown. The quaternion takes w first, which makes 1, 0, 0, 0 no rotation.
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  go->SetActive(true);
}

void GameManager::LoadDropItems() {
  if (!_CurrentData) return;
  MapController* map = MapController::Instance();
  if (!map) return;
  const int level = CurrentLevel();
  // Level 1 ignores the record's item list: it gets one TESSERACT at the first item position of
  // room 2, without a random draw.
  if (level == 1) {
    const Data_Room* room = map->GetRoomById(2);
    if (!room || room->ListDropItemPos.empty()) {
      engine::Log::Error("GameManager: level 1 needs room 2 with an item position.");
      return;
    }
    SpawnDropItem(PICKUP_ITEM_TYPE::TESSERACT, room->ListDropItemPos[0]);
    return;
  }
  for (const LevelConfig::DataPickupItem& entry : _CurrentData->ListPickupItem) {
    for (int i = 0; i < entry.Number; ++i) {
      if (level == 2) {
        // A room missing from play is logged by the lookup; the item is not put in a wall.
        if (auto at = map->GetDropItemPositionInARoom(i == 0 ? 2 : 3)) SpawnDropItem(entry.type, *at);
        continue;
      }
      // The map picks the room by item type, and a position in it is drawn below. An item without
      // a room is logged and skipped, so a level can hold fewer items than its record lists.
      const Data_Room* room = map->GetRoomEmpty(entry.type);
      if (!room || room->ListDropItemPos.empty()) {
        engine::Log::Error("GameManager: no room in play can take a " +
                           LevelConfig::Data::PickupItemTypeToString(entry.type) + ".");
        continue;
      }
      const auto& list = room->ListDropItemPos;
      // The result of Range is used as an index, so the size passed as upper bound must itself be
      // left out: 4 positions give 0 to 3.
      SpawnDropItem(entry.type,
                    list[static_cast<size_t>(engine().random().Range(0, static_cast<int>(list.size())))]);
    }
  }
}

void GameManager::LoadMonsters() {
  // This method runs at level start and again after a revive. The old countdown is stopped first,
  // so that a level without ORANGE or GLITCH does not go on with one; SpawnMonster starts a new
  // one when it is needed.
  StopOrangeTimer();
  if (!_CurrentData) return;
  for (MONSTER_TYPE t : _CurrentData->ListMonster) {
    const int value = static_cast<int>(t);
    // The enum value comes from level data and can lie outside the known kinds. A value of 11, for
    // example, is logged and skipped while the other entries still spawn.
    if (value < 0 || value > 10) {
      engine::Log::Error("GameManager: unknown monster kind " + std::to_string(value) +
                         " in the level record; the level goes on without it.");
      continue;
    }
    if (t == MONSTER_TYPE::PURPLE) continue;
    SpawnMonster(t);
  }
}

// Three pool templates serve ten kinds: four share Green, four share Blue and two share Orange.
// True is returned just after the monster has gone into listMonters; on false nothing was listed.
bool GameManager::SpawnMonster(MONSTER_TYPE t) {
  ObjectPooling* pool = ObjectPooling::Instance();
  const char* kindName = ToString(t);
  auto fromPool = [&](const char* poolName) -> engine::GameObject* {
    engine::GameObject* go = pool ? pool->GetPooledObject(poolName) : nullptr;
    if (!go) {
      engine::Log::Error(std::string("GameManager: the pool has no \"") + poolName +
                         "\" template; the level goes on without the " + kindName + ".");
    }
    return go;
  };
  switch (t) {
    case MONSTER_TYPE::GREEN:
    case MONSTER_TYPE::SCREECH:
    case MONSTER_TYPE::EYES:
    case MONSTER_TYPE::FIGURE: {
      engine::GameObject* go = fromPool("Green");
      Green* green = go ? go->GetComponent<Green>() : nullptr;
      if (!green) return false;
      // The spawn position is settled before the object is activated. If that fails, the monster
      // is neither shown nor listed.
      if (!green->ReloadSpawnPosition()) return false;
      go->SetActive(true);
      green->ChangeSkinByType(t);
      listMonters.push_back(green);
      return true;
    }
    case MONSTER_TYPE::BLUE:
    case MONSTER_TYPE::HALT:
    case MONSTER_TYPE::SEEK:
    case MONSTER_TYPE::RIVOZ: {
      engine::GameObject* go = fromPool("Blue");
      Blue* blue = go ? go->GetComponent<Blue>() : nullptr;
      if (!blue) return false;
      if (!blue->ReloadSpawnPosition()) return false;
      go->SetActive(true);
      blue->ChangeSkinByType(t);
      listMonters.push_back(blue);
      return true;
    }
    case MONSTER_TYPE::ORANGE:
    case MONSTER_TYPE::GLITCH: {
      const MapController* map = MapController::Existing();
      // Fewer than two points make no path to run. The test comes before the pool is asked, so no
      // object is taken for a monster that cannot move.
      if (!map || map->OrangeCircuit.size() < 2) {
        engine::Log::Error(
            std::string("GameManager: the map has no Orange circuit; the level goes on without the ") +
            kindName + ".");
        return false;
      }
      engine::GameObject* go = fromPool("Orange");
      Orange* orange = go ? go->GetComponent<Orange>() : nullptr;
      if (!orange) return false;
      orange->DestinationList = map->OrangeCircuit;
      listMonters.push_back(orange);
      // Unlike the Green and Blue kinds, this object is not activated here. The countdown started
      // now brings a Flame_Line from the pool when it runs out, and the kind is passed along for
      // its skin.
      SetTimeToActiveOrange(t);
      return true;
    }
    case MONSTER_TYPE::PURPLE:
      break;
  }
  return false;
}

void GameManager::LoadContainers() {
  if (!_CurrentData) return;
  MapController* map = MapController::Instance();
  ObjectPooling* pool = ObjectPooling::Instance();
  if (!map || !pool) return;
  std::vector<glm::vec3> candidates;
  // On level 1 the choice is narrowed to room 2, the same room that receives that level's single
  // item.
  if (CurrentLevel() == 1) {
    if (const Data_Room* room2 = map->GetRoomById(2)) candidates = room2->ListContainerPos;
  } else {
    candidates = map->CurrentMap.ContainerPoses;
  }
  std::vector<int> taken;
  const int n = static_cast<int>(candidates.size());
  for (const LevelConfig::DataPickupItem& entry : _CurrentData->ListPickupItem) {
    // The index is drawn before the entry's spawn type is looked at. An entry with a fixed room
    // therefore uses up a candidate too: with 5 candidates and two such entries first, a third,
    // random entry chooses among 3. A negative index means that none is left.
    int index = Utils::RandomNumberExclusive(0, n, taken);
    glm::vec3 position(0.0f);
    bool placed = false;
    if (entry.SetupSpawnContainer._typeSpawn == LevelConfig::TypeSpawn::CONFIG) {
      const Data_Room* room = map->GetRoomById(entry.SetupSpawnContainer.numberRoom);
      if (room && !room->ListContainerPos.empty()) {
        position = room->ListContainerPos[0];
        placed = true;
      } else {
        engine::Log::Error("GameManager: container room " +
                           std::to_string(entry.SetupSpawnContainer.numberRoom) +
                           " is not in play or has no container position; a random one is used.");
      }
    }
    // With 2 positions and 3 random entries, the third entry gets a negative index and draws again
    // from 0 and 1 with nothing excluded.
    if (index < 0 && n > 0 && !placed) {
      // More containers than positions: the level stays playable with two on one spot.
      engine::Log::Error("GameManager: no free container position left; two containers share one.");
      index = engine().random().Range(0, n);
    }
    if (!placed) {
      // For an entry not yet placed, the index can still be negative here just when there are no
      // candidates at all, so this test guards the array access below.
      if (index < 0) {
        engine::Log::Error("GameManager: no container positions in play; the container is not placed.");
        continue;
      }
      position = candidates[static_cast<size_t>(index)];
    }
    if (index >= 0) taken.push_back(index);
    engine::GameObject* go = pool->GetPooledObject(ContainerPoolName(entry.type));
    Container_Parent* container = go ? go->GetComponent<Container_Parent>() : nullptr;
    if (!container) {
      engine::Log::Error(std::string("GameManager: the pool supplies no container \"") +
                         ContainerPoolName(entry.type) + "\".");
      continue;
    }
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    container->LoadPointerMaker();
    ListContainers.push_back(container);
  }
}

void GameManager::LoadCageController() {
  // Cleared before the early returns, so that items handed out in the last level do not stay
  // reserved when this level has no cages.
  ExclusiveDropItemList.clear();
  if (!_CurrentData || _CurrentData->ListPuzzler.empty()) return;
  MapController* map = MapController::Instance();
  ObjectPooling* pool = ObjectPooling::Instance();
  if (!map || !pool) return;
  const std::vector<glm::vec3> candidates = map->GetListCageControllerPoses();
  const int n = static_cast<int>(candidates.size());
  std::vector<int> taken;
  CageLookup lookup;
  // The two lookups differ: an item is reserved once it is returned, a container is not. Two cages
  // asking for the same type get different items but the same container.
  lookup.container = [this](PICKUP_ITEM_TYPE t) { return GetContainerByType(t); };
  lookup.item = [this](PICKUP_ITEM_TYPE t) { return GetDropItemByType(t); };
  for (size_t k = 0; k < _CurrentData->ListPuzzler.size(); ++k) {
    const LevelConfig::DataPuzzler& p = _CurrentData->ListPuzzler[k];
    const std::string what =
        "level " + std::to_string(_CurrentData->LevelIndex) + " ListPuzzler[" + std::to_string(k) + "]";
    if (p.puzzler_type == PUZZLER_TYPE::NONE) continue;
    // Checked before a position is used up or a cage is taken from the pool, because a cage whose
    // board cannot be dealt could not be opened.
    if (!IMinigameHost::Playable(p.minigame, p.difficultLevel)) {
      engine::Log::Error(what + ": minigame " + std::to_string(static_cast<int>(p.minigame)) +
                         " at difficulty " + std::to_string(static_cast<int>(p.difficultLevel)) +
                         " is no puzzle a board can deal; nothing is locked");
      continue;
    }
    glm::vec3 position(0.0f);
    if (p.PuzzlerSpawn._typeSpawn == LevelConfig::TypeSpawn::CONFIG) {
      const Data_Room* room = map->GetRoomById(p.PuzzlerSpawn.numberRoom);
      if (!room || room->ListCageControllerPos.empty()) {
        engine::Log::Error(what + ": room " + std::to_string(p.PuzzlerSpawn.numberRoom) +
                           " is not in play or has no cage position; nothing is locked");
        continue;
      }
      // The argument of value_or is evaluated even when the map returns a position, so the test
      // for an empty list above has to come first.
      position =
          map->GetPuzzlerPositionInARoom(p.PuzzlerSpawn.numberRoom).value_or(room->ListCageControllerPos[0]);
      // The fixed position is matched to a candidate so that later random cages avoid it. If it
      // lies 0.4 units from candidate 6, index 6 is marked as taken; with no candidate within 1
      // unit, -1 is stored, which excludes nothing because indices start at 0.
      int near = -1;
      for (int i = 0; i < n && near < 0; ++i) {
        if (glm::length(candidates[static_cast<size_t>(i)] - position) < 1.0f) near = i;
      }
      taken.push_back(near);
    } else {
      const int index = Utils::RandomNumberExclusive(0, n, taken);
      if (index < 0) {
        engine::Log::Error(what + ": no free cage position left in the rooms in play; nothing is locked");
        continue;
      }
      taken.push_back(index);
      position = candidates[static_cast<size_t>(index)];
    }
    engine::GameObject* go = pool->GetPooledObject("CageController");
    CageController* cage = go ? go->GetComponent<CageController>() : nullptr;
    if (!cage) {
      engine::Log::Error(what + ": the pool supplies no \"CageController\"");
      continue;
    }
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(FacingRoomCentre(*map, position));
    go->SetActive(true);
    // The cage is placed and active before SetUp, which gets the lookups to find its item and
    // container and the entry's name for messages.
    cage->SetUp(p, lookup, what);
    ListCageControllers.push_back(cage);
  }
}

void GameManager::LoadIronDoor() {
  MapController* map = MapController::Instance();
  if (!map || !_CurrentData) return;
  // This runs even when the record lists no iron doors, so a level does not depend on how the last
  // one left them.
  map->ResetAllIronDoor();
  for (const LevelConfig::Iron_Door_Data& d : _CurrentData->ListIronDoor) {
    Door* door = map->GetIronDoorById(d.idRoom);
    const Tablet* tablet =
        door && door->Tablet ? door->Tablet->gameObject()->GetComponent<Tablet>() : nullptr;
    // Level 8 deals door 11's board as the tutorial whatever the map says (LoadConfig).
    const bool playable = tablet && (IMinigameHost::Playable(tablet->MINIGAME_TYPE, tablet->DifLevel) ||
                                     (CurrentLevel() == 8 && d.idRoom == 11));
    if (playable) {
      door->isIron = true;
      door->Reset(true);
    } else {
      // A lock nobody can open would trap the level: the doorway stays an ordinary door.
      engine::Log::Error("level " + std::to_string(_CurrentData->LevelIndex) + " ListIronDoor room " +
                         std::to_string(d.idRoom) +
                         (!door     ? ": no iron door on the map; nothing is locked"
                          : !tablet ? ": the door has no terminal; it stays open"
                                    : ": the door's terminal has no puzzle a board can deal; it stays open"));
    }
    // The draws do not exclude earlier ones, so numberDropItem is an upper limit: with 2 draws
    // from 3 items the same item can come up twice, and then one item is moved. The loop also runs
    // when the door stayed an ordinary one.
    for (int k = 0; k < d.numberDropItem && !listDropItems.empty(); ++k) {
      const int i = engine().random().Range(0, static_cast<int>(listDropItems.size()));
      DropItem* item = listDropItems[static_cast<size_t>(i)];
      // Without a position behind the door the item stays where it was spawned.
      if (auto at = map->GetDropItemPositionInARoom(d.idRoom)) item->transform()->SetPosition(*at);
      if (item->OIM) item->OIM->Refresh();
    }
  }
}

void GameManager::LoadTutorialArrow() {
  if (CurrentLevel() != 1) return;
  // Shown, then sent to the first item.
  TutorialArrow::LoadTutorialArrow();
}

void GameManager::LoadInGameBooster() {
  if (CurrentLevel() < 4) return;
  // This list holds the indices of the map spots used in this level, shared by speed and shield
  // boosters so that no two land on one spot.
  ExclusiveListMinimap.clear();
  MapController* map = MapController::Instance();
  ObjectPooling* pool = ObjectPooling::Instance();
  if (!map || !pool) return;
  const std::vector<glm::vec3>& spots = map->CurrentMap.BoosterInGamePoses;
  const int candidates = static_cast<int>(spots.size());
  UIManager* ui = UIManager::Instance();
  const P_Booster* panel = ui && ui->pfb_GamePlay ? ui->pfb_GamePlay->P_Booster : nullptr;
  auto speedHeld = [panel] { return panel ? panel->number_BoostSpeed : 0; };
  auto shieldHeld = [panel] { return panel ? panel->number_2ndChance : 0; };
  auto place = [&](BOOSTER_INGAME kind) {
    // Testing for a full list first means that the draw below still has a free index to find, so
    // its result can be used on spots directly.
    if (static_cast<int>(ExclusiveListMinimap.size()) >= candidates) {
      engine::Log::Warning("GameManager: no free booster position left on the map.");
      return false;
    }
    const int index = Utils::RandomNumberExclusive(0, candidates, ExclusiveListMinimap, boosterRandom);
    engine::GameObject* go = pool->GetPooledObject("BoosterInGame", spots[static_cast<size_t>(index)]);
    BoosterInGame* booster = go ? go->GetComponent<BoosterInGame>() : nullptr;
    if (!booster) {
      engine::Log::Error("GameManager: the pool has no \"BoosterInGame\".");
      return false;
    }
    booster->ChangeSkin(kind);
    go->SetActive(true);
    ListBoosterInGame.push_back(booster);
    ExclusiveListMinimap.push_back(index);
    return true;
  };
  // The bounds are read anew before each placement: boosters taken on the panel replace map ones.
  for (int placed = 0; placed < 2 - speedHeld(); ++placed) {
    if (!place(BOOSTER_INGAME::SPEED)) break;
  }
  // A held second chance counts against the shield: with none held one shield is placed, otherwise
  // none.
  for (int placed = 0; placed < 1 - shieldHeld(); ++placed) {
    if (!place(BOOSTER_INGAME::SHIELD)) break;
  }
}

void GameManager::LoadConfig() {
  const int level = CurrentLevel();
  if (level == 8) {
    LoadConfigIronDoorTutorial();
  } else if (level == 15) {
    MapController* map = MapController::Instance();
    for (Monster* m : listMonters) {
      // The list mixes monster classes, so the cast picks out the Blue ones. The type test then
      // leaves out HALT, SEEK and RIVOZ, which use the same class with another skin.
      auto* blue = dynamic_cast<Blue*>(m);
      if (!blue || blue->_TYPE != MONSTER_TYPE::BLUE) continue;
      blue->gameObject()->SetActive(false);
      // The monster is inactive while it is moved. If room 18 gives no position, it is still
      // marked as caged, at the place where it spawned. The break below limits this to the first
      // match.
      if (auto at = map ? map->GetBluePositionInARoom(18) : std::nullopt) blue->transform()->SetPosition(*at);
      blue->gameObject()->SetActive(true);
      blue->isInCage = true;
      break;
    }
  }
}

void GameManager::LoadPositionPlayer() {
  if (!PlayerController || !_CurrentData) return;
  MapController* map = MapController::Instance();
  if (!map) return;
  const Data_Room* room = nullptr;
  const LevelConfig::SetupSpawn& spawn = _CurrentData->SetupSpawnPlayer;
  if (spawn._typeSpawn == LevelConfig::TypeSpawn::CONFIG) {
    room = map->GetRoomById(spawn.numberRoom);
    if (!room) {
      engine::Log::Error("GameManager: player room " + std::to_string(spawn.numberRoom) +
                         " is not in play; a random room is used.");
    }
  }
  // A fixed room that is not in play ends up here too, so a wrong room number in the record costs
  // the chosen place but not the level.
  if (!room) room = GetRoomForPlayer();
  if (!room) {
    engine::Log::Error("GameManager: no room in play for the player.");
    return;
  }
  // The room is handed over before the reset that puts the player in place. Revive calls
  // ResetPosition with true as well, without choosing a room again.
  PlayerController->ReloadSpawnPosition(*room);
  PlayerController->ResetPosition(true);
}

// The result points into the map's list of current rooms, so it must not be kept once that list
// changes. Null means there are no rooms in play.
const Data_Room* GameManager::GetRoomForPlayer() {
  MapController* map = MapController::Instance();
  if (!map || map->ListCurrentRooms.empty()) return nullptr;
  const auto& rooms = map->ListCurrentRooms;
  auto behindIron = [this](const Data_Room& room) {
    if (!_CurrentData) return false;
    for (const auto& d : _CurrentData->ListIronDoor) {
      if (d.idRoom == room.Id_Room) return true;
    }
    return false;
  };
  // Random draws can keep hitting rooms behind iron doors, so their number is capped. The plain
  // scan after them returns the first open room in list order and finds one whenever it exists.
  for (int attempt = 0; attempt < kMaxPlayerRoomDraws; ++attempt) {
    const Data_Room& room =
        rooms[static_cast<size_t>(engine().random().Range(0, static_cast<int>(rooms.size())))];
    if (!behindIron(room)) return &room;
  }
  for (const Data_Room& room : rooms) {
    if (!behindIron(room)) return &room;
  }
  engine::Log::Error("GameManager: every room in play is behind an iron door; the player starts in room " +
                     std::to_string(rooms.front().Id_Room) + ".");
  // The list was tested for being empty at the top, so a first room exists here.
  return &rooms.front();
}

// ---------------------------------------------------------------- teardown

void GameManager::DeactiveAllObject() {
  // Tweens that target the controller end first, before the objects they might act on are hidden.
  engine().tweens().KillTarget(this);
  // NextIronDoorForBlue counts up through the record's doors, so a new level has to begin at the
  // first one again.
  IronDoorCoeff = 0;
  DeactiveUI();
  DeactiveDropItems();
  DeactiveMonters();
  DeactiveContainers();
  DeactiveVictorDoor();
  DeactiveDialog();
  DeactiveCageController();
  DeactiveIngameBooster();
}

void GameManager::DeactiveUI() {
  pfb_GamePlay* gp = GamePlay();
  if (!gp) return;
  Utils::DeactiveChildren(gp->Content);
  if (gp->targetZone) gp->targetZone->HideRows();
  if (gp->compass) gp->compass->ClearMarkers();
}

namespace {
// Hides pooled objects, hands them back under the pool and forgets them.
template <typename T>
void ReturnToPool(std::vector<T*>& list) {
  // If the pool is gone, the objects are still hidden but keep their parent. With a pool they are
  // hung under it wherever they were during the level, keeping their world pose.
  ObjectPooling* pool = ObjectPooling::Existing();
  for (T* object : list) {
    if (!object) continue;
    object->gameObject()->SetActive(false);
    if (pool) object->transform()->SetParent(pool->transform(), true);
  }
  // The list holds plain pointers, so clearing it forgets the objects without destroying them.
  list.clear();
}
}  // namespace

void GameManager::DeactiveDropItems() { ReturnToPool(listDropItems); }

void GameManager::DeactiveMonters() {
  // Flame_Line is brought by OrangeTick and is not put into listMonters, so it has to be found in
  // the scene.
  if (Flame_Line* line = scene().FindObjectOfType<Flame_Line>()) line->gameObject()->SetActive(false);
  for (Monster* m : listMonters) {
    if (m) m->gameObject()->SetActive(false);
  }
  listMonters.clear();
}

void GameManager::DeactiveContainers() { ReturnToPool(ListContainers); }

void GameManager::DeactiveVictorDoor() {
  std::vector<VictoryDoor*> doors;
  // The controller keeps no list of these doors, so the scene is searched for them.
  scene().FindObjectsOfType<VictoryDoor>(doors);
  for (VictoryDoor* door : doors) door->gameObject()->SetActive(false);
}

void GameManager::DeactiveDialog() {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_Dialog) ui->pfb_Dialog->gameObject()->SetActive(false);
}

void GameManager::DeactiveCageController() {
  for (CageController* cage : ListCageControllers) {
    if (cage) cage->gameObject()->SetActive(false);
  }
  ListCageControllers.clear();
}

void GameManager::LoadConfigIronDoorTutorial() {
  MapController* map = MapController::Instance();
  if (!map) return;
  for (const Iron_Door& d : map->ListIronDoors) {
    if (d.id != 11) continue;
    Tablet* t =
        d.ironDoor && d.ironDoor->Tablet ? d.ironDoor->Tablet->gameObject()->GetComponent<Tablet>() : nullptr;
    // LoadIronDoor counts door 11 as playable on level 8 because this call follows. Without it the
    // door could be locked with a terminal whose board cannot be dealt.
    if (t) t->SetupLevelOfDifficult(DifficultLevel::TUTORIAL);
    return;
  }
}

glm::quat GameManager::FacingRoomCentre(const MapController& map, const glm::vec3& position) {
  // Cages face the middle of their room, so the terminal in front stands in the open.
  for (const Data_Room& room : map.ListCurrentRooms) {
    for (const glm::vec3& p : room.ListCageControllerPos) {
      // Cage positions come from these room lists, so a match within 1 unit tells which room the
      // cage stands in.
      if (glm::length(p - position) >= 1.0f) continue;
      glm::vec3 centre(0.0f);
      for (const glm::vec3& q : room.ListDropItemPos) centre += q;
      for (const glm::vec3& q : room.ListContainerPos) centre += q;
      const size_t count = room.ListDropItemPos.size() + room.ListContainerPos.size();
      // A room without item or container positions has no middle to work out, and the break also
      // avoids dividing by zero. It leaves just this room; if no other room matches, the cage
      // keeps the unturned rotation.
      if (count == 0) break;
      centre /= static_cast<float>(count);
      const glm::vec3 d = centre - position;
      // Height is left out. When the middle is less than 0.01 units away on the ground there is no
      // usable direction to turn to.
      if (d.x * d.x + d.z * d.z < 1e-4f) break;
      // The angle is measured from +Z around the vertical axis. A cage at (2, 0, 0) with the
      // room's middle at (5, 0, 0) gives d = (3, 0, 0) and atan2(3, 0), a quarter turn that points
      // +Z towards +X.
      return glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
    }
  }
  return glm::quat(1, 0, 0, 0);
}

// The spots stay recorded in ExclusiveListMinimap, which LoadInGameBooster clears before it places
// new boosters.
void GameManager::DeactiveIngameBooster() {
  for (BoosterInGame* booster : ListBoosterInGame) {
    if (booster) booster->gameObject()->SetActive(false);
  }
  ListBoosterInGame.clear();
}

// ---------------------------------------------------------------- the Orange countdown

void GameManager::StopOrangeTimer() {
  if (OrangeTimeTween) engine().timers().Cancel(OrangeTimeTween);
  // Emptying the handle lets this be called again, or before a countdown was started, without
  // cancelling anything twice.
  OrangeTimeTween = {};
}

void GameManager::OrangeTick(MONSTER_TYPE type, bool reviewOnly) {
  const GAME_STATE needed = reviewOnly ? GAME_STATE::INREVIEW : GAME_STATE::RUNNING;
  // The repeating timer goes on in other states, but its ticks are dropped here, so the remaining
  // time stands still. The review timer fires once: if the state is not INREVIEW at that moment,
  // nothing comes.
  if (m_game_state != needed) return;
  // The countdown is of seconds of play: it runs on real time so that it keeps its own pace, but
  // a full-screen ad card freezes play (time scale 0) while the state stays RUNNING, and a second
  // under the card is no second of play.
  if (engine().time().timeScale <= 0.0f) return;
  timeToActiveOrange -= 1.0f;
  // A countdown at 3 goes to 2, 1 and 0, and the third counted tick gets past this line.
  if (timeToActiveOrange > 0.0f) return;
  ObjectPooling* pool = ObjectPooling::Instance();
  engine::GameObject* go = pool ? pool->GetPooledObject("Flame_Line") : nullptr;
  if (Flame_Line* line = go ? go->GetComponent<Flame_Line>() : nullptr) {
    line->ChangeSkinByType(type);
    go->SetActive(true);
  } else {
    engine::Log::Error("GameManager: the pool has no \"Flame_Line\" template; no Orange comes.");
  }
  // The repeating timer is still running, so the next line comes after this many counted seconds.
  // Setting it after a missing template too keeps the error from being logged again each second.
  timeToActiveOrange = kOrangeIdleTime;
}

void GameManager::SetTimeToActiveOrange(MONSTER_TYPE type) {
  timeToActiveOrange = kOrangeStartTime;
  // The old timer must be cancelled before its handle is overwritten below; otherwise two timers
  // would count the same value down at double speed.
  StopOrangeTimer();
  OrangeTimeTween = engine().timers().Repeat(
      1.0f, [this, type] { OrangeTick(type, false); }, engine::Clock::Real, -1, -1.0f, this);
}

void GameManager::ReviewOrange(MONSTER_TYPE type) {
  // Starting from 0, the single tick takes the value to -1, so the line appears after one second
  // instead of after a full countdown.
  timeToActiveOrange = 0.0f;
  StopOrangeTimer();
  OrangeTimeTween = engine().timers().Delay(
      1.0f, [this, type] { OrangeTick(type, true); }, engine::Clock::Real, this);
}

// ---------------------------------------------------------------- what the monsters ask

const LevelConfig::Iron_Door_Data* GameManager::NextIronDoorForBlue() {
  if (!_CurrentData || IronDoorCoeff < 0 ||
      IronDoorCoeff >= static_cast<int>(_CurrentData->ListIronDoor.size()))
    return nullptr;
  // The doors are handed out in record order, one per call, and all callers share the counter.
  // With two doors the calls return entry 0, entry 1 and from then on null, until
  // DeactiveAllObject resets the counter.
  return &_CurrentData->ListIronDoor[static_cast<size_t>(IronDoorCoeff++)];
}

void GameManager::HideMinigamePanel() {
  UIManager* ui = UIManager::Existing();
  // The panel is asked to close just when it is showing, so a call with no minigame open does
  // nothing.
  if (ui && ui->pfb_PanelPuzzllerGames && ui->pfb_PanelPuzzllerGames->gameObject()->activeInHierarchy())
    ui->pfb_PanelPuzzllerGames->ActiveNormalPopup(false);
}

void GameManager::AddMinimapMarker(ObjectInMinimap* object) {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_Minimap) ui->pfb_Minimap->AddMinimapMarker(object);
}

void GameManager::DisableOIM(ObjectInMinimap* object) {
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_Minimap) ui->pfb_Minimap->DisableOIM(object);
}

// ---------------------------------------------------------------- lookups

Container_Parent* GameManager::GetContainerByType(PICKUP_ITEM_TYPE type) const {
  // With several containers of one type, the one placed first is returned, following the order of
  // the record's item list.
  for (Container_Parent* c : ListContainers) {
    if (c && c->_ContainedType == type) return c;
  }
  return nullptr;
}

DropItem* GameManager::GetDropItemByType(PICKUP_ITEM_TYPE type) {
  for (DropItem* item : listDropItems) {
    if (!item || item->PICKUP_ITEM_TYPE != type) continue;
    if (std::find(ExclusiveDropItemList.begin(), ExclusiveDropItemList.end(), item) !=
        ExclusiveDropItemList.end()) {
      continue;
    }
    // Handing an item out reserves it until LoadCageController clears the list. With two items of
    // a type, a third request for that type returns null.
    ExclusiveDropItemList.push_back(item);
    return item;
  }
  return nullptr;
}

void GameManager::LoadBoosterInGame_Minimap() {
  // With the booster panel's counts (0 or 3) the minimap count is never 1: nothing to place.
}
