// The minigame panel: terminal hand-over, the boards' switching, completion, skip, help, closing.
#include "src/minigames/pfb_PanelPuzzllerGames.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/game/GameManager.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/PuzzleGameTutorial.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/SorterController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/rules/Tablet.h"
#include "src/services/AdManager.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_PopupText.h"

// Hands a terminal's puzzle to one of four shared boards and reports the result back.
// TerminalEntered checks the terminal, SetupMinigame swaps the boards and deals, and CurrentTablet
// remembers whom CompleteGame has to credit. Closing, leaving, finishing and the end of the game
// all go through ActiveNormalPopup(false). Closing does not reset a board's D_Level; ResetMinigame
// does that, so that the next opening deals afresh.
void pfb_PanelPuzzllerGames::Start() {
  // The buttons are wired once, however often Start runs; a doubled listener would handle each
  // click twice.
  if (!buttons_) {
    if (btnClose) btnClose->onClick.AddListener([this] { ActiveNormalPopup(false); });
    if (btnSkip) btnSkip->onClick.AddListener([this] { onClickBtnSkip(); });
    if (btnShowTut) btnShowTut->onClick.AddListener([this] { onClickBtnShowTutorial(); });
    buttons_ = true;
  }
  onEndGame_ = EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_PanelPuzzllerGames::OnEndGame);
}

// Ends the subscription with the panel, so m_end_game cannot call into a destroyed object.
void pfb_PanelPuzzllerGames::OnDestroy() { onEndGame_.Reset(); }

MinigameBoard* pfb_PanelPuzzllerGames::Board(MINIGAME_TYPE type) const {
  switch (type) {
    case MINIGAME_TYPE::SORTER:
      return SorterController;
    case MINIGAME_TYPE::SIMON:
      return SimonController;
    case MINIGAME_TYPE::WIRE:
      return WireController;
    case MINIGAME_TYPE::PIPE:
      return PipePuzzle;
  }
  // Reached by values cast from outside the enumeration. A known kind can also give null when its
  // board was never assigned, so callers check the result.
  return nullptr;
}

MinigameBoard* pfb_PanelPuzzllerGames::ShownBoard() const {
  for (MINIGAME_TYPE t :
       {MINIGAME_TYPE::SORTER, MINIGAME_TYPE::SIMON, MINIGAME_TYPE::WIRE, MINIGAME_TYPE::PIPE}) {
    MinigameBoard* b = Board(t);
    // Looks at the board's own flag, so a board left switched on still counts while the panel
    // around it is hidden.
    if (b && b->gameObject()->activeSelf()) return b;
  }
  return nullptr;
}

void pfb_PanelPuzzllerGames::DisableGames() {
  if (puzzleGameTutorial) puzzleGameTutorial->gameObject()->SetActive(false);
  for (MINIGAME_TYPE t :
       {MINIGAME_TYPE::SORTER, MINIGAME_TYPE::SIMON, MINIGAME_TYPE::WIRE, MINIGAME_TYPE::PIPE}) {
    if (MinigameBoard* b = Board(t)) b->gameObject()->SetActive(false);
  }
}

void pfb_PanelPuzzllerGames::SetupMinigame(MINIGAME_TYPE type, DifficultLevel level) {
  // Runs before the deal: a board that was open gets its OnDisable now and drops its old tweens
  // there. Done after SetLv, it would kill the new ones.
  DisableGames();
  MinigameBoard* board = Board(type);
  // The panel is left with no board on show.
  if (!board) {
    engine::Log::Error("pfb_PanelPuzzllerGames: no board for minigame kind " +
                       std::to_string(static_cast<int>(type)));
    return;
  }
  board->gameObject()->SetActive(true);
  Describe(type);
  board->SetLv(level);
}

void pfb_PanelPuzzllerGames::Describe(MINIGAME_TYPE type) {
  // The sorter has no help pages: its help button is shown dimmed and does nothing.
  if (btnShowTut) btnShowTut->SetInteractable(type != MINIGAME_TYPE::SORTER);
  const char* name = "";
  const char* what = "";
  switch (type) {
    case MINIGAME_TYPE::SIMON:
      name = "SIMON";
      what = "Watch the pads light up, then press them in the same order.";
      break;
    case MINIGAME_TYPE::PIPE:
      name = "PIPES";
      what = "Tap a tile to turn it. Lead the water from IN to OUT.";
      break;
    case MINIGAME_TYPE::WIRE:
      name = "WIRES";
      what = "Drag each wire to the end with the same colour and symbol.";
      break;
    case MINIGAME_TYPE::SORTER:
      name = "NUMBERS";
      what = "Press the tiles from 1 to 9. X and Y hide a number.";
      break;
  }
  if (title) title->SetText(name);
  if (hint) hint->SetText(what);
}

void pfb_PanelPuzzllerGames::ResetMinigame(MINIGAME_TYPE type) {
  DisableGames();
  // The board is hidden first, so its OnDisable still sees the old level; the wire board, for one,
  // uses it to restore the tutorial's locks. DEFAULT then makes the next SetLv deal instead of
  // resuming.
  if (MinigameBoard* b = Board(type)) b->D_Level = DifficultLevel::DEFAULT;
}

void pfb_PanelPuzzllerGames::CompleteGame() {
  ActiveNormalPopup(false);
  // Closing the panel leaves CurrentTablet set, so it can still be read here. The reference is
  // weak: if the terminal has gone, only the panel closes.
  if (Tablet* t = CurrentTablet.get()) t->CompletePuzzler();
}

void pfb_PanelPuzzllerGames::onClickBtnSkip() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayAudioClip(SoundManager::CLICK);
  AdManager* ads = AdManager::Instance();
  // With an ad ready, the puzzle completes from the ad's callback and not on the click itself.
  // Otherwise a text appears at the skip button and the puzzle stays open.
  if (ads && ads->IsRewardReady()) {
    ads->ShowRewardedAd(ADRewardConfig::R_SKIP_MINIGAME, [this](bool) { CompleteGame(); });
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_PopupText && btnSkip) ui->pfb_PopupText->ShowText(btnSkip->transform());
}

void pfb_PanelPuzzllerGames::onClickBtnShowTutorial() {
  if (!puzzleGameTutorial) return;
  MINIGAME_TYPE kind;
  // The first active board decides the help pages. The sorter is not among the checks, so with it
  // on show the method returns without opening anything.
  if (SimonController && SimonController->gameObject()->activeSelf())
    kind = MINIGAME_TYPE::SIMON;
  else if (WireController && WireController->gameObject()->activeSelf())
    kind = MINIGAME_TYPE::WIRE;
  else if (PipePuzzle && PipePuzzle->gameObject()->activeSelf())
    kind = MINIGAME_TYPE::PIPE;
  else
    return;
  puzzleGameTutorial->SetUpTutorial(kind);
}

void pfb_PanelPuzzllerGames::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  if (!active) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::OPEN_MINIGAME);
  }
}

void pfb_PanelPuzzllerGames::OnEndGame() { ActiveNormalPopup(false); }

// Counts the parents too, so the panel is not shown while something above it is hidden.
bool pfb_PanelPuzzllerGames::IsShown() const { return gameObject()->activeInHierarchy(); }

void pfb_PanelPuzzllerGames::TerminalEntered(Tablet* tablet) {
  GameManager* gm = GameManager::Existing();
  // A solved terminal does not open again, and nothing opens unless the game is running. Existing
  // may give null, which also refuses.
  if (!tablet || tablet->isCompleted || !gm || gm->GAMESTATE() != GAME_STATE::RUNNING) return;
  // The board is chosen and dealt before the panel appears, so the previous puzzle is not left on
  // show.
  SetupMinigame(tablet->MINIGAME_TYPE, tablet->DifLevel);
  ActiveNormalPopup(true);
  CurrentTablet = tablet;
}

void pfb_PanelPuzzllerGames::TerminalLeft(Tablet* /*tablet*/) {
  // The board keeps its level, so coming back to an unsolved Simon shows the same sequence again.
  ActiveNormalPopup(false);
  // Forgotten only after closing; from here on CompleteGame has no terminal to credit until the
  // next TerminalEntered.
  CurrentTablet = nullptr;
}
