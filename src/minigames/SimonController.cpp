// The Simon board: deals, shows and judges sequences of pad presses.
#include "src/minigames/SimonController.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"
#include "src/core/Utils.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/services/AnalyticsLogger.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"

// Runs a memory game: the level is dealt into rules, a delayed call starts a coroutine that
// flashes VictoryWay pad by pad, and then the player repeats it. A press travels from the pad's
// button through AddCheckWay to rules.Press, whose verdict waits for more, completes the board or
// schedules a replay. Init locks the pads and Visualize unlocks them after the last flash.
// CurrentTween holds the showing that is still waiting, and a D_Level other than DEFAULT marks a
// board that is already dealt.
void SimonItem::Start() {
  // A second listener would turn one tap into two judged presses. With no button the flag stays
  // false, so a later Start can still subscribe.
  if (subscribed_ || !btnSimon) return;
  btnSimon->onClick.AddListener([this] { onClickBtnSimon(); });
  subscribed_ = true;
}

void SimonItem::onClickBtnSimon() {
  if (controller) controller->AddCheckWay(data.id);
  // The note is drawn afresh each press: it does not tell the pads apart.
  static constexpr SoundManager::SoundType kNotes[4] = {SoundManager::SIMON_04, SoundManager::SIMON_01,
                                                        SoundManager::SIMON_02, SoundManager::SIMON_03};
  if (SoundManager* s = SoundManager::Instance()) s->PlayAudioClip(kNotes[Utils::rng().Range(0, 4)]);
}

void SimonController::SetLv(DifficultLevel level) {
  // A board in play keeps its sequence and shows it again from the start; the level passed in is
  // then ignored.
  if (D_Level != DifficultLevel::DEFAULT) {
    ResetGame();
    return;
  }
  D_Level = level;
  if (level == DifficultLevel::TUTORIAL)
    SetTutorial();
  else
    SetupByLevel();
}

void SimonController::SetupByLevel() {
  rules.Deal(D_Level);
  Init();
  ScheduleVisualize(kShowDelay);
}

void SimonController::SetTutorial() {
  rules.DealTutorial();
  if (TutorialController* tutorial = TutorialController::Instance()) tutorial->Play(7);
  // Drops a showing that is still waiting, so it cannot start during the tutorial's own delay.
  engine().tweens().Kill(CurrentTween);
  CurrentTween = {};
  Status("WATCH");
  engine().tweens().Kill(tutorialTween_);
  // The first flash comes about 2.3 s after this: kTutorialDelay (1.3) runs out, then
  // ScheduleVisualize waits kShowDelay (1.0).
  tutorialTween_ = engine()
                       .tweens()
                       .DelayedCall(
                           kTutorialDelay,
                           [this] {
                             tutorialTween_ = {};
                             Init();
                             ScheduleVisualize(kShowDelay);
                           },
                           true)
                       .SetTarget(this);
}

void SimonController::Init() {
  for (size_t i = 0; i < ListChildren.size(); ++i) {
    SimonItem* item = ListChildren[i];
    if (!item) continue;
    // Pads and values pair up by index; both arrays have kPads entries, so i fits either. A null
    // pad is skipped and its value goes unused.
    item->data = ListSimonItem[i];
    if (item->img) item->img->SetColor(item->data.color);
  }
  SetPressable(false);
}

void SimonController::ScheduleVisualize(float delay) {
  // At most one showing waits at a time. A Visualize that is already running is not stopped here,
  // which is why ResetGame calls StopAllCoroutines first.
  engine().tweens().Kill(CurrentTween);
  Status("WATCH");
  CurrentTween = engine()
                     .tweens()
                     .DelayedCall(
                         delay,
                         [this] {
                           CurrentTween = {};
                           StartCoroutine(Visualize());
                         },
                         true)
                     .SetTarget(this);
}

// Each step flashes one pad and waits timeBetween. At the default 0.85 s a flash takes 0.5 s,
// leaving 0.35 s at rest, so the same pad twice in a row reads as two flashes. Three steps start
// at 0, 0.85 and 1.7 s, and the pads open at about 2.55 s.
engine::Routine SimonController::Visualize() {
  showing_ = true;
  for (size_t i = 0; i < rules.VictoryWay.size(); ++i) {
    const int id = rules.VictoryWay[i];
    for (SimonItem* item : ListChildren) {
      if (item && item->data.id == id) {
        Flash(item);
        break;
      }
    }
    co_await engine::Wait(timeBetween);
  }
  showing_ = false;
  SetPressable(true);
  Status("YOUR TURN: REPEAT IT");
}

void SimonController::Flash(SimonItem* item) {
  if (!item->img) return;
  Utils::ChangeAlpha(item->img, 1.0f);
  engine::UIImage* img = item->img;
  // Both halves carry this as target, so KillTarget stops whichever is running. That can leave the
  // pad half faded, and ResetGame therefore sets the alpha back itself.
  engine::TweenAlpha(engine().tweens(), img, 0.0f, kFlashHalf).SetTarget(this).OnComplete([this, img] {
    engine::TweenAlpha(engine().tweens(), img, 1.0f, kFlashHalf).SetTarget(this);
  });
}

void SimonController::SetPressable(bool pressable) {
  for (SimonItem* item : ListChildren) {
    if (item && item->btnSimon) item->btnSimon->SetInteractable(pressable);
  }
}

void SimonController::AddCheckWay(int id) {
  switch (rules.Press(id)) {
    case BoardJudge::Pending:
      return;
    case BoardJudge::Solved:
      // Frees the board: the next SetLv deals a new sequence instead of replaying the solved one.
      D_Level = DifficultLevel::DEFAULT;
      Play(SoundManager::WIN_MINIGAME);
      Complete();
      ShowInterstitial();
      Log(AnalyticsLogger::win_minigame_simon);
      return;
    case BoardJudge::Failed:
      Failed();
      return;
  }
}

void SimonController::Failed() {
  // D_Level and VictoryWay stay, so the same sequence is asked again. If closing the panel below
  // disables this board, OnDisable drops the replay scheduled here and the next SetLv schedules
  // another.
  ResetAllSimonItem();
  VibrateAndAlert();
  Play(SoundManager::LOSE_MINIGAME);
  Log(AnalyticsLogger::lose_minigame_simon);
  ShowInterstitial();
  if (panel) panel->ActiveNormalPopup(false);
  if (UIManager* ui = UIManager::Instance(); ui && ui->pfb_GamePlay) ui->pfb_GamePlay->DoRedAlert();
}

void SimonController::ResetAllSimonItem() {
  rules.CheckWay.clear();
  SetPressable(false);
  for (SimonItem* item : ListChildren) {
    if (!item || !item->img) continue;
    Utils::ChangeAlpha(item->img, 0.0f);
    // The pads are back at 1.0 + 1.4 = 2.4 s, and the replay starts at 2.8 s, so the first flash
    // begins on fully visible pads.
    engine::TweenAlpha(engine().tweens(), item->img, 1.0f, kFailFadeIn).SetDelay(kFailDark).SetTarget(this);
  }
  ScheduleVisualize(kFailReplayDelay);
}

void SimonController::ResetGame() {
  rules.CheckWay.clear();
  // Tweens and coroutines go before the pads are restored: a live fade would overwrite the alpha,
  // and an interrupted Visualize could go on to unlock the pads. The new showing is scheduled last
  // because this call would kill it too.
  engine().tweens().KillTarget(this);
  CurrentTween = {};
  StopAllCoroutines();
  showing_ = false;
  for (SimonItem* item : ListChildren) {
    if (item && item->img) Utils::ChangeAlpha(item->img, 1.0f);
  }
  SetPressable(false);
  ScheduleVisualize(kShowDelay);
}

void SimonController::OnDisable() {
  engine().tweens().Kill(CurrentTween);
  CurrentTween = {};
  engine().tweens().KillTarget(this);
  tutorialTween_ = {};
  showing_ = false;
}

void SimonController::Status(const char* text) {
  if (status) status->SetText(text);
}
