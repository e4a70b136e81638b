// The bot in the tutorials: arriving at a level as a player does, and following the board
// walk-throughs with the finger.
#include "src/debug/TutorialBot.h"

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/player/CameraController.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_TutorialPanel.h"

namespace game {
namespace {

/// The finger the tutorial hand presses with (the board bot's is another).
constexpr int kFinger = 4;
constexpr int kFps = 30;
/// A player looks a moment before pressing what was just highlighted.
constexpr int kReactionFrames = 12;
/// Frames of a wire drag from its tip to the other end.
constexpr int kDragFrames = 10;
/// Seconds the bot watches a review before it taps to play.
constexpr float kWatchReview = 3.0f;

glm::vec2 Centre(engine::GameObject* go) {
  const engine::RectTransform* rt = engine::RectTransform::Ensure(go);
  const engine::Rect r = rt->rect();
  return glm::vec2(rt->transform()->localToWorldMatrix() * glm::vec4(r.center(), 0.0f, 1.0f));
}

}  // namespace

engine::Input* TutorialBot::input() const { return host_.engine().Get<engine::Input>(); }

void TutorialBot::Press(glm::vec2 at) {
  if (engine::Input* in = input()) in->OnPointerDown(kFinger, at);
}

void TutorialBot::Release(glm::vec2 at) {
  if (engine::Input* in = input()) in->OnPointerUp(kFinger, at);
}

bool TutorialBot::TapButton(const std::string& name) {
  engine::GameObject* go = host_.engine().scene().Find(name);
  auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
  if (!go || !go->activeInHierarchy() || !button || !button->IsInteractable()) return false;
  const glm::vec2 at = Centre(go);
  Press(at);
  host_.Step(1);
  Release(at);
  host_.Step(2);
  return true;
}

bool TutorialBot::StartLevel(int level) {
  PlayerData* data = PlayerData::Instance();
  GameManager* gm = GameManager::Existing();
  if (!data || !gm) return false;
  data->CurrentLevel(level);
  auto shown = [this](const char* name) {
    engine::GameObject* go = host_.engine().scene().Find(name);
    return go && go->activeInHierarchy();
  };
  auto runUntil = [this](const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kFps) && !done(); ++i) host_.Step(1);
    return done();
  };
  if (const int step = CameraController::ReviewStepForLevel(level); step != 0) {
    // Arriving from the level before: the return to the waiting scene plays this level's review.
    say_("comes to level " + std::to_string(level) + " from the one before; its monster review plays");
    gm->BackToWaitingScene();
    const TutorialController* tutorials = TutorialController::Existing();
    runUntil([&] { return tutorials && tutorials->lastPlayed() == step && shown("btnPlay"); }, 15.0f);
    runUntil([] { return false; }, kWatchReview);
  }
  if (!shown("btnPlay")) {
    if (level == 3) say_("taps to play: the first Blue bursts from its cage");
    TapButton("btnTapToPlay");
  }
  if (shown("btnPlay")) TapButton("btnPlay");
  return runUntil([gm] { return gm->GAMESTATE() == GAME_STATE::RUNNING; }, 30.0f);
}

bool TutorialBot::Guiding() const {
  const TutorialController* c = TutorialController::Existing();
  return c && c->boardStep() != 0;
}

bool TutorialBot::Step() {
  const TutorialController* c = TutorialController::Existing();
  UIManager* ui = UIManager::Existing();
  pfb_TutorialPanel* overlay = ui ? ui->pfb_TutorialPanel : nullptr;
  if (!c || c->boardStep() == 0 || !overlay) {
    if (dragStep_ >= 0) Release(to_);
    dragStep_ = -1;
    lastStep_ = 0;
    return false;
  }
  if (c->boardStep() != lastStep_) {
    lastStep_ = c->boardStep();
    wait_ = 0;
    say_(std::string("follows the ") +
         (lastStep_ == 7   ? "Simon"
          : lastStep_ == 8 ? "wire"
                           : "pipe") +
         " walk-through");
  }
  if (dragStep_ >= 0) {
    // A press under way: the finger moves along, then lifts.
    if (dragStep_ < kDragFrames && from_ != to_) {
      ++dragStep_;
      if (engine::Input* in = input())
        in->OnPointerMove(kFinger, glm::mix(from_, to_, static_cast<float>(dragStep_) / kDragFrames));
      return true;
    }
    Release(to_);
    dragStep_ = -1;
    wait_ = kReactionFrames;
    return true;
  }
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  glm::vec2 a(0.0f), b(0.0f);
  if (overlay->HandPath(a, b)) {
    say_("drags the wire along the path the pointing hand shows");
    from_ = a;
    to_ = b;
    dragStep_ = 0;
    Press(a);
    return true;
  }
  engine::UIImage* circle = overlay->circleFocus;
  if (circle && circle->gameObject()->activeInHierarchy() && circle->raycastTarget() && overlay->btnCircle &&
      overlay->btnCircle->onClick.listenerCount() > 0) {
    const glm::vec2 at(circle->transform()->position());
    if (glm::distance(at, seenCircle_) > 1.0f) {
      // Just moved here: look first.
      seenCircle_ = at;
      wait_ = kReactionFrames;
      return true;
    }
    say_("presses the highlighted circle");
    from_ = to_ = at;
    dragStep_ = 0;
    Press(at);
  }
  return true;
}

}  // namespace game
