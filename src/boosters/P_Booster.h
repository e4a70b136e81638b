// The booster panel of the waiting scene and the three booster counts of the level attempt.
#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace engine

class BoosterZone;

/// Part of the gameplay screen (pfb_GamePlay::P_Booster). Every booster path reads and writes
/// its counts.
class P_Booster : public engine::Component {
 public:
  engine::Button* btnSecondChance = nullptr;
  engine::Button* btnBoostSpeed = nullptr;
  engine::Button* btnMinimap = nullptr;
  engine::Button* btnPlay = nullptr;
  engine::UIImage* img_2ndChance = nullptr;
  engine::UIImage* img_BoostSpeed = nullptr;
  engine::UIImage* img_Minimap = nullptr;
  engine::UIImage* img_iconWatch_2ndChance = nullptr;
  engine::UIImage* img_iconWatch_BoostSpeed = nullptr;
  engine::UIImage* img_iconWatch_Minimap = nullptr;
  engine::Text* txt_2ndChance = nullptr;
  engine::Text* txt_BoostSpeed = nullptr;
  engine::Text* txt_Minimap = nullptr;
  engine::Text* txt_Level = nullptr;
  int number_2ndChance = 0;
  int number_BoostSpeed = 0;
  int number_Minimap = 0;
  /// Button faces (sprite names) while the booster can still be taken, and once it is full.
  std::string sprDefaultButton;
  std::string sprFullButton;
  /// The indicator strip of the gameplay screen.
  ::BoosterZone* BoosterZone = nullptr;

  /// Brings the panel and the indicator strip in line with the counts.
  void UpdateAllBoostUI();
  void onClickBtnSecondChance();
  void onClickBtnBoostSpeed();
  void onClickBtnMinimap();
  /// Hides the panel, resets the revive offer and starts the level.
  void onClickBtnPlay();
  /// All three buttons interactable again, counts 0.
  void ResetAllBoostNumber();
  void UpdateBoosterZone();
  /// Gives the ads manager what an earned reward changes: the indicator strip and the player's
  /// speed bonus.
  void ConnectAdRewards();

  const char* typeName() const override { return "P_Booster"; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void TakeBooster(engine::Button* button, int kind);
  void StyleOption(engine::Button* button, engine::UIImage* icon, engine::Text* count, engine::UIImage* watch,
                   bool full);
  /// The minimap option's parent object (hidden on level 4).
  engine::GameObject* minimapOption() const;
};
