// The touch-control overlay: move joystick, look pad, box and minimap buttons.
#pragma once
#include <string>

#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class GameObject;
class UIImage;
}  // namespace engine

class UICanvasControllerInput;
class LookController;

class pfb_JoystickController : public UIBehavior {
 public:
  /// The look area and the move area (which carries the VariableJoystick).
  engine::GameObject* RightZone = nullptr;
  engine::GameObject* LeftZone = nullptr;
  ::UICanvasControllerInput* UICanvasControllerInput = nullptr;
  ::LookController* LookController = nullptr;
  engine::Button* btnBoxing = nullptr;
  engine::Button* btnMinimap = nullptr;
  engine::UIImage* Halo = nullptr;
  engine::UIImage* imgIconAds_minimap = nullptr;
  /// The map picture on the minimap button, dimmed while the minimap is locked.
  engine::UIImage* imgIcon_minimap = nullptr;
  /// Sprite names of the two buttons' looks.
  std::string img_Boxing;
  std::string img_BoxingOff;
  std::string img_Minimap;
  std::string img_MinimapOff;

  /// Links the input bridge to the player's input state (called once at start-up).
  void Initialize();
  /// Shows or hides the panel; when showing, ActiveMinimapUI().
  void ActiveNormalPopup(bool active) override;
  /// The look area and pad; the pad is reset (finger released, axes zero).
  void SetActiveJS_Look(bool b);
  void SetActiveJS_Move(bool b);
  /// Box and minimap buttons from level 4 on (Halo on level 4); the settings button always.
  void SetActiveBox(bool b);
  void ActiveMinimapUI();
  /// The minimap button's locked look (dimmed, with the ad badge) while number_Minimap is 0.
  /// Called whenever the booster counts change.
  void UpdateMinimapLock();
  void onClickBtnMinimap();
  void UpdateUIButtonMinimap();
  void UpdateUIButtonBoxing(bool isBoxing);

  const char* typeName() const override { return "pfb_JoystickController"; }

 protected:
  void Start() override;
};
