// The pipe board: layouts, tile turns, the water path and the win check.
#include "src/minigames/PipePuzzle.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "src/services/AnalyticsLogger.h"
#include "src/tutorial/TutorialController.h"

namespace {
const glm::vec4 kDry{0.55f, 0.58f, 0.62f, 1.0f};
const glm::vec4 kWater{0.25f, 0.7f, 1.0f, 1.0f};
}  // namespace

void PipeItem::Start() {
  if (subscribed_ || !btnRotate) return;
  btnRotate->onClick.AddListener([this] { Rotate(); });
  subscribed_ = true;
}

// Keeps angle_ in step with the transform. Change the rotation through here, since the state and
// the water path are worked out from angle_.
void PipeItem::Apply(float degrees) {
  angle_ = degrees;
  transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
}

void PipeItem::Reset() {
  // The running turn must stop first, or its next steps would overwrite the starting angle.
  engine().tweens().Kill(turn_);
  turn_ = {};
  turning_ = false;
  // A turn cut short does not reach the completion step that makes the tile pressable again.
  if (btnRotate) btnRotate->SetInteractable(true);
  Apply(InitEuler);
  UpdateState();
}

// isRight is a stored result, so this must follow any change of angle; during a turn it still
// describes the old position.
void PipeItem::UpdateState() {
  CURRENT_STATE = PipeRules::StateFromAngle(PIPE_TYPE, angle_, CURRENT_STATE);
  isRight = CURRENT_STATE == WIN_STATE;
}

void PipeItem::Rotate() {
  if (turning_) return;
  turning_ = true;
  // A press during the turn would be lost mid-way: the tile takes none until it lands.
  if (btnRotate) btnRotate->SetInteractable(false);
  if (SoundManager* s = SoundManager::Instance()) s->PlayAudioClip(SoundManager::ROTATE_PIPE);
  const float from = angle_;
  float to = from - 90.0f;
  turn_ = engine()
              .tweens()
              .Float([this] { return angle_; }, [this](float v) { Apply(v); }, to, kTurnSeconds, this)
              .OnComplete([this, to] {
                turn_ = {};
                // Cleared before ShowWater runs, because the water stops at a tile that is still
                // turning.
                turning_ = false;
                // Land exactly on the quarter, kept in [0, 360).
                float a = std::round(std::fmod(to, 360.0f) / 90.0f) * 90.0f;
                // From 0 the target is -90, which becomes 270; from 270 it is 180 and stays so.
                if (a < 0) a += 360.0f;
                if (a >= 360.0f) a = 0.0f;
                Apply(a);
                if (btnRotate) btnRotate->SetInteractable(true);
                UpdateState();
                if (Parent) {
                  // The water is drawn before the check, since a win goes straight on to complete
                  // the puzzle.
                  Parent->ShowWater();
                  Parent->IsWin();
                }
              });
}

void PipePuzzlerController::OnEnable() {
  for (PipeItem* item : ListPipeItem) {
    if (item) item->Reset();
  }
  ShowWater();
}

// Compares stored tile states and does not follow the water. A null tile counts as wrong. On a win
// it climbs the parents to the nearest PipePuzzle and reports there once.
bool PipePuzzlerController::IsWin() {
  for (PipeItem* item : ListPipeItem) {
    if (!item || !item->isRight) return false;
  }
  for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
    if (auto* board = t->gameObject()->GetComponent<PipePuzzle>()) {
      board->Solved();
      break;
    }
  }
  return true;
}

void PipePuzzlerController::ShowWater() {
  if (!def) return;
  // Follow the water from the inlet through every tile whose arms meet the one before.
  const size_t n = ListPipeItem.size();
  wet_.assign(n, 0);
  int col = 0, row = def->inletRow;
  uint8_t from = PipeSide::kWest;
  // Each tile can be wetted once, so n steps are enough, and the wet_ test below ends a loop.
  for (size_t steps = 0; steps < n; ++steps) {
    int at = -1;
    for (size_t i = 0; i < n; ++i) {
      if (def->tiles[i].col == col && def->tiles[i].row == row) at = static_cast<int>(i);
    }
    // The water has run off the grid or into a cell without a tile.
    if (at < 0) break;
    PipeItem* item = ListPipeItem[static_cast<size_t>(at)];
    if (item->isTurning()) break;
    const uint8_t sides = PipeRules::SidesAt(item->shape, item->angle());
    if (!(sides & from) || wet_[static_cast<size_t>(at)]) break;
    wet_[static_cast<size_t>(at)] = 1;
    // What remains is the way out. A west to east tile entered from the west leaves by the east,
    // so the next tile is one column on and entered from its west. Row 0 is at the top, so north
    // lowers the row. No side left, or more than one, ends the path with this tile wet.
    const uint8_t out = static_cast<uint8_t>(sides & ~from);
    if (out == PipeSide::kEast)
      ++col, from = PipeSide::kWest;
    else if (out == PipeSide::kWest)
      --col, from = PipeSide::kEast;
    else if (out == PipeSide::kNorth)
      --row, from = PipeSide::kSouth;
    else if (out == PipeSide::kSouth)
      ++row, from = PipeSide::kNorth;
    else
      break;
  }
  // Repaints all tiles, so those cut off by a turn go dry again.
  for (size_t i = 0; i < n; ++i) {
    for (engine::UIImage* arm : ListPipeItem[i]->arms) arm->SetColor(wet_[i] ? kWater : kDry);
  }
}

void PipePuzzle::SetLv(DifficultLevel level) {
  // A puzzle in progress is kept: opening the board again leaves its tiles as they were.
  if (D_Level != DifficultLevel::DEFAULT) return;
  D_Level = level;
  SetupByLevel();
}

void PipePuzzle::SetupByLevel() {
  Log(AnalyticsLogger::play_minigame_pipe);
  // Hiding all maps first means the chosen one is enabled anew, and its OnEnable resets the tiles
  // even if it was the last one shown.
  for (PipePuzzlerController* map : Maps) {
    if (map) map->gameObject()->SetActive(false);
  }
  int index = -1;
  switch (D_Level) {
    case DifficultLevel::EASY:
      index = 0;
      break;
    case DifficultLevel::MEDIUM:
      index = 1;
      break;
    case DifficultLevel::HARD:
      index = 2;
      break;
    case DifficultLevel::TUTORIAL:
      index = 3;
      break;
    default:
      break;
  }
  if (index >= 0 && Maps[static_cast<size_t>(index)])
    Maps[static_cast<size_t>(index)]->gameObject()->SetActive(true);
  if (D_Level == DifficultLevel::TUTORIAL) {
    if (TutorialController* tutorial = TutorialController::Instance()) tutorial->Play(9);
  }
}

PipePuzzlerController* PipePuzzle::Shown() const {
  for (PipePuzzlerController* map : Maps) {
    if (map && map->gameObject()->activeSelf()) return map;
  }
  return nullptr;
}

void PipePuzzle::Solved() {
  // Cleared before Complete, so a SetLv made from there can already deal a new puzzle.
  D_Level = DifficultLevel::DEFAULT;
  Play(SoundManager::WIN_MINIGAME);
  Complete();
  Log(AnalyticsLogger::win_minigame_pipe);
}
