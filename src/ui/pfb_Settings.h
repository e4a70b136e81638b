// The pause menu: music, sound and vibration switches, resume, home and restart.
#pragma once
#include <string>

#include "src/data/Enums.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class UIImage;
}  // namespace engine

class OpenAppHelper;

class pfb_Settings : public UIBehavior {
 public:
  engine::Button* btnMusic = nullptr;
  engine::Button* btnSound = nullptr;
  engine::Button* btnVibrate = nullptr;
  /// The "off" pictures laid over each switch.
  engine::UIImage* MusicOff = nullptr;
  engine::UIImage* SoundOff = nullptr;
  engine::UIImage* VibrateOff = nullptr;
  /// The look switch: on, dragging up looks down; its "off" picture laid over it.
  engine::Button* btnInvertLook = nullptr;
  engine::UIImage* InvertLookOff = nullptr;
  engine::Button* btnBanAds = nullptr;
  /// Steps the 3D view's scene scale through its choices ("VIEW 100%", "VIEW 75%", "VIEW 50%");
  /// the choice is stored and applies at once. Hidden in a game that draws nothing (headless).
  engine::Button* btnSceneScale = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* btnHome = nullptr;
  engine::Button* btnRestart = nullptr;
  /// Starts the application the settings name; shown only when that application is installed.
  engine::Button* btnOpenApp = nullptr;
  ::OpenAppHelper* openAppHelper = nullptr;
  /// Sprite names of the resume button while closing and while open.
  std::string sprPause;
  std::string sprResume;

  /// Shows or hides the panel, then plays CLICK.
  void ActiveNormalPopup(bool active) override;
  /// Applies the stored switches and pauses the game (time scale 0, state PAUSE).
  void UpdateUI() override;

  void OnClickBtnMusic();
  void OnClickBtnSound();
  void OnClickBtnVibrate();
  void OnClickBtnInvertLook();
  void OnClickBtnSceneScale();
  void OnClickBtnBanAds();
  void OnClickBtnHome();
  void OnClickBtnRestart();
  void OnClickBtnClose();

  const char* typeName() const override { return "pfb_Settings"; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  /// Sets the button picture and its "off" picture at once.
  static void ShowSwitch(engine::Button* button, engine::UIImage* off, bool on);
  /// Writes the scene scale in effect on its button.
  void ShowSceneScale();
  /// Fades them over 1 s of real time.
  void FadeSwitch(engine::Button* button, engine::UIImage* off, bool on);
  bool closing_ = false;
  /// The state the panel paused; resume restores it.
  GAME_STATE resumeState_ = GAME_STATE::RUNNING;
};
