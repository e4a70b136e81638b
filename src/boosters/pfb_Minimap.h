// The minimap panel; its map content arrives with the minimap.
#pragma once
#include "src/core/GameEventListeners.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
}

class pfb_Minimap : public UIBehavior, public IEndGame {
 public:
  /// Closes the panel.
  engine::Button* btnClose = nullptr;

  /// Shows or hides the panel and refreshes the minimap button's look.
  void ActiveNormalPopup(bool active) override;
  /// Handler of "end_game": the panel closes.
  void OnEndGame() override;
  const char* typeName() const override { return "pfb_Minimap"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  EventSubscription onEndGame_;
};
