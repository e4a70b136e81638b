// The gameplay screen: tap to play, the start routines, the carried-items list, the win check.
#include "src/ui/pfb_GamePlay.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/Compass.h"
#include "src/boosters/IndicatorArrow.h"
#include "src/boosters/P_Booster.h"
#include "src/core/Constant.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/PickupItemUI.h"
#include "src/player/PlayerController.h"
#include "src/player/UICanvasControllerInput.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/SoundManager.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_Settings.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"
#include "src/world/TargetZone.h"

namespace {
constexpr float kRedAlertLeg = 0.75f;  // seconds of one leg of the pulse (there and back is two)
constexpr int kRedAlertLegs = 10;      // five warnings, one every second leg
// Draws before the door takes the farthest blue position when every one is near the player.
constexpr int kMaxDoorDraws = 64;

void Click() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::CLICK);
}
// Without PlayerData the level counts as 1, so callers take their first-level branch and need no
// null check.
int CurrentLevel() {
  PlayerData* data = PlayerData::Instance();
  return data ? data->CurrentLevel() : 1;
}
void SetActive(engine::Component* c, bool b) {
  if (c) c->gameObject()->SetActive(b);
}
void SetActive(engine::GameObject* go, bool b) {
  if (go) go->SetActive(b);
}
// A missing GameManager reads as DEFAULT, which the red alert treats like every state other than
// RUNNING: the pulse ends with its current leg.
GAME_STATE State() {
  GameManager* gm = GameManager::Existing();
  return gm ? gm->GAMESTATE() : GAME_STATE::DEFAULT;
}
float DistanceXYZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
}  // namespace

void pfb_GamePlay::Start() {
  // The scene's one victory door: placed hidden at start-up unless the scene already has one.
  if (!scene().FindObjectOfType<VictoryDoor>(true) && engine().resources().Has("VictoryDoor")) {
    // The door starts hidden because both OnCheckWin overloads look it up later, move it and only
    // then show it.
    if (engine::GameObject* door = engine().resources().Instantiate("VictoryDoor", scene()))
      door->SetActive(false);
  }
  // The array holds the four subscriptions for the screen's lifetime, until OnDestroy overwrites
  // them with empty ones. A further event needs the array size in the header raised as well.
  subscriptions_ = {EventHandler::RegisterEvent(EventID::m_pick_up, this, &pfb_GamePlay::OnPickUp),
                    EventHandler::RegisterEvent(EventID::m_start_game, this, &pfb_GamePlay::OnStartGame),
                    EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_GamePlay::OnEndGame),
                    EventHandler::RegisterEvent(EventID::m_return_item, this, &pfb_GamePlay::OnReturnItem)};
  if (btnTapToPlay) btnTapToPlay->onClick.AddListener([this] { OnClickTapToPlay(); });
  if (btnSettings) {
    btnSettings->onClick.AddListener([] {
      Click();
      UIManager* ui = UIManager::Instance();
      if (ui && ui->pfb_Settings) ui->pfb_Settings->ActiveNormalPopup(true);
    });
  }
}

// The alert's tween callbacks hold raw pointers to this screen and its image, so the running leg
// is killed here. Left alive, it would write through them after the screen is gone.
void pfb_GamePlay::OnDestroy() {
  subscriptions_ = {};
  engine().tweens().Kill(twRedAlert);
}

void pfb_GamePlay::Update() {
  if (engine::Input* input = engine().Get<engine::Input>()) {
    // H starts the alert by hand. Outside RUNNING it fades once, for 0.75 s, and hides again
    // without a warning sound.
    if (input->GetKeyDown(engine::Key::H)) DoRedAlert();
  }
}

// Keeps the pointer to the level data and not a copy, so the data has to outlive its use through
// _Data. A null pointer is stored too, but then the target zone is not refreshed.
void pfb_GamePlay::OnStartGame(const LevelConfig::Data* data) {
  _Data = data;
  if (LevelTxt) {
    LevelTxt->SetText("Level " + std::to_string(CurrentLevel()));
    SetActive(LevelTxt, true);
  }
  if (targetZone && data) targetZone->UpdateUI(data);
  if (compass) {
    PlayerController* player = PlayerController::Existing();
    compass->player = player ? player->transform() : nullptr;
  }
  SetActive(LevelTime_Txt, true);
}

void pfb_GamePlay::OnEndGame() { SetActive(btnSettings, false); }

// Keeps one list entry per item kind. The search also matches entries hidden by
// ReturnPickupItemUI, so a kind picked up again reuses its old entry, and the pool is asked only
// for a kind not yet listed.
void pfb_GamePlay::OnPickUp(DropItem* item) {
  if (!item) return;
  const PICKUP_ITEM_TYPE kind = item->PICKUP_ITEM_TYPE;
  PickupItemUI* entry = nullptr;
  for (PickupItemUI* e : listPickUpItemUI) {
    if (e && e->_type == kind) {
      entry = e;
      break;
    }
  }
  if (!entry) {
    ObjectPooling* pool = ObjectPooling::Instance();
    engine::GameObject* go =
        pool ? pool->GetPooledObject("PickupItem_UI", Content, Constant::Vec3_Zero, Constant::Vec3_One)
             : nullptr;
    if (!go) {
      engine::Log::Error("pfb_GamePlay: no \"PickupItem_UI\" in the pool; the carried item is not listed.");
      return;
    }
    glm::vec3 p = go->transform()->localPosition();
    p.z = 0.0f;
    go->transform()->SetLocalPosition(p);
    entry = go->GetComponent<PickupItemUI>();
    if (!entry) return;
    // A fresh entry knows its kind at once, so a second pick-up in the same frame finds it.
    entry->_type = kind;
    // An entry joins the list only after its component was found, so the early returns above leave
    // the list as it was.
    listPickUpItemUI.push_back(entry);
  }
  // Needed for a reused entry, which may have been hidden when an item of its kind was returned.
  entry->gameObject()->SetActive(true);
  entry->UpdateUI(item);
}

void pfb_GamePlay::OnReturnItem(DropItem* item) {
  if (!item) return;
  const PICKUP_ITEM_TYPE kind = item->PICKUP_ITEM_TYPE;
  OnCheckWin(kind);
  ReturnPickupItemUI(kind);
}

// Hides the entry but leaves it in the list, where OnPickUp finds it by kind. If no visible entry
// matches, nothing changes.
void pfb_GamePlay::ReturnPickupItemUI(PICKUP_ITEM_TYPE kind) {
  for (PickupItemUI* e : listPickUpItemUI) {
    if (e && e->_type == kind && e->gameObject()->activeSelf()) {
      e->gameObject()->SetActive(false);
      return;
    }
  }
}

namespace {
// Pairs each item kind with the container type that takes it. A kind without a case, or one whose
// container is not found, gives null, which GetNearestRoomByContainer turns into the fallback
// room.
Container_Parent* FindActiveContainer(engine::Scene& scene, PICKUP_ITEM_TYPE kind) {
  switch (kind) {
    case PICKUP_ITEM_TYPE::TESSERACT:
      return scene.FindObjectOfType<Box_Shelf>();
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      return scene.FindObjectOfType<FoodMachine>();
    case PICKUP_ITEM_TYPE::FUSE:
      return scene.FindObjectOfType<LightMachine>();
    case PICKUP_ITEM_TYPE::PIN:
      return scene.FindObjectOfType<ElectricMachine>();
  }
  return nullptr;
}
}  // namespace

// Runs after each returned item and stops early until the GameManager reports a win. Then the
// item's kind leads to its container, the container to a room, and the room to a blue position for
// the door. Each further call while the win holds draws a new position.
void pfb_GamePlay::OnCheckWin(PICKUP_ITEM_TYPE kind) {
  GameManager* gm = GameManager::Existing();
  if (!gm || !gm->IsWin()) return;
  Container_Parent* container = FindActiveContainer(scene(), kind);
  const int idRoom = GetNearestRoomByContainer(container);
  VictoryDoor* door = scene().FindObjectOfType<VictoryDoor>(true);
  if (!door) {
    engine::Log::Error("pfb_GamePlay: the scene has no VictoryDoor; the level cannot be finished.");
    return;
  }
  // The position is stored in the member, not just applied, because the overload without a kind
  // puts the door back there.
  VictoryDoorPosition = GetPositionToCreateVictoryDoor(idRoom);
  door->transform()->SetPosition(VictoryDoorPosition);
  door->gameObject()->SetActive(true);
  ShowDoorPointer(true);
}

// Draws nothing: it reuses the position saved by the other overload, so the door does not jump to
// another place when play resumes. Before that overload has run, the saved value is the origin.
void pfb_GamePlay::OnCheckWin() {
  GameManager* gm = GameManager::Existing();
  if (!gm || !gm->IsWin()) return;
  VictoryDoor* door = scene().FindObjectOfType<VictoryDoor>(true);
  if (!door) return;
  door->transform()->SetPosition(VictoryDoorPosition);
  door->gameObject()->SetActive(true);
  ShowDoorPointer(true);
}

// A missing container is not an error here: it yields the fallback room, so the door can still get
// a blue position. Without a map the same room id comes back, but GetPositionToCreateVictoryDoor
// then logs an error and uses the origin.
int pfb_GamePlay::GetNearestRoomByContainer(Container_Parent* container) {
  MapController* map = MapController::Instance();
  if (!map || !container) return VictoryDoorRule::kFallbackRoom;
  return VictoryDoorRule::RoomFor(map->ListCurrentRooms, container->transform()->position());
}

// Tries random blue positions until one is farther from the player than the clearance. The
// distance is three-dimensional, so a position on another height counts as farther away than its
// floor distance.
glm::vec3 pfb_GamePlay::GetPositionToCreateVictoryDoor(int IdRoom) {
  MapController* map = MapController::Instance();
  const Data_Room* room = map ? map->GetRoomById(IdRoom) : nullptr;
  if (!room || room->ListBluePos.empty()) {
    engine::Log::Error("pfb_GamePlay: room " + std::to_string(IdRoom) +
                       " has no blue positions for the victory door; it stands at the origin.");
    return glm::vec3(0.0f);
  }
  PlayerController* player = PlayerController::Existing();
  // With no player, a point about 1.7e9 units from the origin stands in, so the first draw passes
  // the clearance test and no special case is needed.
  const glm::vec3 playerPos = player ? player->transform()->position() : glm::vec3(1e9f);
  const auto& list = room->ListBluePos;
  const int count = static_cast<int>(list.size());
  // The bound keeps the loop from running forever when no position qualifies. Draws are
  // independent and may repeat: if half the positions are near and draws are even, all 64 fail
  // about once in 2^64 tries.
  for (int attempt = 0; attempt < kMaxDoorDraws; ++attempt) {
    const glm::vec3& p = list[static_cast<size_t>(engine().random().Range(0, count))];
    if (DistanceXYZ(p, playerPos) > VictoryDoorRule::kPlayerClearance) return p;
  }
  // Every draw stood next to the player: the farthest position is the best there is.
  size_t best = 0;
  // Index 0 is a valid start because an empty list has already returned above. The strict
  // comparison keeps the earlier of two equally far positions.
  for (size_t i = 1; i < list.size(); ++i) {
    if (DistanceXYZ(list[i], playerPos) > DistanceXYZ(list[best], playerPos)) best = i;
  }
  engine::Log::Warning("pfb_GamePlay: every blue position of room " + std::to_string(IdRoom) +
                       " is near the player; the door takes the farthest.");
  return list[best];
}

// Chooses how play begins. A set first-run flag leads to tutorial 1 whatever the level. Otherwise
// levels 1 and 2 run the booster panel's play handler directly, level 3 plays tutorial 2, and
// level 4 onward opens the panel so the player can choose first.
void pfb_GamePlay::OnClickTapToPlay() {
  Click();
  SetActive(btnTapToPlay, false);
  PlayerData* data = PlayerData::Instance();
  if (data && data->LosingVirginity() == 1) {
    // The flag is cleared together with the logging, so a later tap does not report the begin
    // event again.
    if (data->TapFirstTime() == 1) {
      data->TapFirstTime(0);
      AnalyticsLogger::LogEvent(AnalyticsLogger::m_begin);
    }
    // Cleared before the tutorial starts, and even if there is no TutorialController, so the next
    // tap goes by level.
    data->LosingVirginity(0);
    if (TutorialController* tut = TutorialController::Instance()) tut->Play(1);
    return;
  }
  const int level = CurrentLevel();
  if (level == 1 || level == 2) {
    if (P_Booster) P_Booster->onClickBtnPlay();
    return;
  }
  if (level == 3) {
    if (TutorialController* tut = TutorialController::Instance()) tut->Play(2);
    return;
  }
  SetActive(P_Booster, true);
}

void pfb_GamePlay::OnEnableP_Booster() {
  if (CurrentLevel() > 3) {
    SetActive(P_Booster, true);
  } else {
    SetActive(btnTapToPlay, true);
  }
}

void pfb_GamePlay::OnEnable_NavObj(bool b) {
  SetActive(LeftZone, b);
  SetActive(RightZone, b);
  SetActive(InventoryZone, b);
  SetActive(Crosshair, b);
  SetActive(LevelTxt, b);
  SetActive(LevelTime_Txt, b);
}

// The arrow belongs to the player, not to this screen, so without a player the call does nothing.
void pfb_GamePlay::ShowDoorPointer(bool show) {
  PlayerController* player = PlayerController::Existing();
  if (player && player->IndicatorArrow) player->IndicatorArrow->gameObject()->SetActive(show);
}

// Besides the look and move controls, SetActiveBox(true) brings back the settings button that
// OnEndGame hid. Both start routines pass no callback and do their remaining steps themselves.
void pfb_GamePlay::ResumeControls(const std::function<void()>& callback) {
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_JoystickController) {
    ui->pfb_JoystickController->SetActiveJS_Look(true);
    ui->pfb_JoystickController->SetActiveJS_Move(true);
    ui->pfb_JoystickController->SetActiveBox(true);
  }
  SetActive(btnTapToPlay, false);
  if (callback) callback();
}

// Hides the controls now and restores them in a zero-delay call. The door pointer is switched off
// first because OnCheckWin in that call may switch it on again; the reverse order would lose the
// pointer when the target is already full.
engine::Routine pfb_GamePlay::CountdownToStart() {
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_play_level, AnalyticsLogger::kLevelParameter,
                            AnalyticsLogger::LevelValue(CurrentLevel()));
  SetActive(LeftZone, false);
  SetActive(RightZone, false);
  SetActive(InventoryZone, false);
  SetActive(Crosshair, false);
  ShowDoorPointer(false);
  engine().tweens().DelayedCall(
      0.0f,
      [this] {
        SetActive(LeftZone, true);
        SetActive(RightZone, true);
        SetActive(Crosshair, true);
        ResumeControls(nullptr);
        SetActive(InventoryZone, true);
        // The state changes before the win check and the level 4 step, so both run with START
        // already set.
        if (GameManager* gm = GameManager::Existing()) gm->GAMESTATE(GAME_STATE::START);
        OnCheckWin();
        // Level 4 is the first on which SetActiveBox shows the box button.
        if (CurrentLevel() == 4) {
          UIManager* ui = UIManager::Instance();
          if (ui && ui->pfb_JoystickController && ui->pfb_JoystickController->UICanvasControllerInput) {
            ui->pfb_JoystickController->UICanvasControllerInput->Boxing();
          }
        }
      },
      true);
  co_return;
}

// Waits in whole seconds and warns while 5 to 1 seconds remain. With time 10 the first four ticks
// leave 9 to 6 and are silent, the next five leave 5, 4, 3, 2, 1 and each play a warning, and the
// tenth leaves 0 and ends the loop. A time of 2.5 takes three waits; zero or less goes straight on
// to the resume step.
engine::Routine pfb_GamePlay::CountdownToStart(float time, std::function<void()> callback) {
  OnEnable_NavObj(false);
  float r = time;
  while (r > 0.0f) {
    co_await engine::Wait(1.0f);
    r -= 1.0f;
    if (r > 0.0f && r < 6.0f) {
      if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::WARNING);
    }
  }
  ShowDoorPointer(false);
  // The callback is moved into the lambda because the routine ends right after scheduling it, and
  // its own copy would be gone by then. The callback runs before the win check, so the check sees
  // what it changed. Unlike the start routine, this one does not set the game state itself.
  engine().tweens().DelayedCall(
      0.0f,
      [this, callback = std::move(callback)] {
        ResumeControls(nullptr);
        OnEnable_NavObj(true);
        if (callback) callback();
        OnCheckWin();
        if (CurrentLevel() == 4) {
          UIManager* ui = UIManager::Instance();
          if (ui && ui->pfb_JoystickController && ui->pfb_JoystickController->UICanvasControllerInput) {
            ui->pfb_JoystickController->UICanvasControllerInput->Boxing();
          }
        }
      },
      true);
}

// Pulses the damage image through a chain of tweens. Forward legs fade from StartRedAlert to
// EndRedAlert, backward legs bring the red back. In RUNNING, warnings sound at the ends of legs 1,
// 3, 5, 7 and 9, that is at 0.75 s and then every 1.5 s. The step reaches 10 when leg 10 ends, so
// leg 11 ends the chain at 8.25 s; it is a forward leg, so the image has already faded out when it
// is hidden.
void pfb_GamePlay::DoRedAlert() {
  if (!ScreenDamage) return;
  SetActive(ScreenDamage, true);
  redAlertStep_ = 0;
  auto& tweens = engine().tweens();
  // A second call during a pulse starts over. Without the kill, two chains would write the same
  // colour and advance the same step counter.
  tweens.Kill(twRedAlert);
  ScreenDamage->SetColor(StartRedAlert);
  engine::UIImage* img = ScreenDamage;
  // One tween per leg, so each leg's end can decide whether the pulse goes on.
  struct Leg {
    static void Run(pfb_GamePlay* self, engine::UIImage* target, bool forward) {
      auto& tw = self->engine().tweens();
      const glm::vec4 to = forward ? self->EndRedAlert : self->StartRedAlert;
      // The handle is replaced on every leg, so a kill from outside always reaches the leg now
      // running.
      self->twRedAlert =
          tw.Color([target] { return target->color(); },
                   [target](const glm::vec4& c) { target->SetColor(c); }, to, kRedAlertLeg, target)
              .SetEase(engine::Ease::Linear)
              .OnComplete([self, target, forward] {
                // The state is looked at only when a leg ends, so after play stops the red can
                // stay for up to one more leg, 0.75 s.
                if (State() == GAME_STATE::RUNNING && self->redAlertStep_ != kRedAlertLegs) {
                  if (self->redAlertStep_ % 2 == 0) {
                    if (SoundManager* s = SoundManager::Instance()) {
                      s->PlayAudioClip(SoundManager::WARNING);
                    }
                  }
                  ++self->redAlertStep_;
                  Run(self, target, !forward);
                } else {
                  self->DisableRedAlert();
                }
              });
    }
  };
  Leg::Run(this, img, true);
}

// Can also be called in the middle of a leg. The colour and step are left as they are, since
// DoRedAlert resets both before the next pulse.
void pfb_GamePlay::DisableRedAlert() {
  engine().tweens().Kill(twRedAlert);
  SetActive(ScreenDamage, false);
}
