// The board walk-throughs: what each step highlights, when, and what a press of the highlight does.
#include "src/tutorial/TutorialBoards.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/Tablet.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/Door.h"
#include "src/world/MapController.h"

namespace {

// Walks the player through a Simon, a wire and a pipe board by pointing out one control at a time.
// Each Play opens a board step on the TutorialController, checks that the controls exist and
// queues its stages with After. On the Simon and pipe boards the overlay's circle takes the press,
// and its handler passes it to the real button and sets up the next stage; on the wire board the
// player drags the wires directly. The controller's current step number is the shared state, and
// Running tests it because a step may be closed between two stages.
TutorialController* Controller() { return TutorialController::Instance(); }
pfb_TutorialPanel* Overlay() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_TutorialPanel : nullptr;
}
pfb_PanelPuzzllerGames* Boards() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_PanelPuzzllerGames : nullptr;
}
/// True while `step` is the walk-through running (a late call of a closed step does nothing).
bool Running(int step) {
  TutorialController* c = TutorialController::Existing();
  return c && c->boardStep() == step;
}

/// A walk-through that cannot find its controls says so and hands the game back at once.
void Abandon(int step, const std::string& what) {
  engine::Log::Error("Tutorial " + std::to_string(step) + " cannot guide the board: " + what +
                     "; the board is played without it.");
  // Each Play opens its step before checking the controls, so closing it here undoes the hold on
  // the game.
  if (TutorialController* c = TutorialController::Existing()) c->CloseBoardStep();
}

// Null when the board or the pad is missing, so callers need just one test. The walk-through uses
// pads 0, 1 and 3, so ListChildren must hold at least four.
SimonItem* Pad(size_t i) {
  pfb_PanelPuzzllerGames* boards = Boards();
  SimonController* simon = boards ? boards->SimonController : nullptr;
  return simon && i < simon->ListChildren.size() ? simon->ListChildren[i] : nullptr;
}

void FocusPad(size_t i) {
  SimonItem* pad = Pad(i);
  if (pfb_TutorialPanel* overlay = Overlay(); overlay && pad)
    overlay->SetFocusPosition(pad->transform(), 1.0f, false);
}

/// Presses pad `i` as its own button would.
void PressPad(size_t i) {
  // Runs the listeners of the pad's own button, so the board handles this like a direct press.
  if (SimonItem* pad = Pad(i); pad && pad->btnSimon) pad->btnSimon->onClick.Invoke();
}

WireController* Wires() {
  pfb_PanelPuzzllerGames* boards = Boards();
  return boards ? boards->WireController : nullptr;
}

PipeItem* Tile(size_t i) {
  pfb_PanelPuzzllerGames* boards = Boards();
  PipePuzzle* pipe = boards ? boards->PipePuzzle : nullptr;
  // Index 3, counted from 0, is the tutorial layout Map04.
  PipePuzzlerController* layout = pipe ? pipe->Maps[3] : nullptr;
  return layout && i < layout->ListPipeItem.size() ? layout->ListPipeItem[i] : nullptr;
}

// Locks or unlocks one tile's own button, so that only the highlighted tile can be turned
// directly.
void SetTilePressable(size_t i, bool on) {
  if (PipeItem* tile = Tile(i); tile && tile->btnRotate) tile->btnRotate->SetInteractable(on);
}

void FocusTile(size_t i) {
  PipeItem* tile = Tile(i);
  if (pfb_TutorialPanel* overlay = Overlay(); overlay && tile)
    overlay->SetFocusPosition_02(tile->transform(), true, Tutorial_09::kTileScale, true);
}

void PressTile(size_t i) {
  if (PipeItem* tile = Tile(i); tile && tile->btnRotate) tile->btnRotate->onClick.Invoke();
}

}  // namespace

// ---- Simon ----

void Tutorial_07::Play() {
  TutorialController* c = Controller();
  pfb_PanelPuzzllerGames* boards = Boards();
  if (!c) return;
  c->OpenBoardStep(7, true);
  if (!boards || !boards->SimonController || !Overlay() || !Pad(0) || !Pad(1) || !Pad(3)) {
    Abandon(7, "the Simon board or the overlay is missing");
    return;
  }
  engine::Transform* board = boards->SimonController->transform();
  // The three delays all count from this call, not from one another: the board is highlighted at
  // 0.1 seconds, the text goes at 1.2 and the first pad is offered at 4.8. Each callback looks the
  // overlay up again and tests Running before it acts.
  c->After(kFirstDelay, [board] {
    pfb_TutorialPanel* overlay = Overlay();
    if (!Running(7) || !overlay) return;
    overlay->SetFocusPositionGrayScaleSize(board, kBoardScale);
    overlay->SetTextPosition(kWatchText, board);
  });
  c->After(kTextSeconds, [] {
    pfb_TutorialPanel* overlay = Overlay();
    if (Running(7) && overlay && overlay->Panel_Text) overlay->Panel_Text->SetActive(false);
  });
  c->After(kPressDelay, [] {
    if (!Running(7)) return;
    FocusPad(0);
    // SetCircleHandler replaces the previous handler, so one press of the circle runs just one
    // stage.
    Controller()->SetCircleHandler(&Tutorial_07::onClick_01);
  });
}

void Tutorial_07::onClick_01() {
  if (!Running(7)) return;
  PressPad(0);
  // The press runs the board's listeners, which may end the walk-through. Without this second
  // test, a closed step would get a new highlight and handler.
  if (!Running(7)) return;
  FocusPad(1);
  Controller()->SetCircleHandler(&Tutorial_07::onClick_02);
}

void Tutorial_07::onClick_02() {
  if (!Running(7)) return;
  PressPad(1);
  if (!Running(7)) return;
  // The sequence 1, 2, 4 counts from one, so its last entry is pad 3; pad 2 is skipped.
  FocusPad(3);
  Controller()->SetCircleHandler(&Tutorial_07::onClick_03);
}

void Tutorial_07::onClick_03() {
  if (!Running(7)) return;
  // The last press solves the board.
  PressPad(3);
  // If the press has already led to the step being closed, this call returns at once.
  Controller()->CloseBoardStep();
}

// ---- wires ----

namespace {
// Shows the hand's route for the next wire. The wires cross: with `connected` 0 it goes from left
// 0 to right 1, otherwise from left 1 to right 0.
void HandPath(int connected) {
  WireController* wires = Wires();
  pfb_TutorialPanel* overlay = Overlay();
  if (!wires || !overlay) return;
  rope* from = wires->LeftZone[connected == 0 ? 0 : 1];
  rope* to = wires->RightZone[connected == 0 ? 1 : 0];
  if (from && to && from->CheckPoint && to->CheckPoint)
    overlay->SetHandTut2(from->CheckPoint, to->CheckPoint);
}
}  // namespace

void Tutorial_08::Play() {
  TutorialController* c = Controller();
  if (!c) return;
  // The circle takes no presses here because the player drags the wires on the board itself.
  c->OpenBoardStep(8, false);
  WireController* wires = Wires();
  // Only the first route's CheckPoints are required at the start; HandPath tests those of the
  // second when it is needed.
  if (!wires || !Overlay() || !wires->LeftZone[0] || !wires->LeftZone[1] || !wires->RightZone[0] ||
      !wires->RightZone[1] || !wires->LeftZone[0]->CheckPoint || !wires->RightZone[1]->CheckPoint) {
    Abandon(8, "the wire board or the overlay is missing");
    return;
  }
  c->After(kFirstDelay, [] {
    pfb_TutorialPanel* overlay = Overlay();
    WireController* w = Wires();
    if (!Running(8) || !overlay || !w) return;
    overlay->SetRectangleFocus(w->transform(), 1.0f, false);
    HandPath(0);
  });
}

void Tutorial_08::step2() {
  // The order holds on the tutorial board even when the walk-through was left: only the second
  // wire may be dragged now.
  WireController* wires = Wires();
  if (!wires) return;
  wires->LeftZone[0]->isAllowedToTouch = false;
  wires->LeftZone[1]->isAllowedToTouch = true;
  wires->RightZone[0]->isAllowedToTouch = false;
  wires->RightZone[1]->isAllowedToTouch = false;
  if (Running(8)) HandPath(1);
}

void Tutorial_08::step3() {
  if (!Running(8)) return;
  Controller()->CloseBoardStep();
}

void Tutorial_08::HideHand() {
  pfb_TutorialPanel* overlay = Overlay();
  // Does not test Running, so the hand is hidden even if the step has already been closed.
  if (overlay && overlay->Hand_tut2) overlay->Hand_tut2->gameObject()->SetActive(false);
}

void Tutorial_08::ShowHandAgain() {
  WireController* wires = Wires();
  // winnumber() serves as the count of wires joined: 0 shows the first route again, 1 the second.
  if (Running(8) && wires) HandPath(wires->winnumber());
}

// ---- pipes ----

void Tutorial_09::Play() {
  TutorialController* c = Controller();
  if (!c) return;
  c->OpenBoardStep(9, true);
  if (!Overlay() || !Tile(0) || !Tile(1) || !Tile(2)) {
    Abandon(9, "the pipe board's tutorial layout or the overlay is missing");
    return;
  }
  c->After(kFirstDelay, [] {
    if (!Running(9)) return;
    // Only tile 2 is left pressable, so the tiles can be turned only in the guided order.
    SetTilePressable(0, false);
    SetTilePressable(1, false);
    SetTilePressable(2, true);
    FocusTile(2);
    Controller()->SetCircleHandler(&Tutorial_09::onClick_01);
  });
}

void Tutorial_09::onClick_01() {
  if (!Running(9)) return;
  TutorialController* c = Controller();
  // One press only: the next tile is highlighted once this one has turned.
  c->SetCircleHandler({});
  PressTile(2);
  c->After(kNextTileDelay, [] {
    if (!Running(9)) return;
    // The finished tile is locked before the next is offered, so a late press cannot turn it out
    // of place.
    SetTilePressable(2, false);
    SetTilePressable(1, true);
    FocusTile(1);
    Controller()->SetCircleHandler(&Tutorial_09::onClick_02);
  });
}

void Tutorial_09::onClick_02() {
  if (!Running(9)) return;
  TutorialController* c = Controller();
  // The handler is cleared before the press, as for tile 2: a second press during the closing
  // delay would turn tile 1 again.
  c->SetCircleHandler({});
  PressTile(1);
  c->After(kCloseDelay, [] {
    if (!Running(9)) return;
    TutorialController* controller = Controller();
    controller->SetCircleHandler({});
    // The step is closed before the terminal is looked up, so the game is handed back even if the
    // door is missing.
    controller->CloseBoardStep();
    MapController* map = MapController::Existing();
    Door* door = map ? map->GetIronDoorById(kIronDoor) : nullptr;
    Tablet* terminal = door && door->Tablet ? door->Tablet->gameObject()->GetComponent<Tablet>() : nullptr;
    if (!terminal) {
      engine::Log::Error("Tutorial 9: the map has no iron door " + std::to_string(kIronDoor) +
                         " with a terminal; no difficulty is changed.");
      return;
    }
    // Reached only when the walk-through runs to its end; leaving it early does not change the
    // terminal's difficulty.
    terminal->SetupLevelOfDifficult(DifficultLevel::MEDIUM);
  });
}
