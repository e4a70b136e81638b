// The screens' templates: layouts of every panel for portrait and landscape phones and desktop windows.
#include "src/ui/PanelTemplates.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/art/GameTextures.h"
#include "src/boosters/BoosterZone.h"
#include "src/boosters/Compass.h"
#include "src/boosters/P_Booster.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/core/UiKit.h"
#include "src/game/TimeController.h"
#include "src/minigames/MinigameTemplates.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/player/LookController.h"
#include "src/player/PickupItemUI.h"
#include "src/player/UICanvasControllerInput.h"
#include "src/player/VariableJoystick.h"
#include "src/services/OpenAppHelper.h"
#include "src/tutorial/TutorialTemplates.h"
#include "src/ui/DesktopControls.h"
#include "src/ui/Layouts.h"
#include "src/ui/pfb_ChangeScene.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/ui/pfb_PopupText.h"
#include "src/ui/pfb_Result.h"
#include "src/ui/pfb_Settings.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapDefinition.h"
#include "src/world/TargetZone.h"

using uikit::At;
using uikit::Fill;
using uikit::Place;
using uikit::Stretch;
namespace col = uikit::color;
using engine::TextAnchor;

namespace {

// Draw order of the panels, bottom first. The touch zones lie under the gameplay screen, whose
// only touch targets are its buttons, so the HUD's buttons stay reachable over the zones.
enum SortingOrder : int {
  kJoystickOrder = 10,
  kGamePlayOrder = 20,
  kMinimapOrder = 30,
  kPuzzleOrder = 40,
  kDialogOrder = 50,
  kResultOrder = 60,
  kSettingsOrder = 70,
  kTutorialOrder = 80,
  kPopupOrder = 90,
  kChangeSceneOrder = 100,
};

// Readable sizes on the 1920 x 1080 reference (a phone held either way shows them the same size).
constexpr float kTitleSize = 64.0f;
constexpr float kHudSize = 46.0f;
constexpr float kBodySize = 40.0f;
constexpr float kSmallSize = 32.0f;

const char* kRound = engine::tex::kButtonRound;

engine::Transform* T(engine::Component* c) { return c->transform(); }

/// Panels that start hidden are built hidden, so nothing of theirs runs while they are made
/// (opening the settings panel pauses the game, for one).
void Hidden(engine::GameObject* root) { root->SetActive(false); }

/// The creation step of a panel built hidden: it binds its canvas now, as a shown one would.
template <typename P>
P* Created(P* panel) {
  panel->SetUpCamera();
  return panel;
}
engine::Transform* T(engine::GameObject* go) { return go->transform(); }

/// A full-screen shade that also swallows touches, so nothing under a modal panel reacts.
engine::UIImage* Backdrop(engine::Transform* parent, glm::vec4 color = col::kShade) {
  return uikit::MakeImage(parent, "Backdrop", Fill(), "", color, true);
}

/// A rounded card with a slightly lighter rim.
engine::GameObject* Card(engine::Transform* parent, const std::string& name, const Place& place) {
  engine::UIImage* rim = uikit::MakeSliced(parent, name, place, kRound, col::kPanelLight, 44.0f, true);
  uikit::MakeSliced(T(rim), "Inner", Fill(5.0f), kRound, col::kPanel, 40.0f);
  return rim->gameObject();
}

/// The small "AD" badge on buttons that play a rewarded video.
/// A light pill, so the booster panel can tint it white or yellow as the option fills.
engine::UIImage* AdBadge(engine::Transform* parent, const std::string& name, const Place& place) {
  engine::UIImage* badge = uikit::MakeSliced(parent, name, place, kRound, col::kWhite, 0.5f * place.size.y);
  uikit::MakeText(T(badge), "Label", Fill(), "\xE2\x96\xB6 AD", 28.0f, TextAnchor::MiddleCenter, col::kDark,
                  true);
  return badge;
}

// --- gameplay screen -----------------------------------------------------------------------------

/// One option of the booster panel: an icon, a name, a count and the ad badge.
struct BoosterOption {
  engine::Button* button = nullptr;
  engine::UIImage* icon = nullptr;
  engine::Text* count = nullptr;
  engine::UIImage* watch = nullptr;
};

BoosterOption MakeBoosterOption(engine::Transform* row, const std::string& key, const std::string& title,
                                const char* iconSprite) {
  BoosterOption o;
  engine::GameObject* holder = uikit::MakeNode(row, "Option_" + key, At({0.5f, 0.5f}, {0, 0}, {280, 380}));
  o.button = uikit::MakeButton(T(holder), "btn" + key, Fill(), "", col::kPanelLight);
  o.icon = uikit::MakeImage(T(o.button), "img_" + key, At({0.5f, 1}, {0, -34}, {150, 150}, {0.5f, 1}),
                            iconSprite, col::kWhite);
  uikit::MakeText(T(o.button), "Name", At({0.5f, 0.5f}, {0, -38}, {260, 56}), title, kSmallSize,
                  TextAnchor::MiddleCenter, col::kText, true);
  o.count = uikit::MakeText(T(o.button), "txt_" + key, At({0.5f, 0.5f}, {0, -86}, {200, 48}), "0/1",
                            kBodySize, TextAnchor::MiddleCenter, col::kWhite, true);
  o.watch = AdBadge(T(o.button), "img_iconWatch_" + key, At({0.5f, 0}, {0, 22}, {150, 50}, {0.5f, 0}));
  return o;
}

P_Booster* BuildBoosterPanel(engine::Transform* parent) {
  engine::GameObject* root = uikit::MakeNode(parent, "P_Booster", Fill());
  Backdrop(T(root), glm::vec4(0, 0, 0, 0.6f));
  engine::GameObject* card = Card(T(root), "Card", At({0.5f, 0.5f}, {0, 0}, {1010, 800}));
  auto* panel = root->AddComponent<P_Booster>();
  panel->txt_Level = uikit::MakeText(T(card), "txt_Level", At({0.5f, 1}, {0, -30}, {900, 80}, {0.5f, 1}),
                                     "Level 1", kTitleSize, TextAnchor::MiddleCenter, col::kAccent, true);
  uikit::MakeText(T(card), "Hint", At({0.5f, 1}, {0, -112}, {900, 50}, {0.5f, 1}),
                  "Take a booster for this level", kSmallSize, TextAnchor::MiddleCenter, col::kMuted);
  engine::GameObject* row = uikit::MakeNode(T(card), "Options", At({0.5f, 0.5f}, {0, 20}, {940, 380}));
  auto* stack = row->AddComponent<StackLayout>();
  stack->spacing = 30.0f;
  BoosterOption shield = MakeBoosterOption(T(row), "2ndChance", "Second chance", art::tex::kIconShield);
  BoosterOption speed = MakeBoosterOption(T(row), "BoostSpeed", "Speed", art::tex::kIconSpeed);
  BoosterOption map = MakeBoosterOption(T(row), "Minimap", "Minimap", art::tex::kIconMinimap);
  panel->btnSecondChance = shield.button;
  panel->img_2ndChance = shield.icon;
  panel->txt_2ndChance = shield.count;
  panel->img_iconWatch_2ndChance = shield.watch;
  panel->btnBoostSpeed = speed.button;
  panel->img_BoostSpeed = speed.icon;
  panel->txt_BoostSpeed = speed.count;
  panel->img_iconWatch_BoostSpeed = speed.watch;
  panel->btnMinimap = map.button;
  panel->img_Minimap = map.icon;
  panel->txt_Minimap = map.count;
  panel->img_iconWatch_Minimap = map.watch;
  panel->sprDefaultButton = kRound;
  panel->sprFullButton = kRound;
  panel->btnPlay = uikit::MakeButton(T(card), "btnPlay", At({0.5f, 0}, {0, 40}, {520, 130}, {0.5f, 0}),
                                     "PLAY \xE2\x96\xB6", 56.0f, col::kAccent);
  stack->Arrange();
  return panel;
}

Compass* BuildCompass(engine::Transform* parent, engine::GameObject*& compassBG) {
  engine::UIImage* bg = uikit::MakeSliced(parent, "CompassBG", At({0.5f, 1}, {0, -28}, {760, 84}, {0.5f, 1}),
                                          kRound, glm::vec4(0.05f, 0.06f, 0.08f, 0.7f), 40.0f);
  bg->gameObject()->AddComponent<engine::Mask>();
  compassBG = bg->gameObject();
  auto* compass = bg->gameObject()->AddComponent<Compass>();
  // The strip picture scrolls with the yaw; its icons are its children (the teardown clears them).
  compass->compassImage = uikit::MakeImage(T(bg), "CompassImage", Fill(), "", glm::vec4(1, 1, 1, 0.0f));
  engine::GameObject* marksNode = uikit::MakeNode(T(bg), "Headings", Fill());
  auto* headings = marksNode->AddComponent<CompassHeadings>();
  headings->compass = compass;
  const char* letters[] = {"N", "E", "S", "W"};
  for (int i = 0; i < 8; ++i) {
    const float heading = 45.0f * static_cast<float>(i);
    engine::GameObject* mark = nullptr;
    if (i % 2 == 0) {
      mark = uikit::MakeText(T(marksNode), std::string("Mark_") + letters[i / 2],
                             At({0.5f, 0.74f}, {0, 0}, {60, 36}), letters[i / 2], 28.0f,
                             TextAnchor::MiddleCenter,
                             i == 0 ? col::kAccent : glm::vec4(0.85f, 0.86f, 0.9f, 0.9f), true)
                 ->gameObject();
    } else {
      mark = uikit::MakeImage(T(marksNode), "Tick", At({0.5f, 0.74f}, {0, 0}, {4, 18}), "",
                              glm::vec4(0.8f, 0.82f, 0.86f, 0.6f))
                 ->gameObject();
    }
    headings->marks.push_back({mark->transform(), heading});
  }
  // The centre notch: where the player is looking.
  uikit::MakeImage(T(bg), "Notch", At({0.5f, 0}, {0, 0}, {6, 18}, {0.5f, 0}), "", col::kAccent);
  return compass;
}

engine::GameObject* BuildGamePlay(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_GamePlay", kGamePlayOrder);
  auto* panel = root->AddComponent<pfb_GamePlay>();
  auto* adaptive = root->AddComponent<AdaptiveLayout>();
  engine::Transform* r = root->transform();

  // The red alert lies under everything else of the screen.
  panel->ScreenDamage = uikit::MakeImage(r, "ScreenDamage", Fill(), "", panel->StartRedAlert);
  panel->ScreenDamage->gameObject()->SetActive(false);

  // The move and look areas of the screen (the touch controls' own zones do the work).
  panel->LeftZone =
      uikit::MakeNode(r, "LeftZone", Stretch({0, 0}, {0.5f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
  panel->RightZone =
      uikit::MakeNode(r, "RightZone", Stretch({0.5f, 0}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}));

  panel->Crosshair = uikit::MakeNode(r, "Crosshair", At({0.5f, 0.5f}, {0, 0}, {22, 22}));
  uikit::MakeImage(T(panel->Crosshair), "Ring", Fill(), engine::tex::kCircle, glm::vec4(0, 0, 0, 0.45f));
  uikit::MakeImage(T(panel->Crosshair), "Dot", Fill(5), engine::tex::kCircle, glm::vec4(1, 1, 1, 0.9f));

  panel->LevelTxt = uikit::MakeText(r, "LevelTxt", At({0, 1}, {48, -26}, {420, 66}, {0, 1}), "Level 1", 52.0f,
                                    TextAnchor::MiddleLeft, col::kText, true);
  panel->LevelTime_Txt = uikit::MakeText(r, "LevelTime_Txt", At({0, 1}, {48, -94}, {320, 56}, {0, 1}),
                                         "10 : 00", kHudSize, TextAnchor::MiddleLeft, col::kAccent, true);
  auto* timer = panel->LevelTime_Txt->gameObject()->AddComponent<TimeController>();
  timer->TimeLevel_Txt = panel->LevelTime_Txt;

  engine::GameObject* zone = uikit::MakeNode(r, "TargetZone", At({0, 1}, {48, -168}, {340, 300}, {0, 1}));
  panel->targetZone = zone->AddComponent<TargetZone>();

  // What shows only during play: the compass strip at the top and the carried items, a row of
  // icons along the bottom edge between the thumbs.
  panel->InventoryZone = uikit::MakeNode(r, "InventoryZone", Fill());
  panel->compass = BuildCompass(T(panel->InventoryZone), panel->CompassBG);
  engine::GameObject* carried =
      uikit::MakeNode(T(panel->InventoryZone), "Carried", At({0.5f, 0}, {0, 36}, {760, 110}, {0.5f, 0}));
  engine::Text* caption = uikit::MakeText(T(carried), "Title", At({0.5f, 1}, {0, 34}, {400, 36}, {0.5f, 1}),
                                          "CARRIED", 24.0f, TextAnchor::MiddleCenter, col::kMuted, true);
  caption->gameObject()->SetActive(false);
  engine::GameObject* content = uikit::MakeNode(T(carried), "Content", Fill());
  auto* row = content->AddComponent<StackLayout>();
  row->spacing = 14.0f;
  row->caption.Reset(caption->gameObject());
  panel->Content = content->transform();

  // The booster indicator strip, right under the carried items' title.
  engine::GameObject* boosters =
      uikit::MakeNode(r, "BoosterZone", At({1, 1}, {-40, -160}, {200, 60}, {1, 1}));
  auto* boosterZone = boosters->AddComponent<BoosterZone>();
  {
    // One slot per kind, right to left: second chance, speed, minimap; each with its burst.
    struct Slot {
      const char* name;
      const char* icon;
      glm::vec4 burst;
      float x;
    };
    const Slot slots[] = {{"buff_2ndChance", art::tex::kIconShield, {0.3f, 0.65f, 1.0f, 1.0f}, 0.0f},
                          {"buff_Speed", art::tex::kIconSpeed, {1.0f, 0.8f, 0.15f, 1.0f}, -70.0f},
                          {"buff_Minimap", art::tex::kIconMinimap, {0.3f, 0.95f, 0.55f, 1.0f}, -140.0f}};
    engine::UIImage* fx[3] = {};
    engine::GameObject* buff[3] = {};
    for (int i = 0; i < 3; ++i) {
      const Slot& sl = slots[i];
      engine::GameObject* holder = uikit::MakeNode(T(boosters), std::string("Slot_") + sl.name,
                                                   At({1, 0.5f}, {sl.x, 0}, {60, 60}, {1, 0.5f}));
      buff[i] = uikit::MakeImage(T(holder), sl.name, Fill(), sl.icon, col::kWhite)->gameObject();
      fx[i] = uikit::MakeImage(T(holder), std::string("FX_") + sl.name, Fill(), engine::tex::kGlow, sl.burst);
      fx[i]->gameObject()->SetActive(false);
      buff[i]->SetActive(false);
    }
    boosterZone->buff_2ndChance = buff[0];
    boosterZone->buff_Speed = buff[1];
    boosterZone->buff_Minimap = buff[2];
    boosterZone->FX_Shield = fx[0];
    boosterZone->FX_Speed = fx[1];
    boosterZone->FX_Minimap = fx[2];
    boosterZone->txt_numSpeed =
        uikit::MakeText(T(buff[1]), "txt_numSpeed", At({1, 0}, {10, -8}, {60, 34}, {1, 0}), "x1", 28.0f,
                        TextAnchor::MiddleRight, col::kWhite, true);
    boosterZone->txt_numMinimap =
        uikit::MakeText(T(buff[2]), "txt_numMinimap", At({1, 0}, {10, -8}, {60, 34}, {1, 0}), "", 28.0f,
                        TextAnchor::MiddleRight, col::kWhite, true);
  }

  panel->btnSettings = uikit::MakeButton(r, "btnSettings", At({1, 1}, {-40, -28}, {116, 116}, {1, 1}), "II",
                                         54.0f, glm::vec4(0.92f, 0.92f, 0.94f, 0.95f));
  panel->btnSettings->gameObject()->SetActive(false);
  panel->btnMenu = uikit::MakeButton(r, "btnMenu", At({0, 0}, {0, 0}, {10, 10}), "", glm::vec4(0));
  panel->btnShop = uikit::MakeButton(r, "btnShop", At({0, 0}, {0, 0}, {10, 10}), "", glm::vec4(0));
  panel->btnInventory = uikit::MakeButton(r, "btnInventory", At({0, 0}, {0, 0}, {10, 10}), "", glm::vec4(0));
  for (engine::Button* unused : {panel->btnMenu, panel->btnShop, panel->btnInventory}) {
    unused->gameObject()->SetActive(false);
  }

  // Tap to play, with the game's name above it while the waiting scene shows.
  panel->btnTapToPlay = uikit::MakeButton(r, "btnTapToPlay", At({0.5f, 0}, {0, 150}, {600, 150}, {0.5f, 0}),
                                          "TAP TO PLAY", 60.0f, col::kAccent);
  engine::Text* title =
      uikit::MakeText(T(panel->btnTapToPlay), "Title", At({0.5f, 1}, {0, 300}, {1000, 140}, {0.5f, 0}),
                      "HUSHBOX", 120.0f, TextAnchor::MiddleCenter, col::kText, true);
  uikit::MakeText(T(title), "Tagline", At({0.5f, 0}, {0, -16}, {1000, 56}, {0.5f, 1}),
                  "Find what was lost. Stay unseen.", 38.0f, TextAnchor::MiddleCenter, col::kMuted);

  panel->P_Booster = BuildBoosterPanel(r);
  panel->P_Booster->BoosterZone = boosterZone;
  panel->P_Booster->gameObject()->SetActive(false);

  // A portrait phone stacks the top bar: level and time on the left, settings on the right,
  // the compass under them and the delivery target under the compass.
  adaptive->Add(uikit::RectOf(panel->CompassBG), At({0.5f, 1}, {0, -28}, {760, 84}, {0.5f, 1}),
                At({0.5f, 1}, {0, -180}, {760, 84}, {0.5f, 1}));
  adaptive->Add(uikit::RectOf(zone), At({0, 1}, {48, -168}, {340, 300}, {0, 1}),
                At({0, 1}, {40, -296}, {340, 300}, {0, 1}));
  adaptive->Add(uikit::RectOf(boosters), At({1, 1}, {-40, -160}, {200, 60}, {1, 1}),
                At({1, 1}, {-40, -296}, {200, 60}, {1, 1}));
  adaptive->Add(uikit::RectOf(panel->btnTapToPlay->gameObject()),
                At({0.5f, 0}, {0, 150}, {600, 150}, {0.5f, 0}),
                At({0.5f, 0}, {0, 420}, {600, 150}, {0.5f, 0}));

  for (engine::GameObject* hidden :
       {panel->LeftZone, panel->RightZone, panel->Crosshair, panel->InventoryZone}) {
    hidden->SetActive(false);
  }
  panel->LevelTxt->gameObject()->SetActive(false);
  panel->LevelTime_Txt->gameObject()->SetActive(false);
  return root;
}

// --- touch controls ------------------------------------------------------------------------------

engine::GameObject* BuildJoystickController(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_JoystickController", kJoystickOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_JoystickController>());
  engine::Transform* r = root->transform();
  auto* bridge = root->AddComponent<UICanvasControllerInput>();
  panel->UICanvasControllerInput = bridge;
  root->AddComponent<DesktopControls>()->bridge = bridge;

  // Move: the left part of the screen below the HUD; the joystick appears under the thumb.
  engine::UIImage* left =
      uikit::MakeImage(r, "LeftZone", Stretch({0, 0}, {0.5f, 0.78f}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "",
                       glm::vec4(1, 1, 1, 0), true);
  panel->LeftZone = left->gameObject();
  auto* joystick = left->gameObject()->AddComponent<VariableJoystick>();
  joystick->joystickType = JoystickType::Floating;
  engine::GameObject* base = uikit::MakeNode(T(left), "Background", At({0.3f, 0.3f}, {0, 0}, {300, 300}));
  joystick->background = uikit::RectOf(base);
  engine::UIImage* baseImage =
      uikit::MakeImage(T(base), "ContainerRect", Fill(), art::tex::kJoystickBase, glm::vec4(1, 1, 1, 0.9f));
  joystick->containerRect = uikit::RectOf(baseImage->gameObject());
  engine::UIImage* knob = uikit::MakeImage(T(baseImage), "Knob", At({0.5f, 0.5f}, {0, 0}, {130, 130}),
                                           art::tex::kJoystickKnob, glm::vec4(1, 1, 1, 0.95f));
  joystick->handleRect = uikit::RectOf(knob->gameObject());
  joystick->joystickRange = 95.0f;
  engine::GameObject* handle = uikit::MakeNode(T(base), "Handle", At({0.5f, 0.5f}, {0, 0}, {10, 10}));
  joystick->handle = uikit::RectOf(handle);
  joystick->joystickOutputEvent.AddListener([bridge](glm::vec2 v) { bridge->VirtualMoveInput(v); });

  // Look: the right part; a finger's movement across it turns the view.
  engine::UIImage* right =
      uikit::MakeImage(r, "RightZone", Stretch({0.5f, 0}, {1, 0.78f}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "",
                       glm::vec4(1, 1, 1, 0), true);
  panel->RightZone = right->gameObject();
  auto* pad = right->gameObject()->AddComponent<LookTouchPad>();
  auto* look = root->AddComponent<LookController>();
  look->LookTouchPad = pad;
  // About a quarter of a degree per reference unit of finger travel at 30 frames per second
  // (the motor multiplies the look vector by its rotation speed and the frame time once more).
  look->magnitudeMultiplier = 3.75f;
  // The pad reports screen movement with y up, the motor pitches down for positive values:
  // flipped here, a finger (or the mouse, or the right stick) moving up looks up.
  look->invertYOutputValue = true;
  look->joystickOutputEvent.AddListener([bridge](glm::vec2 v) { bridge->VirtualLookInput(v); });
  panel->LookController = look;

  // The action buttons, on the right edge above the thumb's resting place.
  panel->img_BoxingOff = kRound;
  panel->img_Boxing = kRound;
  panel->btnBoxing = uikit::MakeButton(r, "btnBoxing", At({1, 0}, {-56, 250}, {190, 190}, {1, 0}), "HIDE",
                                       40.0f, glm::vec4(0.78f, 0.6f, 0.38f, 0.95f));
  panel->img_MinimapOff = kRound;
  panel->img_Minimap = kRound;
  panel->btnMinimap = uikit::MakeButton(r, "btnMinimap", At({1, 0}, {-76, 480}, {150, 150}, {1, 0}), "",
                                        glm::vec4(0.9f, 0.92f, 0.95f, 0.95f));
  panel->Halo = uikit::MakeImage(T(panel->btnMinimap), "Halo", At({0.5f, 0.5f}, {0, 0}, {260, 260}),
                                 engine::tex::kGlow, glm::vec4(1.0f, 0.85f, 0.2f, 0.9f));
  panel->imgIcon_minimap =
      uikit::MakeImage(T(panel->btnMinimap), "Icon", Fill(24), art::tex::kIconMinimap, col::kWhite);
  panel->imgIconAds_minimap =
      AdBadge(T(panel->btnMinimap), "imgIconAds_minimap", At({1, 1}, {20, 14}, {96, 44}, {1, 1}));
  panel->btnBoxing->gameObject()->SetActive(false);
  panel->btnMinimap->gameObject()->SetActive(false);
  panel->Halo->gameObject()->SetActive(false);

  panel->LeftZone->SetActive(false);
  panel->RightZone->SetActive(false);
  root->SetActive(false);
  return root;
}

// --- result, settings, dialogue -----------------------------------------------------------------

engine::UIImage* Banner(engine::Transform* parent, const std::string& name, const std::string& text,
                        const std::string& subtitle, glm::vec4 color) {
  engine::UIImage* banner =
      uikit::MakeSliced(parent, name, At({0.5f, 1}, {0, -40}, {800, 150}, {0.5f, 1}), kRound, color, 44.0f);
  uikit::MakeText(T(banner), "Label", Fill(10), text, 72.0f, TextAnchor::MiddleCenter, col::kWhite, true);
  // The line under the banner goes with it, so each outcome explains itself.
  uikit::MakeText(T(banner), "Subtitle", At({0.5f, 0}, {0, -26}, {820, 50}, {0.5f, 1}), subtitle, kSmallSize,
                  TextAnchor::MiddleCenter, col::kMuted);
  return banner;
}

engine::GameObject* BuildResult(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_Result", kResultOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_Result>());
  engine::Transform* r = root->transform();
  Backdrop(r, glm::vec4(0, 0, 0, 0.62f));
  engine::GameObject* card = Card(r, "Card", At({0.5f, 0.5f}, {0, 0}, {900, 760}));
  panel->imgWin =
      Banner(T(card), "imgWin", "LEVEL CLEAR!", "Everything is back where it belongs.", col::kGreen);
  panel->imgLose =
      Banner(T(card), "imgLose", "LEVEL FAILED", "Watch a video to keep going, or try again.", col::kRed);

  panel->RewardZone = uikit::MakeNode(T(card), "RewardZone", At({0.5f, 0.5f}, {0, -10}, {760, 220}));
  uikit::MakeText(T(panel->RewardZone), "Title", At({0.5f, 1}, {0, 0}, {760, 44}, {0.5f, 1}),
                  "Unlocked next level", kSmallSize, TextAnchor::MiddleCenter, col::kAccent, true);
  panel->sprBox = art::tex::kIconFoodbox;
  panel->sprMap = art::tex::kIconMinimap;
  panel->Reward_01 = uikit::MakeImage(T(panel->RewardZone), "Reward_01",
                                      At({0.5f, 0}, {-130, 40}, {120, 120}, {0.5f, 0}), "", col::kWhite);
  uikit::MakeText(T(panel->Reward_01), "Name", At({0.5f, 0}, {0, -4}, {240, 40}, {0.5f, 1}), "Hiding box",
                  28.0f, TextAnchor::MiddleCenter, col::kText);
  panel->Reward_02 = uikit::MakeImage(T(panel->RewardZone), "Reward_02",
                                      At({0.5f, 0}, {130, 40}, {120, 120}, {0.5f, 0}), "", col::kWhite);
  uikit::MakeText(T(panel->Reward_02), "Name", At({0.5f, 0}, {0, -4}, {240, 40}, {0.5f, 1}), "Minimap", 28.0f,
                  TextAnchor::MiddleCenter, col::kText);

  panel->btnNextLevel =
      uikit::MakeButton(T(card), "btnNextLevel", At({0.5f, 0}, {0, 60}, {560, 140}, {0.5f, 0}),
                        "NEXT LEVEL \xE2\x96\xB6", 56.0f, col::kAccent);
  panel->btnRevive = uikit::MakeButton(T(card), "btnRevive", At({0.5f, 0}, {0, 220}, {560, 140}, {0.5f, 0}),
                                       "REVIVE", 56.0f, col::kGreen, col::kWhite);
  AdBadge(T(panel->btnRevive), "Badge", At({1, 1}, {16, 18}, {110, 50}, {1, 1}));
  panel->btnRestart = uikit::MakeButton(T(card), "btnRestart", At({0.5f, 0}, {0, 60}, {560, 130}, {0.5f, 0}),
                                        "RESTART", 50.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  return root;
}

engine::Button* Switch(engine::Transform* parent, const std::string& name, const std::string& label, float x,
                       engine::UIImage*& off) {
  // A grey plate under the switch: its face fades out when off, and the switch must still read as
  // a button, with its label, behind the stroke.
  uikit::MakeSliced(parent, name + "Plate", At({0.5f, 0.5f}, {x, 90}, {180, 180}), kRound,
                    glm::vec4(0.45f, 0.47f, 0.52f, 1.0f), 44.0f);
  engine::Button* b =
      uikit::MakeButton(parent, name, At({0.5f, 0.5f}, {x, 90}, {180, 180}), label, 30.0f, col::kAccent);
  // The "off" picture: a red stroke across the switch.
  off = uikit::MakeSliced(T(b), name + "Off", At({0.5f, 0.5f}, {0, 0}, {210, 24}), kRound, col::kRed, 12.0f);
  off->transform()->SetLocalEulerAngles({0.0f, 0.0f, -35.0f});
  return b;
}

engine::GameObject* BuildSettings(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_Settings", kSettingsOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_Settings>());
  engine::Transform* r = root->transform();
  Backdrop(r, glm::vec4(0, 0, 0, 0.66f));
  engine::GameObject* card = Card(r, "Card", At({0.5f, 0.5f}, {0, 0}, {860, 900}));
  uikit::MakeText(T(card), "Title", At({0.5f, 1}, {0, -40}, {700, 90}, {0.5f, 1}), "PAUSED", 72.0f,
                  TextAnchor::MiddleCenter, col::kText, true);
  panel->btnMusic = Switch(T(card), "btnMusic", "MUSIC", -300, panel->MusicOff);
  panel->btnSound = Switch(T(card), "btnSound", "SOUND", -100, panel->SoundOff);
  panel->btnVibrate = Switch(T(card), "btnVibrate", "VIBRATE", 100, panel->VibrateOff);
  // On: dragging up looks down (off, the usual way round, is the default).
  panel->btnInvertLook = Switch(T(card), "btnInvertLook", "INVERT\nLOOK", 300, panel->InvertLookOff);
  panel->btnBanAds = uikit::MakeButton(T(card), "btnBanAds", At({0.5f, 0.5f}, {0, -60}, {400, 80}),
                                       "REMOVE ADS", 32.0f, col::kPanelLight, col::kText);
  // Where the remove-ads button would be: that one never shows while the panel is open. The
  // scene-scale button shares the row.
  panel->btnOpenApp = uikit::MakeButton(T(card), "btnOpenApp", At({0.5f, 0.5f}, {-205, -50}, {390, 80}),
                                        "OPEN APP", 32.0f, col::kPanelLight, col::kText);
  panel->btnSceneScale = uikit::MakeButton(T(card), "btnSceneScale", At({0.5f, 0.5f}, {205, -50}, {390, 80}),
                                           "VIEW 100%", 32.0f, col::kPanelLight, col::kText);
  panel->openAppHelper = panel->btnOpenApp->gameObject()->AddComponent<OpenAppHelper>();
  panel->btnOpenApp->gameObject()->SetActive(false);
  panel->sprResume = kRound;
  panel->sprPause = kRound;
  panel->btnClose = uikit::MakeButton(T(card), "btnClose", At({0.5f, 0}, {0, 200}, {600, 140}, {0.5f, 0}),
                                      "RESUME \xE2\x96\xB6", 58.0f, col::kAccent);
  panel->btnHome = uikit::MakeButton(T(card), "btnHome", At({0.5f, 0}, {-160, 50}, {290, 120}, {0.5f, 0}),
                                     "HOME", 46.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  panel->btnRestart =
      uikit::MakeButton(T(card), "btnRestart", At({0.5f, 0}, {160, 50}, {290, 120}, {0.5f, 0}), "RESTART",
                        46.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  root->SetActive(false);
  return root;
}

engine::GameObject* BuildDialog(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_Dialog", kDialogOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_Dialog>());
  engine::Transform* r = root->transform();
  engine::GameObject* box = Card(r, "Box", At({0.5f, 0}, {0, 48}, {1040, 330}, {0.5f, 0}));
  panel->textDisplay =
      uikit::MakeText(T(box), "textDisplay", Stretch({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 20}, {-100, -110}), "",
                      46.0f, TextAnchor::UpperLeft, col::kText);
  panel->textDisplay->SetWrapping(true);
  panel->continueButton =
      uikit::MakeButton(T(box), "continueButton", At({1, 0}, {-28, 24}, {330, 96}, {1, 0}),
                        "CONTINUE \xE2\x96\xB6", 38.0f, col::kAccent);
  panel->continueButton->onClick.AddListener([panel] { panel->NextSentence(); });
  panel->continueButton->gameObject()->SetActive(false);
  root->SetActive(false);
  return root;
}

// --- overlays ------------------------------------------------------------------------------------

engine::GameObject* BuildChangeScene(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_ChangeScene", kChangeSceneOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_ChangeScene>());
  engine::Transform* r = root->transform();
  // Nothing under the overlay reacts while it runs.
  uikit::MakeImage(r, "Blocker", Fill(), "", glm::vec4(0, 0, 0, 0), true);
  panel->FadeFrame = uikit::MakeNode(r, "FadeFrame", Fill());
  // The mask: black everywhere but a round hole of radius kHole (at scale 1) in the middle,
  // drawn as bands of black beside the hole, row by row.
  constexpr float kHole = 40.0f;
  constexpr float kFar = 4000.0f;
  constexpr int kRows = 128;
  const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
  panel->InverseMask = uikit::MakeNode(r, "InverseMask", At({0.5f, 0.5f}, {0, 0}, {2 * kHole, 2 * kHole}));
  engine::Transform* m = panel->InverseMask->transform();
  uikit::MakeImage(m, "Top", At({0.5f, 0.5f}, {0, kHole}, {2 * kFar, kFar}, {0.5f, 0}), "", black);
  uikit::MakeImage(m, "Bottom", At({0.5f, 0.5f}, {0, -kHole}, {2 * kFar, kFar}, {0.5f, 1}), "", black);
  const float rowHeight = 2.0f * kHole / kRows;
  for (int i = 0; i < kRows; ++i) {
    const float y0 = -kHole + rowHeight * static_cast<float>(i);
    const float yc = y0 + rowHeight * 0.5f;
    const float half = std::sqrt(std::max(0.0f, kHole * kHole - yc * yc));
    // A hair of overlap between rows keeps seams from showing when the mask is large.
    const float h = rowHeight + 0.05f;
    uikit::MakeImage(m, "L", At({0.5f, 0.5f}, {-half, yc}, {kFar, h}, {1, 0.5f}), "", black);
    uikit::MakeImage(m, "R", At({0.5f, 0.5f}, {half, yc}, {kFar, h}, {0, 0.5f}), "", black);
  }
  uikit::MakeImage(m, "Cover", Fill(-2), engine::tex::kCircle, black);
  panel->InverseMask->transform()->SetLocalScale(panel->BigScale);
  root->SetActive(false);
  return root;
}

engine::GameObject* BuildPopupPanel(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_PopupText", kPopupOrder);
  root->AddComponent<pfb_PopupText>();
  // Always shown: it holds no touch target, only the floating notices.
  return root;
}

engine::GameObject* BuildPopupText(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("PopupText");
  go->SetActive(false);
  uikit::Apply(uikit::RectOf(go), At({0.5f, 0.5f}, {0, 0}, {640, 70}));
  auto* notice = go->AddComponent<PopupText>();
  notice->txt = go->AddComponent<engine::Text>();
  notice->txt->SetText("No video available now. Try again later!");
  notice->txt->SetFontSize(36.0f);
  notice->txt->SetBold(true);
  notice->txt->SetAlignment(TextAnchor::MiddleCenter);
  notice->txt->SetColor(glm::vec4(1.0f, 0.88f, 0.3f, 1.0f));
  notice->txt->SetRaycastTarget(false);
  notice->txt->SetWrapping(false);
  return go;
}

/// One line of the minimap's key: a picture and what it stands for.
void KeyRow(engine::Transform* parent, const std::string& name, float y, const char* sprite, glm::vec4 tint,
            glm::vec2 size, const std::string& label) {
  engine::GameObject* row =
      uikit::MakeNode(parent, name, Stretch({0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, 84}));
  uikit::MakeImage(T(row), "Picture", At({0, 0.5f}, {40, 0}, size, {0.5f, 0.5f}), sprite, tint);
  uikit::MakeText(T(row), "Label", Stretch({0, 0}, {1, 1}, {0, 0.5f}, {90, 0}, {-90, 0}), label, kBodySize,
                  TextAnchor::MiddleLeft, col::kText);
}

engine::GameObject* BuildMinimap(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_Minimap", kMinimapOrder);
  Hidden(root);
  auto* panel = Created(root->AddComponent<pfb_Minimap>());
  auto* adaptive = root->AddComponent<AdaptiveLayout>();
  engine::Transform* r = root->transform();
  Backdrop(r, glm::vec4(0, 0, 0, 0.7f));
  // Landscape: the map square on the left, the title and key on the right. Portrait: the title,
  // the map across the width, the key below.
  const Place cardWide = At({0.5f, 0.5f}, {0, 0}, {1600, 1040});
  const Place cardTall = At({0.5f, 0.5f}, {0, 0}, {1040, 1600});
  engine::GameObject* card = Card(r, "Card", cardWide);
  adaptive->Add(uikit::RectOf(card), cardWide, cardTall);

  const Place mapWide = At({0, 0.5f}, {40, 0}, {960, 960}, {0, 0.5f});
  const Place mapTall = At({0.5f, 1}, {0, -150}, {960, 960}, {0.5f, 1});
  engine::GameObject* frame = uikit::MakeNode(T(card), "MapFrame", mapWide);
  adaptive->Add(uikit::RectOf(frame), mapWide, mapTall);
  uikit::MakeImage(T(frame), "Rim", Fill(-6), "", glm::vec4(0.55f, 0.6f, 0.68f, 1.0f));
  // The picture spans exactly the map's world area: its corners are the markers' ratios 0 and 1.
  uikit::MakeImage(T(frame), "MapPicture", Fill(), pfb_Minimap::kPictureTexture, col::kWhite);
  panel->MapContainer = uikit::RectOf(uikit::MakeNode(T(frame), "MapContainer", Fill()));
  engine::GameObject* playerLayer = uikit::MakeNode(T(frame), "PlayerLayer", Fill());
  panel->PlayerMarker = uikit::RectOf(uikit::MakeImage(T(playerLayer), "PlayerMarker",
                                                       At({0, 0}, {0, 0}, {64, 64}, {0.5f, 0.5f}),
                                                       art::tex::kMarkerPlayer, col::kWhite)
                                          ->gameObject());
  // North is up: the compass's N faces +z, the top of the map.
  engine::UIImage* north = uikit::MakeSliced(T(frame), "North", At({0.5f, 1}, {0, -12}, {76, 60}, {0.5f, 1}),
                                             kRound, glm::vec4(0.05f, 0.06f, 0.08f, 0.85f), 22.0f);
  uikit::MakeText(T(north), "Label", Fill(), "N", 34.0f, TextAnchor::MiddleCenter, col::kAccent, true);
  engine::UIImage* locked = uikit::MakeSliced(T(frame), "LockedNotice", At({0.5f, 0.5f}, {0, 0}, {640, 150}),
                                              kRound, glm::vec4(0.05f, 0.06f, 0.08f, 0.9f), 40.0f);
  uikit::MakeText(T(locked), "Label", Fill(12), "MAP LOCKED", kTitleSize, TextAnchor::MiddleCenter,
                  col::kText, true);
  panel->LockedNotice = locked->gameObject();

  const Place sideWide = At({1, 0.5f}, {-40, 0}, {520, 960}, {1, 0.5f});
  const Place sideTall = At({0.5f, 1}, {0, -1150}, {960, 400}, {0.5f, 1});
  engine::GameObject* side = uikit::MakeNode(T(card), "Side", sideWide);
  adaptive->Add(uikit::RectOf(side), sideWide, sideTall);
  // Landscape: over the key, left of the close button; portrait: centred over the map.
  const Place titleWide = At({1, 1}, {-320, -30}, {360, 100}, {0.5f, 1});
  const Place titleTall = At({0.5f, 1}, {0, -30}, {600, 100}, {0.5f, 1});
  engine::Text* title = uikit::MakeText(T(card), "Title", titleWide, "MAP", kTitleSize,
                                        TextAnchor::MiddleCenter, col::kText, true);
  adaptive->Add(uikit::RectOf(title->gameObject()), titleWide, titleTall);
  // Landscape: under the title; portrait: the title is over the map, the key starts at once.
  const Place keyWide = Stretch({0, 0}, {1, 1}, {0.5f, 1}, {0, -140}, {0, -140});
  const Place keyTall = Stretch({0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  engine::GameObject* key = uikit::MakeNode(T(side), "Key", keyWide);
  adaptive->Add(uikit::RectOf(key), keyWide, keyTall);
  KeyRow(T(key), "KeyPlayer", 0, art::tex::kMarkerPlayer, col::kWhite, {56, 56}, "You");
  KeyRow(T(key), "KeyItem", -96, art::tex::kMarkerTesseract, col::kWhite, {50, 50}, "Item to pick up");
  KeyRow(T(key), "KeyContainer", -192, art::tex::kMarkerShelf, col::kWhite, {60, 60},
         "Machine that takes it");
  KeyRow(T(key), "KeyDoor", -288, "", glm::vec4(0.925f, 0.66f, 0.28f, 1.0f), {56, 14}, "Door");

  panel->btnClose = uikit::MakeButton(T(card), "btnClose", At({1, 1}, {-24, -24}, {100, 100}, {1, 1}),
                                      "\xE2\x9C\x95", 50.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  if (!scene.engine().headless()) {
    // Only a screen shows the picture: headless runs leave the map file alone.
    MapDefinition map;
    std::string error;
    if (MapBuilder::LoadShippedMap(map, error)) {
      pfb_Minimap::RegisterPicture(scene, map);
    } else {
      engine::Log::Warning("pfb_Minimap: no map picture (" + error + ")");
    }
  }
  root->SetActive(false);
  return root;
}

engine::GameObject* BuildPuzzlePanel(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_PanelPuzzllerGames", kPuzzleOrder);
  Hidden(root);
  MinigameTemplates::Build(root, Created(root->AddComponent<pfb_PanelPuzzllerGames>()));
  root->SetActive(false);
  return root;
}

engine::GameObject* BuildTutorialPanel(engine::Scene& scene) {
  engine::GameObject* root = uikit::MakeCanvas(scene, "pfb_TutorialPanel", kTutorialOrder);
  Hidden(root);
  Created(pfb_TutorialPanel::Build(root));
  root->SetActive(false);
  return root;
}

void RegisterIfMissing(engine::Resources& resources, const std::string& name,
                       engine::Resources::Builder builder) {
  if (!resources.Has(name)) resources.Register(name, std::move(builder));
}

}  // namespace

void RegisterScreenTemplates(engine::Resources& resources) {
  RegisterIfMissing(resources, "pfb_GamePlay", BuildGamePlay);
  RegisterIfMissing(resources, "pfb_Result", BuildResult);
  RegisterIfMissing(resources, "pfb_ChangeScene", BuildChangeScene);
  RegisterIfMissing(resources, "pfb_Dialog", BuildDialog);
  RegisterIfMissing(resources, "pfb_JoystickController", BuildJoystickController);
  RegisterIfMissing(resources, "pfb_Settings", BuildSettings);
  RegisterIfMissing(resources, "pfb_PanelPuzzllerGames", BuildPuzzlePanel);
  RegisterIfMissing(resources, "pfb_Minimap", BuildMinimap);
  pfb_Minimap::RegisterTemplates(resources);
  RegisterIfMissing(resources, "pfb_TutorialPanel", BuildTutorialPanel);
  RegisterIfMissing(resources, "pfb_PopupText", BuildPopupPanel);
  RegisterIfMissing(resources, "PopupText", BuildPopupText);
  RegisterIfMissing(resources, "PickupItem_UI", PickupItemUI::Build);
  TutorialTemplates::Register(resources);
}
