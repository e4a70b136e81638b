// The minigame panel: opens a terminal's puzzle on its shared board, with close, skip and help.
#pragma once
#include "engine/scene/Object.h"
#include "src/core/EventHandler.h"
#include "src/core/GameEventListeners.h"
#include "src/minigames/rules/IMinigameHost.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class MinigameBoard;
class PipePuzzle;
class PuzzleGameTutorial;
class SimonController;
class SorterController;
class Tablet;
class WireController;

/// One board of each kind, shared by every terminal of that kind. Made current as the world's
/// minigame host when created.
class pfb_PanelPuzzllerGames : public UIBehavior, public IEndGame, public IMinigameHost {
 public:
  ::SimonController* SimonController = nullptr;
  ::WireController* WireController = nullptr;
  ::SorterController* SorterController = nullptr;
  ::PipePuzzle* PipePuzzle = nullptr;
  engine::Weak<Tablet> CurrentTablet;
  engine::Button* btnClose = nullptr;
  engine::Button* btnSkip = nullptr;
  engine::Button* btnShowTut = nullptr;
  PuzzleGameTutorial* puzzleGameTutorial = nullptr;
  /// The board's name and what to do, above the board.
  engine::Text* title = nullptr;
  engine::Text* hint = nullptr;

  /// Hides the help and every board, then shows the board of `type` and deals or re-shows it.
  void SetupMinigame(MINIGAME_TYPE type, DifficultLevel level);
  /// Hides the help and the boards and forgets the dealt board of `type`.
  void ResetMinigame(MINIGAME_TYPE type) override;
  /// A board is solved: the panel closes and the current terminal completes.
  void CompleteGame();
  void DisableGames();
  void onClickBtnShowTutorial();
  void onClickBtnSkip();
  /// Shows or hides the panel; every hide plays OPEN_MINIGAME, also when already hidden.
  void ActiveNormalPopup(bool active) override;
  void OnEndGame() override;

  bool IsShown() const override;
  void Close() override { ActiveNormalPopup(false); }
  void TerminalEntered(Tablet* tablet) override;
  void TerminalLeft(Tablet* tablet) override;

  /// The board of a kind (null outside the enumeration).
  MinigameBoard* Board(MINIGAME_TYPE type) const;
  /// The board on show, or null.
  MinigameBoard* ShownBoard() const;

  /// The newest panel is the one terminals hand their puzzles to.
  pfb_PanelPuzzllerGames() { MakeCurrent(); }
  const char* typeName() const override { return "pfb_PanelPuzzllerGames"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Describe(MINIGAME_TYPE type);
  EventSubscription onEndGame_;
  bool buttons_ = false;
};
