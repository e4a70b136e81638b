// The tutorial controller: starts step N, keeps one copy of each staged step, and holds the game
// (and hands it back) around the board walk-throughs.
#include "src/tutorial/TutorialController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "src/core/EventID.h"
#include "src/game/GameManager.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/monsters/Monster.h"
#include "src/player/CameraController.h"
#include "src/tutorial/TutorialBoards.h"
#include "src/tutorial/TutorialTemplates.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_TutorialPanel.h"
#include "src/world/MapController.h"

namespace {
// Starts tutorial steps by number and holds the game while a board walk-through runs. Play builds
// steps 1 to 6 from templates and sends 7 to 9 to the walk-throughs, which call back into
// OpenBoardStep, After and CloseBoardStep. boardStep_ is 0 when no walk-through is open, and its
// address tags the step's timers so that closing can cancel them together. OpenBoardStep saves the
// state that CloseBoardStep restores; Update and OnEndGame close a step that did not reach its own
// end.
pfb_TutorialPanel* Overlay() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_TutorialPanel : nullptr;
}
pfb_PanelPuzzllerGames* Boards() {
  UIManager* ui = UIManager::Existing();
  return ui ? ui->pfb_PanelPuzzllerGames : nullptr;
}
}  // namespace

void TutorialController::OnCreated() {
  const Template builders[6] = {TutorialTemplates::BuildTutorial01, TutorialTemplates::BuildTutorial02,
                                TutorialTemplates::BuildTutorial03, TutorialTemplates::BuildTutorial04,
                                TutorialTemplates::BuildTutorial05, TutorialTemplates::BuildTutorial06};
  Template* slots[6] = {&Tutorial_01, &Tutorial_02, &Tutorial_03, &Tutorial_04, &Tutorial_05, &Tutorial_06};
  for (size_t i = 0; i < 6; ++i) {
    // Only empty slots are filled, so a template assigned earlier is kept. Both arrays must stay
    // in the same order, with index i standing for step i + 1.
    if (!*slots[i]) *slots[i] = builders[i];
  }
}

void TutorialController::Start() {
  subscriptions_ = {
      EventHandler::RegisterEvent(EventID::m_start_game, this, &TutorialController::OnStartGame),
      EventHandler::RegisterEvent(EventID::m_end_game, this, &TutorialController::OnEndGame)};
}

void TutorialController::OnDestroy() {
  subscriptions_ = {};
  // The timers are tagged with the address of a member, so they must be cancelled before this
  // object goes away.
  engine().timers().CancelTarget(&boardStep_);
}

void TutorialController::Play(int Idx) {
  if (Idx < 1 || Idx > 9) return;
  // Counted before the step is started, so a step that turns out to have no template counts as
  // played too. Numbers outside 1 to 9 do not.
  ++playCount_;
  lastPlayed_ = Idx;
  switch (Idx) {
    case 7:
      Tutorial_07::Play();
      return;
    case 8:
      Tutorial_08::Play();
      return;
    case 9:
      Tutorial_09::Play();
      return;
    default:
      break;
  }
  const Template* templates[] = {&Tutorial_01, &Tutorial_02, &Tutorial_03,
                                 &Tutorial_04, &Tutorial_05, &Tutorial_06};
  // Steps count from 1 and slots from 0: step 1 uses slot 0 and step 6 uses slot 5.
  const size_t slot = static_cast<size_t>(Idx - 1);
  engine::GameObject* go = *templates[slot] ? (*templates[slot])(scene()) : nullptr;
  auto* step = go ? go->GetComponent<TutorialStep>() : nullptr;
  if (!step) {
    engine::Log::Error("TutorialController: tutorial " + std::to_string(Idx) + " has no template.");
    // A template may build an object that has no TutorialStep; it is destroyed here so it does not
    // linger in the scene. The step's earlier copy is left alone in that case.
    if (go) scene().Destroy(go);
    return;
  }
  // One copy per step stays in the scene: a step played again replaces its last copy.
  if (engine::GameObject* old = copies_[slot].get()) scene().Destroy(old);
  copies_[slot] = go;
  step->Init();
}

void TutorialController::OnStartGame(const LevelConfig::Data* /*data*/) {
  // The staged reviews' effects belong to the waiting scene, not to the level that follows.
  for (size_t i = 1; i < copies_.size(); ++i) {
    // The loop starts at slot 1, so the copy of step 1 survives the start of a level.
    if (engine::GameObject* old = copies_[i].get()) scene().Destroy(old);
    copies_[i].Reset();
  }
}

void TutorialController::OnEndGame() {
  // The attempt ended under a walk-through: nothing is handed back to a level that is over.
  if (boardStep_ != 0) CloseBoardStep(false);
}

void TutorialController::Update() {
  // A board closed before its walk-through ended (a failed attempt, the close button): the game
  // is handed back, so the player is never left held.
  if (boardStep_ == 0) return;
  pfb_PanelPuzzllerGames* boards = Boards();
  if (!boards || !boards->IsShown()) CloseBoardStep();
}

void TutorialController::OpenBoardStep(int step, bool circlePresses) {
  // An open step is closed first so that its saved state is restored before new state is saved.
  // Otherwise heldFrom_ would record the held DEFAULT state, and the buttons would be remembered
  // as hidden.
  if (boardStep_ != 0) CloseBoardStep();
  GameManager* gm = GameManager::Existing();
  boardStep_ = step;
  frozen_.clear();
  if (gm) {
    for (Monster* m : gm->listMonters) {
      // Only monsters whose agent was on are stopped and remembered, so one that was already off
      // is not switched on when the step closes.
      if (!m || !m->NavMeshAgentEnabled()) continue;
      m->SetEnableNavMeshAgent(false);
      frozen_.emplace_back(m);
    }
    // Read before the next line overwrites it; CloseBoardStep puts this state back.
    heldFrom_ = gm->GAMESTATE();
    gm->GAMESTATE(GAME_STATE::DEFAULT);
  }
  if (pfb_PanelPuzzllerGames* boards = Boards(); boards && boards->btnSkip) {
    // The button's visibility is remembered so that closing does not show one that was hidden
    // beforehand.
    skipWasShown_ = boards->btnSkip->gameObject()->activeSelf();
    boards->btnSkip->gameObject()->SetActive(false);
  }
  // The help pages would lie under the overlay's highlights (and Simon's replays the sequence
  // under the walk-through): the walk-through is the help.
  if (pfb_PanelPuzzllerGames* boards = Boards(); boards && boards->btnShowTut) {
    helpWasShown_ = boards->btnShowTut->gameObject()->activeSelf();
    boards->btnShowTut->gameObject()->SetActive(false);
  }
  if (pfb_TutorialPanel* overlay = Overlay()) overlay->SetCircleReceivesPresses(circlePresses);
}

void TutorialController::CloseBoardStep(bool resume) {
  // Closing twice is harmless: the walk-throughs, Update and OnEndGame may each try to close the
  // same step.
  if (boardStep_ == 0) return;
  // Cleared before anything is restored, so code reached from the calls below already sees the
  // step as closed.
  boardStep_ = 0;
  engine().timers().CancelTarget(&boardStep_);
  for (const engine::Weak<Monster>& m : frozen_) {
    // The monsters are held weakly, so one destroyed during the walk-through is skipped. The
    // agents are switched back on even when `resume` is false; that flag affects only the game
    // state.
    if (Monster* monster = m.get()) monster->SetEnableNavMeshAgent(true);
  }
  frozen_.clear();
  GameManager* gm = GameManager::Existing();
  // The saved state returns only if the game is still in the held DEFAULT state. If something else
  // changed it meanwhile, for example by ending the attempt, the newer state stands.
  if (resume && gm && gm->GAMESTATE() == GAME_STATE::DEFAULT) gm->GAMESTATE(heldFrom_);
  if (pfb_PanelPuzzllerGames* boards = Boards(); boards && boards->btnSkip)
    boards->btnSkip->gameObject()->SetActive(skipWasShown_);
  if (pfb_PanelPuzzllerGames* boards = Boards(); boards && boards->btnShowTut)
    boards->btnShowTut->gameObject()->SetActive(helpWasShown_);
  SetCircleHandler({});
  if (pfb_TutorialPanel* overlay = Overlay()) overlay->ActiveNormalPopup(false);
}

void TutorialController::After(float seconds, std::function<void()> fn) {
  // Runs on real time and carries the step's tag, so a callback still waiting when the step closes
  // is cancelled rather than firing into the next one.
  engine().timers().Delay(seconds, std::move(fn), engine::Clock::Real, &boardStep_);
}

void TutorialController::SetCircleHandler(std::function<void()> fn) {
  pfb_TutorialPanel* overlay = Overlay();
  if (!overlay || !overlay->btnCircle) return;
  // The old listeners go first, so the circle has at most one handler set from here. An empty
  // function just clears it.
  overlay->btnCircle->onClick.RemoveAllListeners();
  if (fn) overlay->btnCircle->onClick.AddListener(std::move(fn));
}

std::optional<glm::vec3> TutorialController::Place(const char* name,
                                                   std::vector<std::string>& missing) const {
  const MapController* map = MapController::Existing();
  std::optional<glm::vec3> at = map ? map->GetFixedPoint(name) : std::nullopt;
  // A missing place is added to the list instead of being logged here, so a step can gather
  // everything it lacks and report it once through ReportMissing.
  if (!at) missing.push_back(std::string("the place \"") + name + "\"");
  return at;
}

bool TutorialController::HasCameraPath(int index, std::vector<std::string>& missing) const {
  const CameraController* cam = CameraController::Existing();
  // Valid indices run from 0 to size - 1. The size is cast to int so that the comparison with
  // `index` stays signed.
  if (cam && index >= 0 && index < static_cast<int>(cam->ListPath.size())) return true;
  missing.push_back("camera path " + std::to_string(index));
  return false;
}

void TutorialController::ReportMissing(int step, const std::vector<std::string>& missing,
                                       const std::string& instead) {
  std::string what;
  // Joins the entries with commas and puts none before the first: two missing paths read "camera
  // path 1, camera path 2".
  for (size_t i = 0; i < missing.size(); ++i) what += (i == 0 ? "" : ", ") + missing[i];
  engine::Log::Error("Tutorial " + std::to_string(step) + " cannot be staged: the map lacks " + what + "; " +
                     instead + ".");
}
