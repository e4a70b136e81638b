// The minigame panel; its boards and terminal hand-over arrive with the minigames.
#pragma once
#include "src/core/GameEventListeners.h"
#include "src/ui/UIBehavior.h"

class pfb_PanelPuzzllerGames : public UIBehavior, public IEndGame {
 public:
  /// Shows or hides the panel (the boards' own steps join here with the minigames).
  void ActiveNormalPopup(bool active) override;
  /// Handler of "end_game": the panel closes.
  void OnEndGame() override;
  const char* typeName() const override { return "pfb_PanelPuzzllerGames"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  EventSubscription onEndGame_;
};
