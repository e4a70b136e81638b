// Creates every panel once at start-up and holds a typed reference to each.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "src/core/MonoSingleton.h"
#include "src/core/Utils.h"
#include "src/ui/UIBehavior.h"

class pfb_GamePlay;
class pfb_Result;
class pfb_ChangeScene;
class pfb_Dialog;
class pfb_JoystickController;
class pfb_Settings;
class pfb_PanelPuzzllerGames;
class pfb_Minimap;
class pfb_TutorialPanel;
class pfb_PopupText;

/// The screens are fields of this manager: `UIManager::Instance()->pfb_Result`.
class UIManager : public MonoSingleton<UIManager> {
 public:
  ::pfb_GamePlay* pfb_GamePlay = nullptr;
  ::pfb_Result* pfb_Result = nullptr;
  ::pfb_ChangeScene* pfb_ChangeScene = nullptr;
  ::pfb_Dialog* pfb_Dialog = nullptr;
  ::pfb_JoystickController* pfb_JoystickController = nullptr;
  ::pfb_Settings* pfb_Settings = nullptr;
  ::pfb_PanelPuzzllerGames* pfb_PanelPuzzllerGames = nullptr;
  ::pfb_Minimap* pfb_Minimap = nullptr;
  ::pfb_TutorialPanel* pfb_TutorialPanel = nullptr;
  ::pfb_PopupText* pfb_PopupText = nullptr;
  /// Every panel, in creation order.
  std::vector<UIBehavior*> listPopup;

  /// Called once by Facade after the object pool exists: registers the panel templates when
  /// they are not registered yet, creates the ten panels in order, then `pfb_Result->Init()`.
  void Initialize();

  /// Instantiates the resource `Path`, appends its panel T to listPopup and returns it (null and
  /// an error when the resource is missing or carries no T).
  template <typename T>
  T* InstantiateAndSetExistUIByName(const std::string& Path) {
    engine::GameObject* go = Utils::ResourcesLoad(Path);
    if (!go) return nullptr;
    T* panel = go->GetComponent<T>();
    if (!panel) {
      engine::Log::Error("Resource \"" + Path + "\" carries no panel of its name.");
      return nullptr;
    }
    // The game never changes scenes, so "surviving scene changes" needs nothing more here.
    listPopup.push_back(panel);
    return panel;
  }

  /// Hides every panel of listPopup.
  void DeactivateAllPopup();

  const char* typeName() const override { return "UIManager"; }
};
