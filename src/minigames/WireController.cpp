// The wire board: dealing, dragging, matching and resetting wires.
#include "src/minigames/WireController.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/services/AnalyticsLogger.h"
#include "src/tutorial/TutorialBoards.h"
#include "src/tutorial/TutorialController.h"

namespace {
/// The signed angle in degrees from `from` to `to` (0 when either is too short to say).
float SignedAngle(glm::vec2 from, glm::vec2 to) {
  const float denom = glm::length(from) * glm::length(to);
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const float c = glm::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  const float a = std::acos(c) * 57.29578f;
  // The sign comes from the 2D cross product. From (1, 0), the vector (0, 1) gives +90 and (0, -1)
  // gives -90; the exact opposite (-1, 0) has cross product 0 and gives +180.
  return from.x * to.y - from.y * to.x >= 0.0f ? a : -a;
}

glm::vec2 InContainer(const engine::RectTransform* container, const glm::vec3& world) {
  if (!container) return glm::vec2(world);
  return glm::vec2(container->transform()->InverseTransformPoint(world));
}
/// Whether `go` or one of its parents is on its way out.
bool BeingDestroyed(const engine::GameObject* go) {
  // Checks the whole parent chain, because the mark may sit on an ancestor while this object still
  // counts as alive.
  for (const engine::Transform* t = go->transform(); t; t = t->parent()) {
    if (!t->gameObject()->isAlive()) return true;
  }
  return false;
}
}  // namespace

void rope::Awake() {
  CurrentRect = engine::RectTransform::Ensure(gameObject());
  // Remembers the size the wire was laid out with, replacing the header's default, so that Reset
  // can return to it.
  InitSizeDelta = CurrentRect->sizeDelta();
}

glm::vec2 rope::BaseInContainer() const { return InContainer(containerRect, transform()->position()); }

glm::vec2 rope::TipInContainer() const {
  // Without a CheckPoint the tip falls back to the wire's own position, the same point as its
  // base.
  return InContainer(containerRect, CheckPoint ? CheckPoint->position() : transform()->position());
}

void rope::OnPointerDown(engine::PointerEventData& eventData) {
  // A refused press leaves pressed_ false, so the drag and release that follow are ignored as
  // well.
  if (!isAllowedToTouch) return;
  pressed_ = true;
  // The wire is fixed at its socket, so the drag is measured from there: the tip follows the finger.
  StartCache = BaseInContainer();
  (void)eventData;
  if (controller && controller->D_Level == DifficultLevel::TUTORIAL) Tutorial_08::HideHand();
}

void rope::OnDrag(engine::PointerEventData& eventData) {
  if (!isAllowedToTouch || !pressed_) return;
  engine::ScreenPointToLocalPointInRectangle(containerRect, eventData.position, DataCache);
  // With the socket at (10, 20) and the pointer at (40, 60), d is (30, 40) and the wire becomes 50
  // long.
  const glm::vec2 d = DataCache - StartCache;
  Point(d, glm::length(d));
}

void rope::Point(glm::vec2 d, float length) {
  if (!CurrentRect) CurrentRect = engine::RectTransform::Ensure(gameObject());
  CurrentRect->SetSizeDelta(glm::vec2(length, CurrentRect->sizeDelta().y));
  const float theta = SignedAngle(RotCache, d);
  // For a right wire pointing up and to the left, d = (-1, 1) gives theta 135 and a local turn of
  // 45, which the mirrored parent flips to the intended direction.
  transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, isLeft ? theta : 180.0f - theta));
}

void rope::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  if (!isAllowedToTouch || !pressed_) return;
  pressed_ = false;
  // On a match Connected has already snapped and locked both wires, so only a miss goes on to
  // WrongDrop.
  if (IsRightRope()) return;
  if (controller) controller->WrongDrop(this);
}

// More than a test: it searches the opposite column and makes the connection itself when it finds
// a partner.
bool rope::IsRightRope() {
  if (!controller) return false;
  const auto& other = isLeft ? controller->RightZone : controller->LeftZone;
  const glm::vec2 tip = TipInContainer();
  for (rope* r : other) {
    if (!r || !r->gameObject()->activeInHierarchy()) continue;
    // Both conditions must hold: tips under 55 units apart and equal ids. A tip offset of (30, 40)
    // is 50 away and can match; exactly 55 cannot. A near wire with another id is passed over and
    // the search goes on.
    if (glm::length(r->TipInContainer() - tip) >= WireController::kMatchRadius || r->IdRope != IdRope)
      continue;
    controller->Connected(this, r);
    return true;
  }
  return false;
}

// Restores size, angle and touch, but not id, colour or visibility, so the dealt pairing survives.
// It unlocks every wire it is called on; callers that need a wire locked must do so afterwards.
void rope::Reset() {
  if (!CurrentRect) CurrentRect = engine::RectTransform::Ensure(gameObject());
  pressed_ = false;
  CurrentRect->SetSizeDelta(InitSizeDelta);
  transform()->SetLocalEulerAngles(glm::vec3(0.0f));
  isAllowedToTouch = true;
}

void rope::SetColor(const glm::vec4& color) {
  if (img) img->SetColor(color);
  if (imgHead) imgHead->SetColor(color);
}

void rope::Shown(bool shown) {
  gameObject()->SetActive(shown);
  // A socket without its wire reads as a wire gone missing.
  if (socket) socket->gameObject()->SetActive(shown);
}

void WireController::SetLv(DifficultLevel level) {
  // A board already in play is left exactly as it is; a new deal needs D_Level back at DEFAULT.
  if (D_Level != DifficultLevel::DEFAULT) return;
  D_Level = level;
  if (level == DifficultLevel::TUTORIAL)
    SetTutorial();
  else
    SetupByLevel();
}

void WireController::Show(rope* r, int id, bool touchable) {
  if (!r) return;
  r->Shown(true);
  r->IdRope = id;
  // The id indexes both colours and symbols. One beyond either list gets white or a blank mark,
  // and a negative id turns into a huge index and ends up the same way.
  const size_t i = static_cast<size_t>(id);
  r->SetColor(i < ListColor.size() ? ListColor[i] : glm::vec4(1.0f));
  const std::string& mark = i < ListSymbol.size() ? ListSymbol[i] : std::string();
  if (r->symbol) r->symbol->SetText(mark);
  if (r->headSymbol) r->headSymbol->SetText(mark);
  r->isAllowedToTouch = touchable;
}

void WireController::HideAll() {
  for (auto* column : {&LeftZone, &RightZone}) {
    for (rope* r : *column) {
      if (r) r->Shown(false);
    }
  }
}

void WireController::SetupByLevel() {
  Log(AnalyticsLogger::play_minigame_wire);
  // Deals can use fewer rows than the board has: with targetwin at 3, rows 0 to 2 are shown again
  // below and the others stay hidden.
  HideAll();
  rules.Deal(D_Level);
  for (int i = 0; i < rules.targetwin && i < WireRules::kWires; ++i) {
    Show(LeftZone[static_cast<size_t>(i)], rules.left[static_cast<size_t>(i)], true);
    Show(RightZone[static_cast<size_t>(i)], rules.right[static_cast<size_t>(i)], true);
  }
}

void WireController::SetTutorial() {
  if (TutorialController* tutorial = TutorialController::Instance()) tutorial->Play(8);
  HideAll();
  rules.DealTutorial();
  // Only the first left wire starts out draggable; the other three ends are shown but locked.
  Show(LeftZone[0], rules.left[0], true);
  Show(LeftZone[1], rules.left[1], false);
  Show(RightZone[0], rules.right[0], false);
  Show(RightZone[1], rules.right[1], false);
}

void WireController::Connected(rope* dragged, rope* other) {
  // The line snaps onto the other end.
  const glm::vec2 d = other->TipInContainer() - dragged->BaseInContainer();
  dragged->Point(d, glm::length(d));
  // Counts the connection first, since the tutorial steps and isWin below read the updated
  // winnumber.
  const BoardJudge judge = rules.Connect();
  if (dragged->isLeft && D_Level == DifficultLevel::TUTORIAL) {
    if (rules.winnumber == 1) Tutorial_08::step2();
    if (rules.winnumber == 2) Tutorial_08::step3();
  }
  // Locking both ends keeps a finished pair from being dragged again and counted twice.
  dragged->isAllowedToTouch = false;
  other->isAllowedToTouch = false;
  if (judge == BoardJudge::Solved) isWin();
  Play(SoundManager::ROPE);
}

bool WireController::isWin() {
  // Does nothing until every pair is connected, so calling it early has no side effects.
  if (rules.winnumber != rules.targetwin) return false;
  Complete();
  Play(SoundManager::WIN_MINIGAME);
  ShowInterstitial();
  D_Level = DifficultLevel::DEFAULT;
  Log(AnalyticsLogger::win_minigame_wire);
  return true;
}

void WireController::WrongDrop(rope* dragged) {
  // The tutorial forgives a miss and returns only the dragged wire. On other levels one wrong drop
  // undoes all connections.
  if (D_Level == DifficultLevel::TUTORIAL) {
    dragged->Reset();
    Tutorial_08::ShowHandAgain();
    return;
  }
  Reset();
  VibrateAndAlert();
  Play(SoundManager::LOSE_MINIGAME);
}

void WireController::Reset() {
  Log(AnalyticsLogger::lose_minigame_wire);
  for (auto* column : {&LeftZone, &RightZone}) {
    for (rope* r : *column) {
      if (r) r->Reset();
    }
  }
  rules.Reset();
  // The tutorial board keeps its order: only the first wire can be dragged at first.
  if (D_Level == DifficultLevel::TUTORIAL) {
    // Must follow the loop above, because rope::Reset makes every wire touchable.
    if (LeftZone[1]) LeftZone[1]->isAllowedToTouch = false;
    for (rope* r : RightZone) {
      if (r) r->isAllowedToTouch = false;
    }
  }
}

void WireController::OnDisable() {
  // Hidden in play: the reset is reported like any other. Torn down with the scene (the
  // request is marked on the destroyed root, above this board): the managers the report needs
  // may already be gone.
  if (BeingDestroyed(gameObject())) {
    for (auto* column : {&LeftZone, &RightZone}) {
      for (rope* r : *column) {
        // Wires may be marked for destruction themselves, so only those still alive are touched.
        if (r && r->gameObject()->isAlive()) r->Reset();
      }
    }
    rules.Reset();
    return;
  }
  // D_Level is kept, so when an unsolved board is shown again SetLv returns early and the same
  // wires are there, unconnected.
  Reset();
  engine().tweens().KillTarget(this);
}
