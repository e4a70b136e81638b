// The result screen: second-chance revive, the win and loss panels, next level and restart.
#include "src/ui/pfb_Result.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/P_Booster.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_PopupText.h"

namespace {
constexpr float kShowDelay = 1.0f;    // real seconds from the end of play to the panel
constexpr float kReviveDelay = 2.5f;  // real seconds from a loss to the second-chance revive
constexpr float kPulseSeconds = 0.6f;
const glm::vec3 kPulseScale{1.1f, 1.1f, 0.0f};

// Goes from the UI manager to the gameplay panel and on to its boosters. It gives null when a step
// on the way is missing, so callers check the result before use.
P_Booster* Boosters() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->pfb_GamePlay ? ui->pfb_GamePlay->P_Booster : nullptr;
}
// Without a booster object the count is 0, which sends the end of play down the ordinary path with
// a win or loss panel.
int SecondChances() {
  P_Booster* b = Boosters();
  return b ? b->number_2ndChance : 0;
}
bool IsWin() {
  GameManager* gm = GameManager::Existing();
  return gm && gm->IsWin();
}
// Falls back to level 1 when there is no player data, so the analytics calls still get a number.
int CurrentLevel() {
  PlayerData* data = PlayerData::Instance();
  return data ? data->CurrentLevel() : 1;
}
void Play(SoundManager::SoundType type) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(type);
}
void SetActive(engine::Component* c, bool b) {
  if (c) c->gameObject()->SetActive(b);
}
}  // namespace

void pfb_Result::Init() {
  // The first handle doubles as the sign that Init has run. Without this test a second Init would
  // add the button listeners again, and one press on next level would advance two levels.
  if (!subscriptions_[0]) {
    subscriptions_ = {EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_Result::OnEndGame),
                      EventHandler::RegisterEvent(EventID::m_end_state, this, &pfb_Result::OnSetEndState)};
    if (btnNextLevel) btnNextLevel->onClick.AddListener([this] { OnClickNextLevel(); });
    if (btnRestart) btnRestart->onClick.AddListener([this] { OnClickRestart(); });
    if (btnRevive) btnRevive->onClick.AddListener([this] { OnClickBtnRevive(); });
  }
}

// Empties both handles, including the one that Init tests.
void pfb_Result::OnDestroy() { subscriptions_ = {}; }

// Chooses between showing the panel after 1 s and reviving after 2.5 s with no panel.
// OnSetEndState makes a related choice about filling the panel, so the two conditions have to be
// changed together.
void pfb_Result::OnEndGame() {
  auto showPanel = [this] {
    gameObject()->SetActive(true);
    UIManager* ui = UIManager::Instance();
    if (ui && ui->pfb_Dialog) ui->pfb_Dialog->gameObject()->SetActive(false);
  };
  if (SecondChances() <= 0) {
    // Runs on the real clock, so the wait does not depend on the game's time scale.
    engine().timers().Delay(kShowDelay, showPanel, engine::Clock::Real, this);
    return;
  }
  VictoryDoor* door = scene().FindObjectOfType<VictoryDoor>(true);
  if (IsWin() && door && !door->gameObject()->activeSelf()) {
    engine().timers().Delay(kShowDelay, showPanel, engine::Clock::Real, this);
    return;
  }
  if (P_Booster* b = Boosters()) {
    // The chance is spent before the wait, so the booster display is right at once and another end
    // of play finds none left. OnSetEndState reads the same count: for a loss that is to be
    // revived it has to run before this line, or it would schedule the filling of the loss panel.
    b->number_2ndChance = 0;
    b->UpdateAllBoostUI();
  }
  engine().timers().Delay(
      kReviveDelay, [this] { OnRevive(); }, engine::Clock::Real, this);
}

void pfb_Result::OnSetEndState(END_STATE state) {
  // With a chance left, a loss is about to be revived and needs no panel content. For example, a
  // loss with 1 chance returns here, while a loss with 0 chances or a win goes on.
  if (!(SecondChances() <= 0 || IsWin())) return;
  // Uses the same delay as showPanel in OnEndGame, so the content is set at about the moment the
  // panel appears. The state is captured by value because the callback runs after this handler has
  // returned.
  engine().timers().Delay(
      kShowDelay, [this, state] { state == END_STATE::LOSE ? FillLose() : FillWin(); }, engine::Clock::Real,
      this);
}

void pfb_Result::FillLose() {
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_lose_level, AnalyticsLogger::kLevelParameter,
                            AnalyticsLogger::LevelValue(CurrentLevel()));
  // The pulse below repeats without end, so the one from an earlier loss is stopped before another
  // starts on the same button.
  engine().tweens().Kill(twRevive);
  Play(SoundManager::LOSE);
  SetActive(btnNextLevel, false);
  SetActive(btnRestart, true);
  SetActive(btnRevive, isRevive);
  if (btnRevive) {
    // A killed pulse can leave the button at a size between 1.0 and 1.1; the new one begins from
    // 1.0 again.
    btnRevive->transform()->SetLocalScale(glm::vec3(1.0f));
    twRevive = engine()
                   .tweens()
                   .Scale(btnRevive->transform(), kPulseScale, kPulseSeconds)
                   .SetEase(engine::Ease::Linear)
                   .SetLoops(-1, engine::LoopType::Yoyo);
  }
  SetActive(imgLose, true);
  SetActive(imgWin, false);
  UpdateUIReward(false);
}

// Both events report the level just cleared, because the stored level moves on later, in
// OnClickNextLevel.
void pfb_Result::FillWin() {
  GameManager* gm = GameManager::Existing();
  const float timeClear = gm ? gm->timeClear : 0.0f;
  AnalyticsLogger::LogEvent(AnalyticsLogger::ClearTimeEventName(CurrentLevel(), timeClear));
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_win_level, AnalyticsLogger::kLevelParameter,
                            AnalyticsLogger::LevelValue(CurrentLevel()));
  Play(SoundManager::WIN);
  SetActive(btnNextLevel, true);
  SetActive(btnRestart, false);
  SetActive(btnRevive, false);
  SetActive(imgWin, true);
  SetActive(imgLose, false);
  UpdateUIReward(true);
}

// With a rewarded ad ready the revive depends on its outcome. Otherwise a notice rises from the
// button and the panel stays as it is.
void pfb_Result::OnClickBtnRevive() {
  Play(SoundManager::CLICK);
  AdManager* ads = AdManager::Instance();
  if (ads && ads->IsRewardReady()) {
    ads->ShowRewardedAd(ADRewardConfig::R_REVIVE, [this](bool earned) {
      // An ad that earned nothing leaves both panel and offer standing, so the button can be
      // pressed again.
      if (!earned) return;
      OnRevive();
      // The offer is used up here, and FillLose hides the button at the next loss until
      // ResetReviveable renews it.
      isRevive = false;
    });
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->pfb_PopupText && btnRevive) ui->pfb_PopupText->ShowText(btnRevive->transform());
}

void pfb_Result::OnRevive() {
  if (GameManager* gm = GameManager::Existing()) gm->GAMESTATE(GAME_STATE::REVIVE);
  gameObject()->SetActive(false);
}

void pfb_Result::OnClickNextLevel() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  Play(SoundManager::CLICK);
  // The level is raised before the return to the waiting scene, so code that reads it from there
  // on gets the new number.
  if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(data->CurrentLevel() + 1);
  gameObject()->SetActive(false);
  GameManager* gm = GameManager::Existing();
  if (gm) gm->BackToWaitingScene();
  if (P_Booster* b = Boosters()) b->ResetAllBoostNumber();
  if (gm) gm->ReloadSkin();
  if (PlayerController* player = PlayerController::Existing()) player->ResetPlusSpeed();
  if (gm) gm->DeactiveVictorDoor();
}

// Leaves the stored level alone, so the same level is played again; boosters and extra speed are
// reset as for a next level.
void pfb_Result::OnClickRestart() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  Play(SoundManager::CLICK);
  if (P_Booster* b = Boosters()) b->ResetAllBoostNumber();
  if (PlayerController* player = PlayerController::Existing()) player->ResetPlusSpeed();
  gameObject()->SetActive(false);
  if (GameManager* gm = GameManager::Existing()) gm->BackToWaitingScene();
}

void pfb_Result::UpdateUIReward(bool b) {
  if (!RewardZone) return;
  RewardZone->SetActive(b);
  if (!b) return;
  // Both slots are cleared first, so pictures from an earlier win do not stay. Winning level 3
  // then fills them, while winning level 4 shows the zone with both slots hidden.
  SetActive(Reward_01, false);
  SetActive(Reward_02, false);
  if (CurrentLevel() == 3) {
    if (Reward_01) {
      Reward_01->SetSprite(sprBox);
      SetActive(Reward_01, true);
    }
    if (Reward_02) {
      Reward_02->SetSprite(sprMap);
      SetActive(Reward_02, true);
    }
  }
}
