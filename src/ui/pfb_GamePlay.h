// The gameplay screen: tap to play, level text and time, carried items, win check, red alert.
#pragma once
#include <functional>
#include <vector>
#include "src/core/GameEventListeners.h"

#include <glm/glm.hpp>

#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
class UIImage;
}  // namespace engine

class TargetZone;
class PickupItemUI;
class DropItem;
class Container_Parent;
class Compass;
class P_Booster;

/// On screen in the waiting scene (tap to play or the booster panel) and during play.
class pfb_GamePlay : public UIBehavior, public IStartGame, public IEndGame {
 public:
  engine::Transform* Content = nullptr;
  engine::Button* btnMenu = nullptr;
  engine::Button* btnShop = nullptr;
  engine::Button* btnInventory = nullptr;
  engine::Button* btnSettings = nullptr;
  engine::Button* btnTapToPlay = nullptr;
  engine::Text* LevelTxt = nullptr;
  engine::Text* LevelTime_Txt = nullptr;
  engine::GameObject* LeftZone = nullptr;
  engine::GameObject* RightZone = nullptr;
  engine::GameObject* InventoryZone = nullptr;
  ::TargetZone* targetZone = nullptr;
  std::vector<PickupItemUI*> listPickUpItemUI;
  const LevelConfig::Data* _Data = nullptr;
  Compass* compass = nullptr;
  engine::GameObject* CompassBG = nullptr;
  engine::GameObject* Crosshair = nullptr;
  glm::vec4 StartRedAlert{1.0f, 0.0f, 0.0f, 0.45f};
  glm::vec4 EndRedAlert{1.0f, 0.0f, 0.0f, 0.0f};
  engine::UIImage* ScreenDamage = nullptr;
  ::P_Booster* P_Booster = nullptr;
  glm::vec3 VictoryDoorPosition{0.0f};
  engine::TweenHandle twRedAlert;

  /// Handler of "start_game".
  void OnStartGame(const LevelConfig::Data* data) override;
  /// Handler of "end_game": hides the settings button.
  void OnEndGame() override;
  /// Handler of "pick_up": shows and refreshes the list entry of the item's kind.
  void OnPickUp(DropItem* item);
  /// Handler of "return_item": win check, then the list entry of the kind is hidden.
  void OnReturnItem(DropItem* item);
  void ReturnPickupItemUI(PICKUP_ITEM_TYPE kind);
  /// Win check after a returned item of `kind`: places the victory door when the target is full.
  void OnCheckWin(PICKUP_ITEM_TYPE kind);
  /// Win check at the start of play and after a revive: the door goes back where it was.
  void OnCheckWin();
  /// The room of the container, by its first container position or a near cage position; else 2.
  int GetNearestRoomByContainer(Container_Parent* container);
  /// A blue position of the room more than 3.0 from the player.
  glm::vec3 GetPositionToCreateVictoryDoor(int IdRoom);

  void OnClickTapToPlay();
  /// The booster panel from level 4 on, otherwise the tap-to-play button.
  void OnEnableP_Booster();
  /// Shows or hides the play-time elements (zones, crosshair, level text and time).
  void OnEnable_NavObj(bool b);

  /// The start routine, run when the start transition has opened the screen.
  engine::Routine CountdownToStart();
  /// The revive countdown: `time` seconds with warnings, then `callback`.
  engine::Routine CountdownToStart(float time, std::function<void()> callback);

  void DoRedAlert();
  void DisableRedAlert();

  const char* typeName() const override { return "pfb_GamePlay"; }
  void UpdateUI() override {}

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// The shared tail of both start routines, on the next update.
  void ResumeControls(const std::function<void()>& callback);
  void ShowDoorPointer(bool show);
  int redAlertStep_ = 0;
  std::array<EventSubscription, 4> subscriptions_;
};
