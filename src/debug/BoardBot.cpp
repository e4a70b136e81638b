// The bot's hand on the puzzle boards: what it reads off each board and the taps and drags it makes.
#include "src/debug/BoardBot.h"

#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/PuzzleGameTutorial.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/SorterController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/services/AdCardView.h"

namespace game {
namespace {

/// The finger the bot presses with; a real finger's id, not the mouse or a synthetic one.
constexpr int kFinger = 3;
/// Frames to let a pipe turn (0.4 s) land before the next press on the same tile.
constexpr int kTurnFrames = 14;

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

/// Clockwise on screen (what one press does): east to south, south to west, west to north, north to east.
uint8_t Clockwise(uint8_t s) {
  // Each test reads s and never out, so a side that has just been moved is not moved on again. An
  // elbow of east and south becomes south and west, and a straight north and south becomes east
  // and west.
  uint8_t out = 0;
  if (s & PipeSide::kEast) out |= PipeSide::kSouth;
  if (s & PipeSide::kSouth) out |= PipeSide::kWest;
  if (s & PipeSide::kWest) out |= PipeSide::kNorth;
  if (s & PipeSide::kNorth) out |= PipeSide::kEast;
  return out;
}

// Water that leaves a tile by its east side enters the next one by that tile's west side. The
// default case answers for south, so callers must pass exactly one side.
uint8_t Opposite(uint8_t side) {
  switch (side) {
    case PipeSide::kEast:
      return PipeSide::kWest;
    case PipeSide::kWest:
      return PipeSide::kEast;
    case PipeSide::kNorth:
      return PipeSide::kSouth;
    default:
      return PipeSide::kNorth;
  }
}

}  // namespace

engine::Input* BoardBot::input() const { return engine_.Get<engine::Input>(); }

// The world position of the rect's centre is used directly as a pointer position. A null rect
// gives (0, 0).
glm::vec2 BoardBot::ScreenCentre(const engine::RectTransform* rect) {
  if (!rect) return glm::vec2(0.0f);
  const engine::Rect r = rect->rect();
  return glm::vec2(rect->transform()->localToWorldMatrix() * glm::vec4(r.center(), 0.0f, 1.0f));
}

// Down and Up are separate moves, so Feed sends them on different frames. waitAfter counts the
// frame of the lift itself: 4 leaves three idle frames after it.
void BoardBot::Tap(glm::vec2 at, int waitAfter) {
  queue_.push_back({Move::Down, at, 1});
  queue_.push_back({Move::Up, at, waitAfter});
}

// With 8 steps the finger moves by an eighth of the way each frame. The last step has t = 1, so
// the finger is exactly on the target before it lifts there.
void BoardBot::DragFromTo(glm::vec2 from, glm::vec2 to, int steps) {
  queue_.push_back({Move::Down, from, 1});
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    queue_.push_back({Move::Drag, from + (to - from) * t, 1});
  }
  queue_.push_back({Move::Up, to, 3});
}

// Sends at most one queued move per frame and returns true while moves or waits remain. Step reads
// the board only after a false, so a plan is played out in full before the next one is made from
// fresh positions.
bool BoardBot::Feed() {
  if (waitFrames_ > 0) {
    --waitFrames_;
    return true;
  }
  if (next_ >= queue_.size()) {
    queue_.clear();
    next_ = 0;
    return false;
  }
  const Move m = queue_[next_++];
  engine::Input* in = input();
  // Without an input the moves are still used up at the same pace, so the queue drains either way.
  if (in) {
    switch (m.kind) {
      case Move::Down:
        in->OnPointerDown(kFinger, m.at), holding_ = true;
        break;
      case Move::Drag:
        in->OnPointerMove(kFinger, m.at);
        break;
      case Move::Up:
        in->OnPointerUp(kFinger, m.at), holding_ = false;
        break;
      case Move::Wait:
        break;
    }
  }
  // The current frame counts as the first one: a move of 14 frames leaves 13 more to sit out, and
  // a move of 1 lets the next go on the following frame.
  waitFrames_ = m.frames - 1;
  return true;
}

// A finger still down is lifted first, since clearing the queue would also drop the Up that was to
// end the press. known_, ruledOut_ and board_ are kept, so if the panel comes back with the same
// board the sorter findings still hold; Step clears them when the board changes.
void BoardBot::Forget() {
  if (holding_) {
    if (engine::Input* in = input()) in->OnPointerUp(kFinger, glm::vec2(0.0f));
    holding_ = false;
  }
  queue_.clear();
  next_ = 0;
  waitFrames_ = 0;
  seen_.clear();
  simonWatching_ = false;
  lastAlpha_ = {1, 1, 1, 1};
  pressedTile_ = -1;
}

bool BoardBot::AdCardShown() const {
  engine::GameObject* card = engine_.scene().Find(AdCardView::kRootName);
  return Shown(card);
}

// Returns true for as long as a card is up, even when nothing can be pressed, which keeps Step off
// the board behind it. Moves already queued are played out before the card is looked at.
bool BoardBot::HandleAdCard() {
  if (!AdCardShown()) return false;
  if (Feed()) return true;
  // A rewarded card pays only when watched to the end: wait while its countdown runs.
  engine::GameObject* countdown = engine_.scene().Find(AdCardView::kCountdownName);
  const engine::Text* left = countdown ? countdown->GetComponent<engine::Text>() : nullptr;
  // A text that starts with a digit means the countdown is still running. The cast is needed
  // because isdigit is undefined for negative char values.
  if (left && !left->text().empty() && std::isdigit(static_cast<unsigned char>(left->text()[0]))) return true;
  engine::Button* close = engine::FindButton(engine_.scene(), AdCardView::kCloseName, false);
  if (close && Shown(close->gameObject()) && close->IsInteractable()) {
    note_ = "closes the ad";
    Tap(ScreenCentre(engine::RectTransform::Ensure(close->gameObject())), 4);
  }
  return true;
}

// The order matters: an ad card comes before everything, then queued moves, then the help page,
// and only then the board. Each stage returns, so one call plans for one of them at most.
void BoardBot::Step(pfb_PanelPuzzllerGames* panel) {
  if (HandleAdCard()) return;
  if (Feed()) return;
  if (!panel || !Shown(panel->gameObject())) return;
  if (panel->puzzleGameTutorial && Shown(panel->puzzleGameTutorial->gameObject())) {
    note_ = "pages the help";
    Tap(ScreenCentre(engine::RectTransform::Ensure(panel->puzzleGameTutorial->gameObject())), 3);
    return;
  }
  MinigameBoard* board = panel->ShownBoard();
  if (!board) return;
  // Moves, flashes and sorter findings refer to the old board's positions and tile indices, so
  // none may carry over to a new one.
  if (board != board_) {
    Forget();
    known_ = {};
    ruledOut_ = {};
    board_ = board;
  }
  // In skip mode the board is never played, even while the skip button cannot be pressed. The 45
  // frames after the lift keep the button from being tapped again at once.
  if (skip_) {
    if (panel->btnSkip && panel->btnSkip->IsInteractable()) {
      note_ = "skips through the ad";
      Tap(ScreenCentre(engine::RectTransform::Ensure(panel->btnSkip->gameObject())), 45);
    }
    return;
  }
  switch (board->kind()) {
    case MINIGAME_TYPE::SIMON:
      PlaySimon(panel);
      break;
    case MINIGAME_TYPE::PIPE:
      PlayPipe(panel);
      break;
    case MINIGAME_TYPE::WIRE:
      PlayWire(panel);
      break;
    case MINIGAME_TYPE::SORTER:
      PlaySorter(panel);
      break;
  }
}

// Works in two phases told apart by the pads' buttons. While some pad cannot be pressed, the
// flashes are recorded; on the first call where all can be, the recorded order is queued as taps,
// once.
void BoardBot::PlaySimon(pfb_PanelPuzzllerGames* panel) {
  SimonController* s = panel->SimonController;
  bool pressable = true;
  for (SimonItem* pad : s->ListChildren) pressable = pressable && pad && pad->btnSimon->IsInteractable();
  if (!pressable) {
    // Watching: a pad that dims is a flash of the sequence.
    if (!simonWatching_) {
      seen_.clear();
      simonWatching_ = true;
    }
    for (size_t i = 0; i < s->ListChildren.size(); ++i) {
      const float a = s->ListChildren[i]->img->color().a;
      // Only the crossing from 0.6 or more to below it counts. A pad going 1.0, 0.5, 0.5 is one
      // flash, and it must rise to 0.6 again before it can count as a second one.
      if (lastAlpha_[i] >= 0.6f && a < 0.6f) seen_.push_back(static_cast<int>(i));
      lastAlpha_[i] = a;
    }
    return;
  }
  if (!simonWatching_) return;  // already answered; the board is judging
  simonWatching_ = false;
  note_ = "repeats " + std::to_string(seen_.size()) + " flashes";
  // Each pad takes four frames, one down and three from the lift, so five flashes take twenty.
  // Feed holds this method back until they are done, so pads dimming under the bot's own taps are
  // not recorded as flashes.
  for (int pad : seen_) {
    Tap(ScreenCentre(engine::RectTransform::Ensure(s->ListChildren[static_cast<size_t>(pad)]->gameObject())),
        3);
  }
}

// Rebuilds the grid from screen positions, reads which sides each tile opens to, searches for
// turns that lead the water through, and queues the presses. Nothing is remembered between calls,
// so each plan starts from what the board shows then.
void BoardBot::PlayPipe(pfb_PanelPuzzllerGames* panel) {
  PipePuzzlerController* layout = panel->PipePuzzle->Shown();
  if (!layout) return;
  // The grid from its empty sockets: their spacing and the top-left one.
  float cell = 0.0f;
  // Starting far right and far down lets the first socket replace both values. Screen y grows
  // upward, so the smallest x and the largest y give the top-left corner.
  glm::vec2 origin(1e9f, -1e9f);
  int cols = 0;
  std::vector<glm::vec2> cells;
  for (engine::Transform* child : layout->transform()->children()) {
    if (child->gameObject()->name() != "Cell") continue;
    const auto* rt = engine::RectTransform::Ensure(child->gameObject());
    const glm::vec2 c = ScreenCentre(rt);
    cells.push_back(c);
    origin.x = std::min(origin.x, c.x);
    origin.y = std::max(origin.y, c.y);
  }
  for (const glm::vec2& c : cells) {
    const float dx = c.x - origin.x;
    // The smallest gap from the left edge is the column spacing: sockets at x 100, 180 and 260
    // give 80. Gaps up to 1 are taken as the same column, so rounding noise cannot become the
    // spacing.
    if (dx > 1.0f && (cell == 0.0f || dx < cell)) cell = dx;
  }
  if (cell <= 0.0f) return;
  for (const glm::vec2& c : cells)
    cols = std::max(cols, static_cast<int>(std::lround((c.x - origin.x) / cell)) + 1);
  // Rows count downward from the top while screen y grows upward, hence the swapped subtraction.
  // Rows use the column spacing too, so the sockets must be spaced evenly both ways.
  auto gridOf = [&](glm::vec2 p) {
    return glm::ivec2(static_cast<int>(std::lround((p.x - origin.x) / cell)),
                      static_cast<int>(std::lround((origin.y - p.y) / cell)));
  };
  int inletRow = -1, outletRow = -1;
  for (engine::Transform* child : layout->transform()->children()) {
    const std::string& n = child->gameObject()->name();
    if (n == "InletPipe")
      inletRow = gridOf(ScreenCentre(engine::RectTransform::Ensure(child->gameObject()))).y;
    if (n == "OutletPipe")
      outletRow = gridOf(ScreenCentre(engine::RectTransform::Ensure(child->gameObject()))).y;
  }
  // Each tile's place and the sides its arms reach now, as drawn.
  struct Tile {
    glm::ivec2 at;
    uint8_t sides = 0;
    glm::vec2 centre;
    int presses = 0;
  };
  std::vector<Tile> tiles;
  for (PipeItem* item : layout->ListPipeItem) {
    // Arms caught in mid-turn could be read as the wrong sides, so the whole reading is dropped
    // and tried again shortly after.
    if (item->isTurning()) {
      Wait(2);
      return;
    }
    Tile t;
    t.centre = ScreenCentre(engine::RectTransform::Ensure(item->gameObject()));
    t.at = gridOf(t.centre);
    for (engine::UIImage* arm : item->arms) {
      // The longer axis of the arm's offset from the tile centre decides its side: (30, -2) is
      // east, (1, -28) is south.
      const glm::vec2 d = ScreenCentre(arm->rectTransform()) - t.centre;
      if (std::fabs(d.x) > std::fabs(d.y))
        t.sides |= d.x > 0 ? PipeSide::kEast : PipeSide::kWest;
      else
        t.sides |= d.y > 0 ? PipeSide::kNorth : PipeSide::kSouth;
    }
    tiles.push_back(t);
  }
  auto at = [&](glm::ivec2 p) {
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (tiles[i].at == p) return static_cast<int>(i);
    }
    return -1;
  };
  // Water from the inlet through every tile to the outlet: a search over each tile's turns.
  std::vector<bool> used(tiles.size(), false);
  // Depth-first search: p is the cell, from the side the water enters by, and count the tiles
  // already passed. used marks the current path, so the water cannot cross itself.
  std::function<bool(glm::ivec2, uint8_t, size_t)> flow = [&](glm::ivec2 p, uint8_t from,
                                                              size_t count) -> bool {
    const int i = at(p);
    if (i < 0 || used[static_cast<size_t>(i)]) return false;
    used[static_cast<size_t>(i)] = true;
    uint8_t s = tiles[static_cast<size_t>(i)].sides;
    // k is the number of presses, fewest first. A north and south straight entered from the west
    // fails at k = 0, then fits at k = 1 with its way out to the east.
    for (int k = 0; k < 4; ++k, s = Clockwise(s)) {
      if (!(s & from)) continue;
      const uint8_t out = static_cast<uint8_t>(s & ~from);
      tiles[static_cast<size_t>(i)].presses = k;
      // The way out must be east from the last column in the outlet's row, with every tile on the
      // path. That also means each presses value belongs to the found solution, with none left
      // from an abandoned try.
      if (out == PipeSide::kEast && p.x == cols - 1 && p.y == outletRow && count + 1 == tiles.size())
        return true;
      glm::ivec2 n = p;
      if (out == PipeSide::kEast)
        ++n.x;
      else if (out == PipeSide::kWest)
        --n.x;
      else if (out == PipeSide::kNorth)
        --n.y;
      else if (out == PipeSide::kSouth)
        ++n.y;
      else
        continue;
      if (flow(n, Opposite(out), count + 1)) return true;
    }
    // Released on failure so that another route may still pass through this tile.
    used[static_cast<size_t>(i)] = false;
    return false;
  };
  if (inletRow < 0 || !flow(glm::ivec2(0, inletRow), PipeSide::kWest, 0)) {
    note_ = "finds no way for the water";
    Wait(30);
    return;
  }
  note_ = "turns the pipes";
  // A tile needing two turns is pressed in rounds one and two, with kTurnFrames between them so
  // the first turn can land. Three rounds are enough, as the search never asks for more than three
  // presses.
  for (int round = 1; round <= 3; ++round) {
    bool any = false;
    for (const Tile& t : tiles) {
      if (t.presses >= round) {
        Tap(t.centre, 1);
        any = true;
      }
    }
    if (any) Wait(kTurnFrames);
  }
}

void BoardBot::PlayWire(pfb_PanelPuzzllerGames* panel) {
  WireController* w = panel->WireController;
  const glm::vec2 middle = ScreenCentre(engine::RectTransform::Ensure(w->gameObject()));
  // A wire whose tip lies across the middle of the board is connected.
  auto connected = [&](rope* r) {
    const float x = ScreenCentre(r->imgHead->rectTransform()).x;
    return r->isLeft ? x > middle.x : x < middle.x;
  };
  // Queues one pair per call, so the next is chosen from where the tips lie after the drop. A pair
  // that did not connect is found again, and a mark used twice goes to the next free wire on the
  // right.
  for (rope* l : w->LeftZone) {
    if (!Shown(l->gameObject()) || connected(l)) continue;
    const std::string& mark = l->headSymbol->text();
    for (rope* r : w->RightZone) {
      if (!Shown(r->gameObject()) || connected(r) || r->headSymbol->text() != mark) continue;
      note_ = "joins the " + mark + " wires";
      DragFromTo(ScreenCentre(l->imgHead->rectTransform()), ScreenCentre(r->imgHead->rectTransform()));
      Wait(3);
      return;
    }
  }
}

// The number to press is one more than the count of pressed tiles. Plain labels are followed
// directly, X and Y tiles are guessed, and the outcome of each guess is read on a later call.
void BoardBot::PlaySorter(pfb_PanelPuzzllerGames* panel) {
  SorterController* s = panel->SorterController;
  auto red = [](const Sorter_Item* t) {
    const glm::vec4 c = t->img->color();
    return c.r > 0.9f && c.g < 0.2f && c.b < 0.2f;
  };
  auto pressed = [](const Sorter_Item* t) {
    const glm::vec4 c = t->img->color();
    return glm::length(glm::vec3(c) - glm::vec3(t->DisableColor)) < 0.05f;
  };
  bool anyRed = false, allReady = true;
  int done = 0;
  for (Sorter_Item* t : s->ListItem) {
    anyRed = anyRed || red(t);
    done += pressed(t) ? 1 : 0;
    allReady = allReady && (pressed(t) || t->button->IsInteractable());
  }
  // Read before the early return below, because the red may be gone by the time the board takes
  // presses again.
  if (pressedTile_ >= 0) {
    // The last press: a red flash means the guess was wrong; a grey tile that it was right.
    if (anyRed)
      ruledOut_[static_cast<size_t>(pressedTile_)][static_cast<size_t>(pressedFor_)] = true;
    else if (pressed(s->ListItem[static_cast<size_t>(pressedTile_)]))
      known_[static_cast<size_t>(pressedTile_)] = pressedFor_;
    pressedTile_ = -1;
  }
  if (anyRed || !allReady) return;
  const int n = done + 1;
  int choice = -1;
  for (size_t i = 0; i < s->ListItem.size() && choice < 0; ++i) {
    const std::string& label = s->ListItem[i]->text->text();
    if (pressed(s->ListItem[i])) continue;
    // Pressed tiles are skipped above, so a number in known_ helps only when its tile has become
    // unpressed again.
    if (label == std::to_string(n) || known_[i] == n) choice = static_cast<int>(i);
  }
  // Takes the first X or Y tile with no known number that has not failed for n. A tile that failed
  // for 4 is passed over for 4 but may be tried for 5. With nine tiles pressed n is 10, beyond a
  // ruledOut_ row, but the pressed test skips each tile before that index is used.
  for (size_t i = 0; i < s->ListItem.size() && choice < 0; ++i) {
    const std::string& label = s->ListItem[i]->text->text();
    if (pressed(s->ListItem[i]) || (label != "X" && label != "Y") || known_[i] != 0 ||
        ruledOut_[i][static_cast<size_t>(n)])
      continue;
    choice = static_cast<int>(i);
  }
  if (choice < 0) return;
  note_ = "presses " + std::to_string(n);
  pressedTile_ = choice;
  pressedFor_ = n;
  Tap(ScreenCentre(engine::RectTransform::Ensure(s->ListItem[static_cast<size_t>(choice)]->gameObject())), 3);
}

}  // namespace game
