// The help pages: set up for a puzzle, paged by presses, closed after the last page.
#include "src/minigames/PuzzleGameTutorial.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"

// Pages through the help for one puzzle. SetUpTutorial stores the type, shows the object and steps
// to the first page; each press on the cover then runs NextImage until the list ends and the
// object hides itself. CurrentImg and _type carry the position between presses, so SetUpTutorial
// has to come first.
void PuzzleGameTutorial::Start() {
  if (subscribed_ || !btnTut) return;
  btnTut->onClick.AddListener([this] { NextImage(); });
  subscribed_ = true;
}

const std::vector<engine::GameObject*>& PuzzleGameTutorial::Pages(MINIGAME_TYPE type) const {
  switch (type) {
    case MINIGAME_TYPE::WIRE:
      return WireSprArr;
    case MINIGAME_TYPE::PIPE:
      return PipeSprArr;
    default:
      return SimonSprArr;
  }
}

void PuzzleGameTutorial::SetUpTutorial(MINIGAME_TYPE type) {
  // NextImage adds one before it shows anything, so -1 leads to page 0.
  CurrentImg = -1;
  _type = type;
  gameObject()->SetActive(true);
  NextImage();
}

void PuzzleGameTutorial::NextImage() {
  ++CurrentImg;
  const bool known =
      _type == MINIGAME_TYPE::SIMON || _type == MINIGAME_TYPE::WIRE || _type == MINIGAME_TYPE::PIPE;
  const std::vector<engine::GameObject*>& pages = Pages(_type);
  // With two pages the index goes 0, 1, 2, and 2 closes the help and returns to 0.
  if (CurrentImg == static_cast<int>(pages.size())) {
    CurrentImg = 0;
    gameObject()->SetActive(false);
    // Back from Simon's help, the dealt sequence shows again from its start.
    if (_type == MINIGAME_TYPE::SIMON && panel)
      panel->SetupMinigame(MINIGAME_TYPE::SIMON, DifficultLevel::EASY);
  }
  // An unknown type stays on Simon's first page, though presses still count through Simon's list
  // and close it.
  ShowPage(known ? pages : SimonSprArr, known ? CurrentImg : 0);
}

void PuzzleGameTutorial::ShowPage(const std::vector<engine::GameObject*>& pages, int index) {
  // Clears all three lists, since the page left on may belong to another puzzle.
  for (auto* list : {&SimonSprArr, &WireSprArr, &PipeSprArr}) {
    for (engine::GameObject* page : *list) {
      if (page) page->SetActive(false);
    }
  }
  if (index < 0 || index >= static_cast<int>(pages.size()) || !pages[static_cast<size_t>(index)]) return;
  pages[static_cast<size_t>(index)]->SetActive(true);
  if (pageLabel) {
    pageLabel->SetText(std::to_string(index + 1) + " / " + std::to_string(pages.size()) +
                       (index + 1 == static_cast<int>(pages.size()) ? "   TAP TO PLAY" : "   TAP FOR NEXT"));
  }
}

engine::GameObject* PuzzleGameTutorial::ShownPage() const {
  for (auto* list : {&SimonSprArr, &WireSprArr, &PipeSprArr}) {
    for (engine::GameObject* page : *list) {
      if (page && page->activeSelf()) return page;
    }
  }
  return nullptr;
}
