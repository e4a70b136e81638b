// The result screen: automatic revive with a second chance, or the win or loss panel.
#pragma once
#include <string>
#include "src/core/GameEventListeners.h"

#include "engine/scene/Tween.h"
#include "src/data/Enums.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class GameObject;
class UIImage;
}  // namespace engine

class pfb_Result : public UIBehavior, public IEndGame, public IEndState {
 public:
  engine::Button* btnNextLevel = nullptr;
  engine::Button* btnRestart = nullptr;
  engine::Button* btnRevive = nullptr;
  /// The revive offer stands for this level attempt.
  bool isRevive = true;
  engine::UIImage* imgWin = nullptr;
  engine::UIImage* imgLose = nullptr;
  engine::GameObject* RewardZone = nullptr;
  engine::UIImage* Reward_01 = nullptr;
  engine::UIImage* Reward_02 = nullptr;
  /// Sprite names shown in the reward slots after level 3.
  std::string sprBox;
  std::string sprMap;
  engine::TweenHandle twRevive;

  /// Registers the end-of-attempt handlers and wires the three buttons (called by UIManager).
  void Init() override;
  void UpdateUI() override {}

  void OnEndGame() override;
  void OnSetEndState(END_STATE state) override;
  void OnClickBtnRevive();
  /// State REVIVE, then this panel hides.
  void OnRevive();
  void OnClickNextLevel();
  void OnClickRestart();
  void ResetReviveable() { isRevive = true; }
  void UpdateUIReward(bool b);

  const char* typeName() const override { return "pfb_Result"; }

 protected:
  void OnDestroy() override;

 private:
  void FillLose();
  void FillWin();
  std::array<EventSubscription, 2> subscriptions_;
};
