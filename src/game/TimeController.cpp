// The level timer's display and its once-a-second countdown on game time.
#include "src/game/TimeController.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/game/GameManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_Result.h"

void TimeController::OnEnable() {
  LoadTime();
  UpdateTimeUI();
  // Without a level record (the display shown in the waiting scene) there is nothing to count,
  // and a count of 0 would end an attempt that never started.
  const GameManager* gm = GameManager::Existing();
  if (gm && gm->_CurrentData) StartCoroutine(Countdown());
}

void TimeController::LoadTime() {
  const GameManager* gm = GameManager::Existing();
  const LevelConfig::Data* data = gm ? gm->_CurrentData : nullptr;
  if (!data) {
    // Shown before any level was chosen (the waiting scene): nothing to count.
    time = 0;
    isInfinite = true;
    return;
  }
  time = data->Time;
  isInfinite = time > kInfiniteAbove;
}

std::string TimeController::GetMinutes() const {
  std::string out = time < 600 ? "0" : "";
  out += std::to_string(time / 60);
  return out;
}

std::string TimeController::GetSeconds() const {
  const int s = time % 60;
  std::string out = s <= 9 ? "0" : "";
  out += std::to_string(s);
  return out;
}

std::string TimeController::DisplayText() const {
  return isInfinite ? "--:--" : GetMinutes() + " : " + GetSeconds();
}

void TimeController::UpdateTimeUI() {
  if (TimeLevel_Txt) TimeLevel_Txt->SetText(DisplayText());
}

engine::Routine TimeController::Countdown() {
  while (time > 0) {
    co_await engine::Wait(1.0f);
    const UIManager* ui = UIManager::Existing();
    const bool resultShown = ui && ui->pfb_Result && ui->pfb_Result->gameObject()->activeInHierarchy();
    const GameManager* gm = GameManager::Existing();
    const bool running = gm && gm->GAMESTATE() == GAME_STATE::RUNNING;
    if (!resultShown && !isInfinite && running) {
      --time;
      UpdateTimeUI();
    }
  }
  EventHandler::ExecuteEvent(EventID::m_end_state, END_STATE::LOSE);
  EventHandler::ExecuteEvent(EventID::m_end_game);
}
