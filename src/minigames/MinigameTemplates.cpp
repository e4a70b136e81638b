// The minigame panel's look: a card with the board in the middle, close and help at the top, skip
// at the bottom; Simon's pads, the pipe layouts, the wire columns, the sorter tiles; help pages.
#include "src/minigames/MinigameTemplates.h"

#include <algorithm>
#include <string>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/core/UiKit.h"
#include "src/minigames/PipePuzzle.h"
#include "src/minigames/PuzzleGameTutorial.h"
#include "src/minigames/SimonController.h"
#include "src/minigames/SorterController.h"
#include "src/minigames/WireController.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"

namespace MinigameTemplates {
namespace {

using engine::TextAnchor;
using uikit::At;
using uikit::Fill;
using uikit::Place;
namespace col = uikit::color;

engine::Transform* T(engine::GameObject* go) { return go->transform(); }

// Card and board sizes in canvas units: the card fits a portrait phone's 1080 units across.
constexpr glm::vec2 kCard{1040.0f, 900.0f};
// The boards fill this area, so a position measured from the middle runs from -480 to 480 across
// and from -300 to 300 up and down.
constexpr glm::vec2 kBoard{960.0f, 600.0f};

// Four pads, five wire colours: each with a symbol, so colour is never the only cue.
const glm::vec4 kPadColors[4] = {{0.92f, 0.26f, 0.24f, 1.0f},
                                 {0.24f, 0.52f, 0.96f, 1.0f},
                                 {0.26f, 0.8f, 0.38f, 1.0f},
                                 {0.98f, 0.8f, 0.2f, 1.0f}};
// Written as UTF-8 bytes, so the glyphs do not depend on how the compiler reads the source. Entry
// i belongs to kPadColors[i]; keep the two arrays in the same order.
const char* const kPadSymbols[4] = {"\xE2\x97\x8F", "\xE2\x96\xB2", "\xE2\x98\x85",
                                    "\xE2\x99\xA5"};  // ● ▲ ★ ♥
// The first four colours repeat kPadColors. BuildWire copies all five together with kWireSymbols,
// so both arrays need the same length and order.
const glm::vec4 kWireColors[5] = {{0.92f, 0.26f, 0.24f, 1.0f},
                                  {0.24f, 0.52f, 0.96f, 1.0f},
                                  {0.26f, 0.8f, 0.38f, 1.0f},
                                  {0.98f, 0.8f, 0.2f, 1.0f},
                                  {0.78f, 0.4f, 0.95f, 1.0f}};
const char* const kWireSymbols[5] = {"\xE2\x97\x8F", "\xE2\x96\xB2", "\xE2\x98\x85", "\xE2\x99\xA5",
                                     "\xE2\x9C\x95"};  // ● ▲ ★ ♥ ✕
const glm::vec4 kTile{0.2f, 0.22f, 0.28f, 1.0f};
// The colour an arm has when built; PipePuzzlerController::ShowWater repaints it with its own
// constants.
const glm::vec4 kPipeDry{0.55f, 0.58f, 0.62f, 1.0f};
// PipePuzzle.cpp holds an equal kWater for the tiles. Change both together, or the IN and OUT
// marks stop matching the water in the pipes.
const glm::vec4 kWater{0.25f, 0.7f, 1.0f, 1.0f};

engine::GameObject* Node(engine::Transform* parent, const std::string& name, const Place& place) {
  return uikit::MakeNode(parent, name, place);
}

// ---- Simon ----

SimonController* BuildSimon(engine::Transform* parent, pfb_PanelPuzzllerGames* panel) {
  engine::GameObject* go = Node(parent, "SimonController", Fill());
  auto* board = go->AddComponent<SimonController>();
  board->panel = panel;
  board->status = uikit::MakeText(T(go), "Status", At({0.5f, 0}, {0, 18}, {700, 60}, {0.5f, 0}), "WATCH",
                                  40.0f, TextAnchor::MiddleCenter, col::kAccent, true);
  // Pad centres lie (240 + 26) / 2 = 133 units either side of the grid's middle.
  constexpr float kPad = 240.0f, kGap = 26.0f;
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kPad + kGap) * 0.5f;
    // Pads 0 and 1 form the top row. The 40-unit lift makes room for the status line: pad 0 is
    // centred at (-133, 173) and pad 3 at (133, -93), so the lowest edge is -213, while the status
    // text ends at -222.
    const float y = (i < 2 ? 1.0f : -1.0f) * (kPad + kGap) * 0.5f + 40.0f;
    // Pad ids count from 1 while array slots count from 0. The entry must be filled before the
    // item below takes its data from it.
    board->ListSimonItem[static_cast<size_t>(i)] = {i + 1, kPadColors[i]};
    engine::Button* b = uikit::MakeButton(T(go), "Simon" + std::to_string(i + 1),
                                          At({0.5f, 0.5f}, {x, y}, {kPad, kPad}), "", kPadColors[i]);
    auto* item = b->gameObject()->AddComponent<SimonItem>();
    item->btnSimon = b;
    item->img = uikit::FaceOf(b);
    item->controller = board;
    item->data = board->ListSimonItem[static_cast<size_t>(i)];
    uikit::MakeText(T(b->gameObject()), "Symbol", Fill(), kPadSymbols[i], 110.0f, TextAnchor::MiddleCenter,
                    glm::vec4(1, 1, 1, 0.9f), true);
    // Slot i holds the pad whose id is i + 1, the same order as ListSimonItem.
    board->ListChildren[static_cast<size_t>(i)] = item;
  }
  go->SetActive(false);
  return board;
}

// ---- Pipes ----

/// One arm of a pipe from the tile's centre to its side; `side` is a PipeSide bit.
engine::UIImage* Arm(engine::Transform* tile, float cell, float thick, uint8_t side) {
  // An arm runs half its thickness past the centre, so two arms at a right angle fill the corner
  // square between them. For a cell of 142 and a thickness of 39 the length is 71 + 19.5 = 90.5.
  const float len = cell * 0.5f + thick * 0.5f;
  Place p;
  // Each arm is anchored and pivoted at the middle of its own side and grows inward. The final
  // else takes any value that is not west, east or north, so callers must pass exactly one bit.
  if (side == PipeSide::kWest)
    p = At({0, 0.5f}, {0, 0}, {len, thick}, {0, 0.5f});
  else if (side == PipeSide::kEast)
    p = At({1, 0.5f}, {0, 0}, {len, thick}, {1, 0.5f});
  else if (side == PipeSide::kNorth)
    p = At({0.5f, 1}, {0, 0}, {thick, len}, {0.5f, 1});
  else
    p = At({0.5f, 0}, {0, 0}, {thick, len}, {0.5f, 0});
  // Built dry. The caller stores the image in the tile's arms, through which ShowWater colours it.
  return uikit::MakeImage(tile, "Arm", p, "", kPipeDry);
}

// Lays out one grid in coordinates that start at its top left corner: columns grow to the right,
// and rows grow downward with negative y. The tiles get their data here, but their starting
// rotation is applied by PipeItem::Reset.
PipePuzzlerController* BuildLayout(engine::Transform* parent, const std::string& name,
                                   const PipeLayoutDef& def) {
  // The cell is the largest square that keeps to three limits: 150 units a side, 520 for all rows
  // and 760 for all columns. A grid of 4 rows and 5 columns gives min(150, 130, 152) = 130, so the
  // layout measures 650 by 520.
  const float cell =
      std::min({150.0f, 520.0f / static_cast<float>(def.rows), 760.0f / static_cast<float>(def.cols)});
  const glm::vec2 size(cell * static_cast<float>(def.cols), cell * static_cast<float>(def.rows));
  engine::GameObject* go = Node(parent, name, At({0.5f, 0.5f}, {0, 20}, size));
  auto* layout = go->AddComponent<PipePuzzlerController>();
  // The layout keeps the address, so the definition must outlive it.
  layout->def = &def;
  // Taken from the full cell, so the arms and the inlet and outlet pipes have the same width: 39
  // for a cell of 150.
  const float thick = cell * 0.26f;
  // Empty sockets first, so the grid reads as a grid.
  for (int r = 0; r < def.rows; ++r) {
    for (int c = 0; c < def.cols; ++c) {
      // With a cell of 130, row 2 and column 1 are centred at (195, -325). The tiles below use the
      // same formula and therefore land on their sockets.
      uikit::MakeImage(
          T(go), "Cell",
          At({0, 1}, {cell * (static_cast<float>(c) + 0.5f), -cell * (static_cast<float>(r) + 0.5f)},
             {cell - 6, cell - 6}, {0.5f, 0.5f}),
          "", glm::vec4(0.1f, 0.11f, 0.14f, 1.0f));
    }
  }
  // Draws a half-cell pipe against the grid's edge with its word beyond it. For a cell of 130 and
  // a width of 650, the IN pipe covers x from -65 to 0 with its text at -105; the OUT pipe covers
  // 650 to 715 with its text at 755.
  auto label = [&](const char* text, int row, bool in) {
    const float y = -cell * (static_cast<float>(row) + 0.5f);
    const float x = in ? -cell * 0.5f - 40.0f : size.x + cell * 0.5f + 40.0f;
    uikit::MakeImage(
        T(go), in ? "InletPipe" : "OutletPipe",
        At({0, 1}, {in ? -cell * 0.25f : size.x + cell * 0.25f, y}, {cell * 0.5f, thick}, {0.5f, 0.5f}), "",
        kWater);
    uikit::MakeText(T(go), in ? "In" : "Out", At({0, 1}, {x, y}, {110, 60}, {0.5f, 0.5f}), text, 34.0f,
                    TextAnchor::MiddleCenter, kWater, true);
  };
  // ShowWater starts in column 0 of this same row, entering from the west, so the mark shows where
  // the water really comes in.
  label("IN", def.inletRow, true);
  // This row places the mark. Neither ShowWater nor IsWin reads it: a win is judged from the
  // tiles' states.
  label("OUT", def.outletRow, false);
  for (size_t i = 0; i < def.tiles.size(); ++i) {
    const PipeTileDef& t = def.tiles[i];
    // Tiles are 8 units smaller than the cell and sockets 6, which leaves a thin edge of the
    // socket around each tile.
    engine::Button* b = uikit::MakeButton(
        T(go), "Pipe" + std::to_string(i),
        At({0, 1}, {cell * (static_cast<float>(t.col) + 0.5f), -cell * (static_cast<float>(t.row) + 0.5f)},
           {cell - 8, cell - 8}, {0.5f, 0.5f}),
        "", kTile);
    auto* item = b->gameObject()->AddComponent<PipeItem>();
    item->PIPE_TYPE = t.type;
    item->WIN_STATE = t.WIN_STATE;
    // Stored but not applied here; Reset turns the tile to this angle when the layout is enabled.
    item->InitEuler = t.InitEuler;
    item->shape = t.shape;
    item->btnRotate = b;
    item->Parent = layout;
    // One arm per bit set in the shape, drawn for rotation 0. A shape of east and north gets two
    // arms, a straight west to east pipe also two. The arm gets cell - 8 because that is the
    // tile's own width.
    for (uint8_t side : {PipeSide::kEast, PipeSide::kNorth, PipeSide::kWest, PipeSide::kSouth}) {
      if (t.shape & side) item->arms.push_back(Arm(T(b->gameObject()), cell - 8, thick, side));
    }
    // ListPipeItem must stay parallel to def.tiles: ShowWater finds a tile's place by its index in
    // one and colours the item at the same index in the other.
    layout->ListPipeItem.push_back(item);
  }
  go->SetActive(false);
  return layout;
}

PipePuzzle* BuildPipe(engine::Transform* parent, pfb_PanelPuzzllerGames* panel) {
  engine::GameObject* go = Node(parent, "PipePuzzle", Fill());
  auto* board = go->AddComponent<PipePuzzle>();
  board->panel = panel;
  const auto& layouts = PipeRules::Layouts();
  const char* names[4] = {"Map01", "Map02", "Map03", "Map04"};
  // The index fixes the difficulty: PipePuzzle::SetupByLevel shows map 0 for EASY, 1 for MEDIUM, 2
  // for HARD and 3 for TUTORIAL. Reordering the layouts changes which level deals which puzzle.
  for (size_t i = 0; i < 4; ++i) board->Maps[i] = BuildLayout(T(go), names[i], layouts[i]);
  go->SetActive(false);
  return board;
}

// ---- Wires ----

rope* BuildRope(engine::Transform* zone, engine::RectTransform* container, WireController* board, bool left,
                int row) {
  // Rows step down by 110 from the top: row 0 is at 220, row 1 at 110 and row 2 at 0.
  const float y = 220.0f - 110.0f * static_cast<float>(row);
  constexpr float kBaseX = -400.0f;  // mirrored for the right column
  engine::UIImage* socket =
      uikit::MakeImage(zone, "Socket" + std::to_string(row), At({0.5f, 0.5f}, {kBaseX - 20.0f, y}, {84, 84}),
                       engine::tex::kCircle, glm::vec4(0.3f, 0.32f, 0.38f, 1.0f));
  // The pivot is the middle of the left end, so changing the width or turning the wire leaves that
  // end fixed at its socket.
  engine::GameObject* go = Node(zone, (left ? "WireL" : "WireR") + std::to_string(row),
                                At({0.5f, 0.5f}, {kBaseX, y}, {120.0f, 28.0f}, {0.0f, 0.5f}));
  engine::UIImage* body = uikit::MakeImage(T(go), "Body", Fill(), "", glm::vec4(1.0f), true);
  // Centred on the wire's right end by its anchor, so the head follows when the width changes.
  engine::UIImage* head = uikit::MakeImage(T(go), "Head", At({1, 0.5f}, {0, 0}, {70, 70}, {0.5f, 0.5f}),
                                           engine::tex::kCircle, glm::vec4(1.0f), true);
  auto* r = go->AddComponent<rope>();
  r->isLeft = left;
  r->img = body;
  r->imgHead = head;
  r->socket = socket;
  r->headSymbol = uikit::MakeText(T(head->gameObject()), "Symbol", Fill(), "", 42.0f,
                                  TextAnchor::MiddleCenter, glm::vec4(0.05f, 0.05f, 0.08f, 1.0f), true);
  // Both columns get the board's own rect rather than their zone's, because the right zone is
  // flipped and its x axis runs the other way.
  r->containerRect = container;
  r->CheckPoint = head->transform();
  r->controller = board;
  // The unit vector along x, which is the direction of the wire as built, with no rotation.
  r->RotCache = glm::vec2(1.0f, 0.0f);
  r->Shown(false);
  return r;
}

WireController* BuildWire(engine::Transform* parent, pfb_PanelPuzzllerGames* panel) {
  engine::GameObject* go = Node(parent, "WireController", Fill());
  auto* board = go->AddComponent<WireController>();
  board->panel = panel;
  for (int i = 0; i < 5; ++i) {
    // ListColor and ListSymbol are filled in step, so one index gives a wire both its colour and
    // its symbol.
    board->ListColor.push_back(kWireColors[i]);
    board->ListSymbol.emplace_back(kWireSymbols[i]);
  }
  engine::RectTransform* container = uikit::RectOf(go);
  engine::GameObject* leftZone = Node(T(go), "LeftZone", Fill());
  // Built with the same coordinates as the left zone. The negative x scale below turns a wire base
  // at -400 into one at 400, so BuildRope needs no separate right-hand positions.
  engine::GameObject* rightZone = Node(T(go), "RightZone", Fill());
  // The right column is the left one mirrored across the board's middle.
  rightZone->transform()->SetLocalScale(glm::vec3(-1.0f, 1.0f, 1.0f));
  for (int i = 0; i < WireRules::kWires; ++i) {
    board->LeftZone[static_cast<size_t>(i)] = BuildRope(T(leftZone), container, board, true, i);
    board->RightZone[static_cast<size_t>(i)] = BuildRope(T(rightZone), container, board, false, i);
  }
  go->SetActive(false);
  return board;
}

// ---- Sorter ----

SorterController* BuildSorter(engine::Transform* parent, pfb_PanelPuzzllerGames* panel) {
  engine::GameObject* go = Node(parent, "SorterController", Fill());
  auto* board = go->AddComponent<SorterController>();
  board->panel = panel;
  constexpr float kSize = 170.0f, kGap = 18.0f;
  // Tiles run left to right, then down, around a middle raised by 10. Tile 0 is centred at (-188,
  // 198), tile 4 at (0, 10) and tile 8 at (188, -178).
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(i % 3 - 1) * (kSize + kGap);
    const float y = static_cast<float>(1 - i / 3) * (kSize + kGap) + 10.0f;
    engine::Button* b = uikit::MakeButton(T(go), "Sorter" + std::to_string(i),
                                          At({0.5f, 0.5f}, {x, y}, {kSize, kSize}), "", glm::vec4(1.0f));
    auto* item = b->gameObject()->AddComponent<Sorter_Item>();
    item->button = b;
    item->img = uikit::FaceOf(b);
    // The starting labels are the solved-looking order 1 to 9, one more than the slot.
    item->text = uikit::MakeText(T(b->gameObject()), "Number", Fill(), std::to_string(i + 1), 84.0f,
                                 TextAnchor::MiddleCenter, col::kDark, true);
    item->controller = board;
    board->ListItem[static_cast<size_t>(i)] = item;
  }
  go->SetActive(false);
  return board;
}

// ---- Help pages ----

engine::GameObject* Page(engine::Transform* parent, const std::string& name, const std::string& heading,
                         const std::string& body) {
  engine::GameObject* page = Node(parent, name, Fill());
  uikit::MakeText(T(page), "Heading", At({0.5f, 1}, {0, -30}, {900, 70}, {0.5f, 1}), heading, 52.0f,
                  TextAnchor::MiddleCenter, col::kAccent, true);
  // The text box starts 110 units from the bottom, just above the page counter that BuildHelp
  // places between 40 and 100.
  engine::Text* text = uikit::MakeText(T(page), "Body", At({0.5f, 0}, {0, 110}, {900, 170}, {0.5f, 0}), body,
                                       36.0f, TextAnchor::MiddleCenter, col::kText);
  // The help sentences are too long for one line of 900 units at this size.
  text->SetWrapping(true);
  // Pages start hidden; PuzzleGameTutorial::ShowPage switches on one at a time.
  page->SetActive(false);
  return page;
}

// Draws a centred row of sample pads. The values in `pads` index kPadColors and must be 0 to 3,
// while `lit` is a position in the row, not a pad number; a negative `lit` leaves all pads bright.
engine::GameObject* PadRow(engine::Transform* parent, const std::vector<int>& pads, int lit, float y) {
  const float step = 130.0f;
  // Centres the row on x = 0: four pads start at -195 and end at 195, three start at -130 and end
  // at 130.
  const float x0 = -0.5f * step * static_cast<float>(pads.size() - 1);
  engine::GameObject* row = Node(parent, "Pads", Fill());
  for (size_t i = 0; i < pads.size(); ++i) {
    const int p = pads[i];
    glm::vec4 c = kPadColors[p];
    // Dims the colour channels and sets alpha back to 1, so a dark pad stays opaque.
    if (lit >= 0 && static_cast<int>(i) != lit) c = glm::vec4(glm::vec3(c) * 0.45f, 1.0f);
    engine::UIImage* img =
        uikit::MakeSliced(T(row), "Pad", At({0.5f, 0.5f}, {x0 + step * static_cast<float>(i), y}, {110, 110}),
                          engine::tex::kButtonRound, c, 30.0f);
    uikit::MakeText(img->transform(), "Symbol", Fill(), kPadSymbols[p], 56.0f, TextAnchor::MiddleCenter,
                    glm::vec4(1, 1, 1, 0.9f), true);
  }
  return row;
}

void BuildHelp(engine::Transform* card, pfb_PanelPuzzllerGames* panel) {
  // The cover is itself the button and carries the help component, so a press anywhere on it turns
  // the page.
  engine::Button* cover =
      uikit::MakeButton(card, "PuzzleGameTutorial", Fill(6.0f), "", glm::vec4(0.07f, 0.08f, 0.11f, 1.0f));
  engine::GameObject* go = cover->gameObject();
  auto* help = go->AddComponent<PuzzleGameTutorial>();
  help->btnTut = cover;
  help->panel = panel;
  help->imgTut = Node(T(go), "imgTut", Fill());
  engine::Transform* at = T(help->imgTut);
  // A sibling of imgTut rather than part of a page, so one label serves all pages and ShowPage
  // rewrites its text.
  help->pageLabel = uikit::MakeText(T(go), "Page", At({0.5f, 0}, {0, 40}, {800, 60}, {0.5f, 0}), "", 34.0f,
                                    TextAnchor::MiddleCenter, col::kMuted, true);

  engine::GameObject* s1 =
      Page(at, "SimonHelp1", "WATCH",
           "The pads light up one after another. Each pad has its own colour and symbol. "
           "Remember the order.");
  // Position 1 is the lit pad, the blue triangle, which is also the first step in the order
  // written below it.
  PadRow(T(s1), {0, 1, 2, 3}, 1, 60.0f);
  uikit::MakeText(T(s1), "Order", At({0.5f, 0.5f}, {0, -80}, {800, 70}),
                  "1st: \xE2\x96\xB2   2nd: \xE2\x97\x8F   3rd: \xE2\x96\xB2", 40.0f,
                  TextAnchor::MiddleCenter, col::kText, true);
  engine::GameObject* s2 =
      Page(at, "SimonHelp2", "REPEAT",
           "When the pads are bright again, press them in the same order. One wrong press "
           "sets off the alarm and the monsters hear it: the same sequence shows next time.");
  // Pads 1, 0, 1 are triangle, circle, triangle, the order given on the first page. Change both
  // together.
  PadRow(T(s2), {1, 0, 1}, -1, 20.0f);
  // The order in the list is the order in which presses show the pages.
  help->SimonSprArr = {s1, s2};

  engine::GameObject* w1 =
      Page(at, "WireHelp1", "CONNECT",
           "Press a wire end and drag it across. Let go on the end with the same colour and "
           "symbol.");
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 3; ++i) {
      // Shifts the right column by one so that no pair faces straight across: its rows show
      // colours 1, 2, 0 against 0, 1, 2 on the left.
      const int k = side == 0 ? i : (i + 1) % 3;
      engine::UIImage* end = uikit::MakeImage(
          T(w1), "End",
          At({0.5f, 0.5f}, {side == 0 ? -300.0f : 300.0f, 130.0f - 90.0f * static_cast<float>(i)}, {70, 70}),
          engine::tex::kCircle, kWireColors[k]);
      uikit::MakeText(end->transform(), "Symbol", Fill(), kWireSymbols[k], 40.0f, TextAnchor::MiddleCenter,
                      glm::vec4(0.05f, 0.05f, 0.08f, 1.0f), true);
    }
  }
  // The first pair drawn joined: left row 0 to right row 2 (same colour).
  engine::GameObject* line = Node(T(w1), "Line", At({0.5f, 0.5f}, {-300, 130}, {632, 16}, {0, 0.5f}));
  uikit::MakeImage(T(line), "Body", Fill(), "", kWireColors[0]);
  // The joined ends are 600 units apart across and 180 down, a slope of about -16.7 degrees. A
  // line of 632 at -16.5 degrees ends near (306, -50), inside the 70-unit circle centred at (300,
  // -50). Moving a row or column means working out both the length and the angle again.
  line->transform()->SetLocalEulerAngles({0, 0, -16.5f});
  engine::GameObject* w2 =
      Page(at, "WireHelp2", "ALL PAIRS",
           "Join every pair to open the lock. A drop on the wrong end undoes every wire and "
           "alerts the monsters, so take your time.");
  help->WireSprArr = {w1, w2};

  engine::GameObject* p1 =
      Page(at, "PipeHelp1", "TURN",
           "Tap a tile to turn it a quarter turn clockwise. Tiles the water reaches turn blue.");
  engine::UIImage* tile = uikit::MakeSliced(T(p1), "Tile", At({0.5f, 0.5f}, {0, 40}, {160, 160}),
                                            engine::tex::kButtonRound, kTile, 30.0f);
  // About half of 160 plus half of 42, the same length rule as in Arm, so the west and north arms
  // meet in a filled corner.
  uikit::MakeImage(tile->transform(), "Arm", At({0, 0.5f}, {0, 0}, {100, 42}, {0, 0.5f}), "", kWater);
  uikit::MakeImage(tile->transform(), "Arm", At({0.5f, 1}, {0, 0}, {42, 100}, {0.5f, 1}), "", kWater);
  uikit::MakeText(T(p1), "Turn", At({0.5f, 0.5f}, {170, 40}, {120, 120}), "\xE2\x86\x92", 90.0f,
                  TextAnchor::MiddleCenter, col::kAccent, true);
  engine::GameObject* p2 =
      Page(at, "PipeHelp2", "FROM IN TO OUT",
           "Make one pipe run from IN on the left to OUT on the right through every tile. "
           "There is no time limit and no wrong move.");
  // The sorter has no pages of its own; PuzzleGameTutorial shows Simon's first page for types it
  // does not know.
  help->PipeSprArr = {p1, p2};
  panel->puzzleGameTutorial = help;
  go->SetActive(false);
}

}  // namespace

void Build(engine::GameObject* root, pfb_PanelPuzzllerGames* panel) {
  engine::Transform* r = T(root);
  uikit::MakeImage(r, "Backdrop", Fill(), "", glm::vec4(0, 0, 0, 0.55f), true);
  engine::UIImage* rim = uikit::MakeSliced(r, "Card", At({0.5f, 0.5f}, {0, 0}, kCard),
                                           engine::tex::kButtonRound, col::kPanelLight, 44.0f, true);
  // Inset by 5 units on each side, which leaves the lighter card behind it showing as a rim. The
  // corner radius is smaller by 4 to follow the outer curve.
  uikit::MakeSliced(rim->transform(), "Inner", Fill(5.0f), engine::tex::kButtonRound, col::kPanel, 40.0f);
  engine::Transform* card = rim->transform();
  panel->title = uikit::MakeText(card, "Title", At({0.5f, 1}, {0, -24}, {600, 70}, {0.5f, 1}), "", 56.0f,
                                 TextAnchor::MiddleCenter, col::kText, true);
  panel->hint = uikit::MakeText(card, "Hint", At({0.5f, 1}, {0, -96}, {860, 60}, {0.5f, 1}), "", 32.0f,
                                TextAnchor::MiddleCenter, col::kMuted);
  // Sitting 10 below the middle, the area starts 160 under the card's top, just clear of the hint
  // that ends at 156, and stops 140 above its bottom, clear of the skip button that ends at 120.
  engine::GameObject* boards = uikit::MakeNode(card, "Boards", At({0.5f, 0.5f}, {0, -10}, kBoard));
  panel->SimonController = BuildSimon(T(boards), panel);
  panel->PipePuzzle = BuildPipe(T(boards), panel);
  panel->WireController = BuildWire(T(boards), panel);
  panel->SorterController = BuildSorter(T(boards), panel);
  panel->btnClose = uikit::MakeButton(card, "btnClose", At({1, 1}, {-22, -22}, {96, 96}, {1, 1}),
                                      "\xE2\x9C\x95", 50.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  panel->btnShowTut = uikit::MakeButton(card, "btnShowTut", At({0, 1}, {22, -22}, {96, 96}, {0, 1}), "?",
                                        56.0f, glm::vec4(0.85f, 0.87f, 0.9f, 1.0f));
  // The three buttons are made and stored here without press handlers.
  panel->btnSkip = uikit::MakeButton(card, "btnSkip", At({0.5f, 0}, {0, 24}, {360, 96}, {0.5f, 0}),
                                     "SKIP  \xE2\x96\xB6 AD", 40.0f, col::kAccent);
  // Comes last, so the help cover is added to the card after the board and the buttons it has to
  // cover.
  BuildHelp(card, panel);
}

}  // namespace MinigameTemplates
