// The help pages of the minigame panel: one press turns the page; after the last they close.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class pfb_PanelPuzzllerGames;

/// The pages are drawn objects under the help object; `imgTut` is where the shown one sits.
class PuzzleGameTutorial : public engine::Component {
 public:
  engine::Button* btnTut = nullptr;
  engine::GameObject* imgTut = nullptr;
  std::vector<engine::GameObject*> SimonSprArr, WireSprArr, PipeSprArr;
  int CurrentImg = 0;
  MINIGAME_TYPE _type = MINIGAME_TYPE::SIMON;
  /// "1 / 3" under the page.
  engine::Text* pageLabel = nullptr;
  pfb_PanelPuzzllerGames* panel = nullptr;

  void SetUpTutorial(MINIGAME_TYPE type);
  void NextImage();
  /// The page object on show, or null.
  engine::GameObject* ShownPage() const;

  const char* typeName() const override { return "PuzzleGameTutorial"; }

 protected:
  void Start() override;

 private:
  const std::vector<engine::GameObject*>& Pages(MINIGAME_TYPE type) const;
  void ShowPage(const std::vector<engine::GameObject*>& pages, int index);
  bool subscribed_ = false;
};
