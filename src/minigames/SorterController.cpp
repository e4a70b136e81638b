// The sorter board: shuffled numbers, hidden marks, presses in order and the red failure flash.
#include "src/minigames/SorterController.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"
#include "src/core/Utils.h"

namespace {
// Runs a press-in-order board: SetupByLevel gives each tile its dealt number, hides some behind
// letters and fades the tiles in. A click goes from the tile to Pressed, where rules.Press decides
// between waiting, solved and failed. A failure runs one Alert coroutine per tile, which ends in
// the tile's Reset. The controller's fades carry it as target, so a single KillTarget stops them.
const glm::vec4 kAlertRed{1.0f, 0.0f, 0.0f, 1.0f};
}

void Sorter_Item::Start() {
  if (subscribed_ || !button) return;
  button->onClick.AddListener([this] { onClickButton(); });
  subscribed_ = true;
}

void Sorter_Item::SetPressable(bool pressable) {
  if (button) button->SetInteractable(pressable);
}

void Sorter_Item::Reset() {
  if (img) {
    Utils::ChangeAlpha(img, 1.0f);
    glm::vec4 c = ActiveColor;
    img->SetColor(c);
  }
  if (text) Utils::ChangeAlpha(text, 1.0f);
  SetPressable(true);
}

void Sorter_Item::onClickButton() {
  SorterController::PlaySound(Id);
  // The pressed colour goes on before the judgement, so the red of a failure can replace it
  // instead of being painted over.
  if (img) img->SetColor(DisableColor);
  if (controller) controller->Pressed(this);
  SetPressable(false);
}

void SorterController::PlaySound(int id) {
  // Ids map onto consecutive sounds, 1 to SORTER_01 and 9 to SORTER_01 + 8; other ids stay silent.
  if (id < 1 || id > 9) return;
  Play(static_cast<SoundManager::SoundType>(SoundManager::SORTER_01 + (id - 1)));
}

void SorterController::SetLv(DifficultLevel level) {
  // A board in play keeps its numbers and only starts the presses over.
  if (D_Level != DifficultLevel::DEFAULT) {
    ResetGame();
    return;
  }
  D_Level = level;
  SetupByLevel();
}

void SorterController::SetupByLevel() {
  rules.Deal(D_Level);
  for (size_t i = 0; i < ListItem.size(); ++i) {
    Sorter_Item* item = ListItem[i];
    if (!item) continue;
    item->Id = rules.ids[i];
    if (item->text) {
      const int pos = static_cast<int>(i);
      // Only the label is masked. With ids[4] = 7 and hiddenX = 4, the fifth tile reads X but is
      // still judged and sounded as 7.
      item->text->SetText(pos == rules.hiddenX ? "X" : pos == rules.hiddenY ? "Y" : std::to_string(item->Id));
    }
    // Has to precede the lines below: Reset makes the tile opaque and pressable, which the fade-in
    // then undoes.
    item->Reset();
    // Each tile fades in and takes presses once it is fully shown.
    if (item->img) item->img->SetColor(glm::vec4(glm::vec3(item->ActiveColor), 0.0f));
    if (item->text) Utils::ChangeAlpha(item->text, 0.0f);
    item->SetPressable(false);
    engine::TweenManager& tw = engine().tweens();
    if (item->text)
      engine::TweenAlpha(tw, item->text, 1.0f, kFadeIn).SetDelay(kFadeDelay).SetUpdate(true).SetTarget(this);
    // The tile unlocks when this fade ends, 0.5 + 1.4 = 1.9 s after the deal. If the fade is
    // killed earlier, the callback is lost and a Reset has to unlock the tile.
    if (item->img) {
      engine::TweenAlpha(tw, item->img, 1.0f, kFadeIn)
          .SetDelay(kFadeDelay)
          .SetUpdate(true)
          .SetTarget(this)
          .OnComplete([item] { item->SetPressable(true); });
    }
  }
}

void SorterController::Pressed(Sorter_Item* item) {
  bool reveal = false;
  switch (rules.Press(item->Id, reveal)) {
    case BoardJudge::Solved:
      Complete();
      Play(SoundManager::WIN_MINIGAME);
      ShowInterstitial();
      D_Level = DifficultLevel::DEFAULT;
      return;
    case BoardJudge::Failed:
      Failed();
      return;
    case BoardJudge::Pending:
      // A correctly pressed X or Y now shows its real number.
      if (reveal && item->text) item->text->SetText(std::to_string(item->Id));
      return;
  }
}

void SorterController::Failed() {
  VibrateAndAlert();
  Play(SoundManager::LOSE_MINIGAME);
  for (Sorter_Item* item : ListItem) {
    if (item) StartCoroutine(Alert(item, 1));
  }
}

// One round shows red, fades out until 0.5 s and returns to the tile colour by 1.0 s, when the
// wait ends and Reset unlocks the tile. Red is set once, before the loop, so a further round would
// start from the tile colour.
engine::Routine SorterController::Alert(Sorter_Item* item, int repeat) {
  if (item->img) item->img->SetColor(kAlertRed);
  item->SetPressable(false);
  for (int i = 0; i < repeat; ++i) {
    if (item->img) {
      engine::UIImage* img = item->img;
      const glm::vec4 back = item->ActiveColor;
      engine::TweenAlpha(engine().tweens(), img, 0.0f, kAlertFade)
          .SetTarget(this)
          .OnComplete([this, img, back] {
            engine::TweenColor(engine().tweens(), img, back, kAlertFade).SetTarget(this);
          });
    }
    co_await engine::Wait(kAlertWait);
  }
  item->Reset();
}

void SorterController::ResetGame() {
  // Fades and alerts stop before the tiles are reset, or they would recolour or lock them
  // afterwards. Labels are untouched, so a revealed number stays revealed.
  engine().tweens().KillTarget(this);
  StopAllCoroutines();
  rules.TempList.clear();
  for (Sorter_Item* item : ListItem) {
    if (item) item->Reset();
  }
}

// A tile that is disabled restores its own look through Sorter_Item::OnDisable.
void SorterController::OnDisable() { engine().tweens().KillTarget(this); }
