// The pause menu: switches stored at once, resume after 0.6 s, home and restart.
#include "src/ui/pfb_Settings.h"

#include "src/services/OpenAppHelper.h"

#include <cmath>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/P_Booster.h"
#include "src/core/UiKit.h"
#include "src/data/PlayerData.h"
#include "src/game/Facade.h"
#include "src/game/GameManager.h"
#include "src/game/GraphicsSettings.h"
#include "src/player/CameraController.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerController.h"
#include "src/services/AdManager.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"

namespace {
constexpr float kResumeDelay = 0.6f;  // real seconds: the resume picture shows before the panel goes
constexpr float kSwitchFade = 1.0f;   // real seconds
// The scene-scale button's x beside the open-app button (mirrors that one's place).
constexpr float kSceneScaleBesideX = 205.0f;

void Click() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::CLICK);
}
// The switches store 1 for on and -1 for off. Any value other than 1, such as 0, also reads as
// off.
bool IsOn(int stored) { return stored == 1; }
// Gives null for a missing button or one without an image; callers test for that before touching
// the picture.
engine::UIImage* FaceImage(engine::Button* b) {
  return b ? b->gameObject()->GetComponent<engine::UIImage>() : nullptr;
}
}  // namespace

// Each button is optional, so a layout may leave some out. Listeners are added here and not in
// OnEnable, which runs at every opening and would stack them up.
void pfb_Settings::Start() {
  if (btnMusic) btnMusic->onClick.AddListener([this] { OnClickBtnMusic(); });
  if (btnSound) btnSound->onClick.AddListener([this] { OnClickBtnSound(); });
  if (btnVibrate) btnVibrate->onClick.AddListener([this] { OnClickBtnVibrate(); });
  if (btnInvertLook) btnInvertLook->onClick.AddListener([this] { OnClickBtnInvertLook(); });
  if (btnBanAds) btnBanAds->onClick.AddListener([this] { OnClickBtnBanAds(); });
  if (btnSceneScale) btnSceneScale->onClick.AddListener([this] { OnClickBtnSceneScale(); });
  if (btnHome) btnHome->onClick.AddListener([this] { OnClickBtnHome(); });
  if (btnRestart) btnRestart->onClick.AddListener([this] { OnClickBtnRestart(); });
  if (btnClose) btnClose->onClick.AddListener([this] { OnClickBtnClose(); });
  // The helper is checked here because the listener uses it without a test of its own.
  if (btnOpenApp && openAppHelper) {
    btnOpenApp->onClick.AddListener([this] {
      Click();
      openAppHelper->OpenApp();
    });
  }
}

// Every showing goes through UpdateUI, so opening the panel is what pauses the game.
void pfb_Settings::OnEnable() {
  UpdateUI();
  if (btnBanAds) btnBanAds->gameObject()->SetActive(false);
  // Settled before the scene-scale button is placed, since that placement reads whether this
  // button is active.
  if (btnOpenApp) btnOpenApp->gameObject()->SetActive(openAppHelper && openAppHelper->CanOpen());
  if (btnSceneScale) {
    btnSceneScale->gameObject()->SetActive(engine().Get<engine::RenderSystem>() != nullptr);
    // Beside the open-app button while that one shows, centred otherwise.
    const bool beside = btnOpenApp && btnOpenApp->gameObject()->activeSelf();
    if (engine::RectTransform* rt = uikit::RectOf(btnSceneScale->gameObject()))
      rt->SetAnchoredPosition({beside ? kSceneScaleBesideX : 0.0f, rt->anchoredPosition().y});
  }
  ShowSceneScale();
}

void pfb_Settings::ShowSceneScale() {
  engine::RenderSystem* render = engine().Get<engine::RenderSystem>();
  engine::Text* label = btnSceneScale ? uikit::LabelOf(btnSceneScale) : nullptr;
  if (!render || !label) return;
  // Rounds instead of cutting off: a scale held as 0.7499999 gives 75, where a plain cast would
  // show 74.
  const int percent = static_cast<int>(std::lround(render->renderer().sceneScale() * 100.0f));
  label->SetText("VIEW " + std::to_string(percent) + "%");
}

void pfb_Settings::OnClickBtnSceneScale() {
  Click();
  engine::RenderSystem* render = engine().Get<engine::RenderSystem>();
  PlayerData* data = PlayerData::Instance();
  if (!render || !data) return;
  // Steps on from the percentage in effect, worked out from the renderer and the stored choice
  // together, rather than from the stored number alone.
  const int current = game::GraphicsSettings::EffectivePercent(render->renderer(), data->SceneScale());
  // The order matters: the choice is stored, then applied to the renderer, and then the label
  // reads the renderer's scale. Writing the label before Apply would show the old percentage.
  data->SceneScale(game::GraphicsSettings::Next(current));
  game::GraphicsSettings::Apply(engine());
  ShowSceneScale();
}

void pfb_Settings::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  Click();
}

void pfb_Settings::UpdateUI() {
  // Opening drops a resume that is still waiting. Its callback would otherwise hide the freshly
  // opened panel and set time running again.
  closing_ = false;
  engine().timers().CancelTarget(this);
  if (engine::UIImage* face = FaceImage(btnClose)) face->SetSprite(sprResume);
  PlayerData* data = PlayerData::Instance();
  SoundManager* sound = SoundManager::Instance();
  if (data) {
    // The stored choice goes to the sound manager as well as to the picture, so what is heard and
    // what is shown agree.
    if (sound) sound->SwitchMusic(IsOn(data->MusicState()));
    ShowSwitch(btnMusic, MusicOff, IsOn(data->MusicState()));
    if (sound) sound->SwitchSound(IsOn(data->SoundState()));
    ShowSwitch(btnSound, SoundOff, IsOn(data->SoundState()));
    ShowSwitch(btnVibrate, VibrateOff, IsOn(data->VibrateState()));
    ShowSwitch(btnInvertLook, InvertLookOff, IsOn(data->InvertLook()));
  }
  // Game time stands still from here on. Whatever has to move or fire while the panel is open must
  // use real time, as the resume timer and the switch fades do.
  engine().time().timeScale = 0.0f;
  if (GameManager* gm = GameManager::Existing()) {
    // Resume goes back to what was paused: play, or a level still on its way in (the start
    // transition assembles it and sets RUNNING itself).
    if (gm->GAMESTATE() != GAME_STATE::PAUSE) resumeState_ = gm->GAMESTATE();
    // The earlier state is saved before this line. If UpdateUI runs again while paused, it finds
    // PAUSE and keeps the saved state; saving PAUSE itself would make resume return to the pause.
    gm->GAMESTATE(GAME_STATE::PAUSE);
  }
}

// Flips the stored value, so 1 becomes -1 and anything else becomes 1, then passes the result to
// the sound manager and fades the pictures. The other switches follow the same pattern.
void pfb_Settings::OnClickBtnMusic() {
  Click();
  PlayerData* data = PlayerData::Instance();
  if (!data) return;
  const bool on = !IsOn(data->MusicState());
  data->MusicState(on ? 1 : -1);
  if (SoundManager* sound = SoundManager::Instance()) sound->SwitchMusic(on);
  FadeSwitch(btnMusic, MusicOff, on);
}

void pfb_Settings::OnClickBtnSound() {
  // Comes before the switch, so the click is requested under the setting that held until this
  // press.
  Click();
  PlayerData* data = PlayerData::Instance();
  if (!data) return;
  const bool on = !IsOn(data->SoundState());
  data->SoundState(on ? 1 : -1);
  if (SoundManager* sound = SoundManager::Instance()) sound->SwitchSound(on);
  FadeSwitch(btnSound, SoundOff, on);
}

void pfb_Settings::OnClickBtnVibrate() {
  Click();
  PlayerData* data = PlayerData::Instance();
  if (!data) return;
  const bool on = !IsOn(data->VibrateState());
  data->VibrateState(on ? 1 : -1);
  // Turning vibration on gives one buzz as a sample; turning it off stays still.
  if (on) {
    if (Facade* facade = Facade::Instance()) facade->Vibrate();
  }
  FadeSwitch(btnVibrate, VibrateOff, on);
}

void pfb_Settings::OnClickBtnInvertLook() {
  Click();
  PlayerData* data = PlayerData::Instance();
  if (!data) return;
  const bool on = !IsOn(data->InvertLook());
  // The look pad reads the stored choice every frame: it applies from the next drag.
  data->InvertLook(on ? 1 : -1);
  FadeSwitch(btnInvertLook, InvertLookOff, on);
}

void pfb_Settings::OnClickBtnBanAds() { Click(); }

void pfb_Settings::OnClickBtnClose() {
  // A second press while the panel is already on its way out changes nothing.
  if (closing_) return;
  // Set until the timer fires or until UpdateUI, home or restart cancels it. Each of those clears
  // the flag again, or the close button would stay dead at the next opening.
  closing_ = true;
  Click();
  if (engine::UIImage* face = FaceImage(btnClose)) face->SetSprite(sprPause);
  // Needs the real clock: with the time scale at 0, a timer on game time would not run out. The
  // panel is passed as target so that CancelTarget can find this timer.
  engine().timers().Delay(
      kResumeDelay,
      [this] {
        closing_ = false;
        ActiveNormalPopup(false);
        GameManager* gm = GameManager::Existing();
        // Restores the saved state just when the game is still paused; a state set by something
        // else during the 0.6 s wait is left alone. A game paused while RUNNING goes back to
        // RUNNING.
        if (gm && gm->GAMESTATE() == GAME_STATE::PAUSE) gm->GAMESTATE(resumeState_);
        engine().time().timeScale = 1.0f;
      },
      engine::Clock::Real, this);
}

void pfb_Settings::OnClickBtnHome() {
  // A resume still pending would set RUNNING in the waiting scene.
  engine().timers().CancelTarget(this);
  closing_ = false;
  // The cancelled resume would have restored the time scale, so it is done here; otherwise the
  // waiting scene would start frozen.
  engine().time().timeScale = 1.0f;
  ActiveNormalPopup(false);
  Click();
  UIManager* ui = UIManager::Instance();
  // The play controls are put away and the box, camera root, speed and boosters reset before the
  // scene change is asked for. The saved resume state is not put back on this path.
  if (ui && ui->pfb_GamePlay) ui->pfb_GamePlay->OnEnable_NavObj(false);
  if (ui && ui->pfb_JoystickController) {
    ui->pfb_JoystickController->SetActiveJS_Look(false);
    if (ui->pfb_JoystickController->LeftZone) ui->pfb_JoystickController->LeftZone->SetActive(false);
    ui->pfb_JoystickController->SetActiveBox(false);
  }
  if (CartonBox* box = CartonBox::Instance()) box->ResetBox();
  if (PlayerController* player = PlayerController::Existing()) {
    player->ResetCameraRoot();
    player->ResetPlusSpeed();
  }
  if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster)
    ui->pfb_GamePlay->P_Booster->ResetAllBoostNumber();
  // The first callback clears the level and loads the waiting scene, the second brings back the
  // tap-to-play button. Both look up their objects when they run and capture nothing from this
  // press.
  if (ui && ui->pfb_ChangeScene) {
    ui->pfb_ChangeScene->ActiveNormalPopup(
        true,
        [] {
          if (GameManager* gm = GameManager::Existing()) gm->DeactiveAllObject();
          if (CameraController* cam = CameraController::Instance()) cam->isDoAnim = true;
          if (GameManager* gm = GameManager::Existing()) gm->LoadWaitingScene();
        },
        [] {
          UIManager* ui2 = UIManager::Instance();
          if (ui2 && ui2->pfb_GamePlay && ui2->pfb_GamePlay->btnTapToPlay) {
            ui2->pfb_GamePlay->btnTapToPlay->gameObject()->SetActive(true);
          }
        });
  }
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

void pfb_Settings::OnClickBtnRestart() {
  // As for home, a pending resume must not fire after the restart: it would hide the panel again
  // and could put the saved state back over the new one.
  engine().timers().CancelTarget(this);
  closing_ = false;
  engine().time().timeScale = 1.0f;
  ActiveNormalPopup(false);
  Click();
  if (GameManager* gm = GameManager::Existing()) gm->BackToWaitingScene();
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

// The two pictures always get opposite alphas: on gives 1 to the button and 0 to the "off"
// picture. Used on opening, so the panel starts with the right look and no fade.
void pfb_Settings::ShowSwitch(engine::Button* button, engine::UIImage* off, bool on) {
  if (engine::UIImage* face = FaceImage(button)) face->SetAlpha(on ? 1.0f : 0.0f);
  if (off) off->SetAlpha(on ? 0.0f : 1.0f);
}

void pfb_Settings::FadeSwitch(engine::Button* button, engine::UIImage* off, bool on) {
  auto& tweens = engine().tweens();
  auto fade = [&tweens](engine::UIImage* img, float to) {
    if (!img) return;
    // A quick second press would otherwise leave two fades pulling one picture in opposite
    // directions. The new fade starts from the present alpha, so a press at 0.4 goes on from 0.4
    // without a jump.
    tweens.KillTarget(img);
    // The image is given as the tween's target, which is what KillTarget looks for.
    // SetUpdate(true) lets the fade run in real time while the pause holds the time scale at 0.
    tweens.Float([img] { return img->alpha(); }, [img](float a) { img->SetAlpha(a); }, to, kSwitchFade, img)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true);
  };
  fade(FaceImage(button), on ? 1.0f : 0.0f);
  fade(off, on ? 0.0f : 1.0f);
}
