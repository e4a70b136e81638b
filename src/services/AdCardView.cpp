// Builds and refreshes the house-ad card's UI tree; the close and body buttons drive the card state.
#include "src/services/AdCardView.h"

#include <string>
#include <utility>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelpers.h"
#include "engine/ui/UIImage.h"

namespace {

// Above every panel of the game: an ad covers the whole screen, touch controls included.
constexpr int kCardSortingOrder = 30000;
const glm::vec4 kCardColor{0.05f, 0.05f, 0.07f, 0.97f};
const glm::vec4 kTextColor{0.95f, 0.95f, 0.95f, 1.0f};
const glm::vec4 kLabelColor{1.0f, 0.8f, 0.1f, 1.0f};
const glm::vec4 kCloseColor{0.85f, 0.85f, 0.88f, 1.0f};
const glm::vec4 kCloseTextColor{0.1f, 0.1f, 0.12f, 1.0f};

// Both anchors are the same point, so the size delta is the full size and position is the offset
// of the pivot from that point. The object must already have a RectTransform, since the lookup is
// not checked.
engine::RectTransform* Place(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                             glm::vec2 size) {
  auto* rt = go->GetComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// With the anchors on opposite corners of the parent, a zero size delta means exactly the parent's
// size, whatever the screen resolution.
void Stretch(engine::GameObject* go) {
  auto* rt = go->GetComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

// Texts do not take part in raycasts, so a tap on the message reaches the body and a tap on the
// "X" reaches the close button under it.
engine::Text* MakeText(engine::GameObject* go, float size, engine::TextAnchor align, const glm::vec4& color) {
  auto* t = go->AddComponent<engine::Text>();
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace

// Builds the tree first and adds the view to the root last, when the texts and the close button it
// refers to exist. The closing Refresh hides the tree unless the model already has a card up.
AdCardView* AdCardView::Create(engine::Engine& engine, HeadlessAdCardPresenter* model) {
  engine::Scene& scene = engine.scene();
  engine::Canvas* canvas = engine::CreateCanvas(scene, kRootName, kCardSortingOrder);
  engine::GameObject* root = canvas->gameObject();

  engine::GameObject* body = engine::CreateUIObject(root, kBodyName);
  Stretch(body);
  body->AddComponent<engine::UIImage>()->SetColor(kCardColor);
  auto* bodyButton = body->AddComponent<engine::Button>();
  // Without a transition, pressing the body does not change the look of the full-screen card.
  bodyButton->SetTransition(engine::Button::Transition::None);

  engine::GameObject* label = engine::CreateUIObject(root, kLabelName);
  Place(label, {0, 1}, {0, 1}, {48, -40}, {220, 110});
  MakeText(label, 80, engine::TextAnchor::UpperLeft, kLabelColor)->SetText("AD");
  label->GetComponent<engine::Text>()->SetBold(true);

  engine::GameObject* message = engine::CreateUIObject(root, kMessageName);
  Place(message, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1400, 300});
  auto* messageText = MakeText(message, 64, engine::TextAnchor::MiddleCenter, kTextColor);

  engine::GameObject* countdown = engine::CreateUIObject(root, kCountdownName);
  // Leaves room for the close button, which covers 40 to 160 units from the right edge. The
  // countdown ends at 190, a gap of 30.
  Place(countdown, {1, 1}, {1, 1}, {-190, -40}, {260, 110});
  auto* countdownText = MakeText(countdown, 64, engine::TextAnchor::MiddleRight, kTextColor);

  engine::GameObject* close = engine::CreateUIObject(root, kCloseName);
  Place(close, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
  close->AddComponent<engine::UIImage>()->SetColor(kCloseColor);
  auto* closeButton = close->AddComponent<engine::Button>();
  engine::GameObject* cross = engine::CreateUIObject(close, "AdCard_CloseText");
  Stretch(cross);
  MakeText(cross, 72, engine::TextAnchor::MiddleCenter, kCloseTextColor)->SetText("X");

  auto* view = root->AddComponent<AdCardView>();
  view->model_ = model;
  view->message_.Reset(messageText);
  view->countdown_.Reset(countdownText);
  view->close_.Reset(closeButton);
  // The listeners hold a plain pointer to the view, which sits on the root of the same tree as the
  // buttons.
  bodyButton->onClick.AddListener([view] { view->OnBody(); });
  closeButton->onClick.AddListener([view] { view->OnClose(); });
  view->Refresh();
  return view;
}

// Compares the model with what was last drawn and touches the tree only where they differ, so
// calling it each frame is cheap. Hiding resets shownCard_, which makes the next card write its
// texts again.
void AdCardView::Refresh() {
  const bool showing = model_ && model_->IsShowing();
  if (gameObject()->activeSelf() != showing) gameObject()->SetActive(showing);
  if (!showing) {
    shownCard_ = -1;
    return;
  }
  // The count tells one card from the next even if no refresh saw the gap between them. Setting
  // shownCountdown_ to -1 then forces the countdown to be rewritten although the number may be the
  // same.
  if (shownCard_ != model_->shownCount()) {
    shownCard_ = model_->shownCount();
    shownCountdown_ = -1;
    if (auto* m = message_.get()) {
      m->SetText(model_->kind() == AdFormat::Rewarded ? "Watch to the end to earn your reward"
                                                      : "Advertisement");
    }
  }
  const int left = model_->CountdownText();
  if (left != shownCountdown_) {
    shownCountdown_ = left;
    if (auto* c = countdown_.get()) {
      if (left > 0) {
        c->SetText(std::to_string(left));
      } else {
        c->SetText(model_->kind() == AdFormat::Rewarded ? "Reward earned" : "");
      }
    }
  }
  if (auto* b = close_.get()) {
    const bool closable = model_->CanClose();
    if (b->interactable() != closable) b->SetInteractable(closable);
  }
}

void AdCardView::Update() { Refresh(); }

void AdCardView::OnClose() {
  if (model_) model_->PressClose();
  // Brings the tree in step at once instead of at the next Update. The close may already have led
  // to another card, which is then drawn here.
  Refresh();
}

void AdCardView::OnBody() {
  if (model_) model_->PressAd();
}

AdCardPresenter::AdCardPresenter(engine::Engine& engine) : engine_(engine), model_(engine.time()) {}

// Destroying the presenter under an open card gives the game its time scale back without running
// the close handler. The view is detached before it is destroyed because model_ dies with this
// object and the view must not read it again.
AdCardPresenter::~AdCardPresenter() {
  if (model_.IsShowing()) engine_.time().timeScale = resumeScale_;
  if (AdCardView* v = view_.get()) {
    v->Detach();
    engine_.scene().Destroy(v->gameObject());
  }
}

bool AdCardPresenter::ShowCard(AdCardRequest request) {
  // A second request while a card is up would find time scale 0 and save that as the scale to
  // return to.
  if (model_.IsShowing()) return false;
  // A full-screen ad pauses the game as a phone does when another screen takes over: game time
  // stops, held fingers and keys are let go, and on close time runs at the scale it had. The
  // scale comes back before the close handler, which may start a revive or the next card.
  request.onClosed = [this, closed = std::move(request.onClosed)](bool finished) {
    engine_.time().timeScale = resumeScale_;
    if (closed) closed(finished);
  };
  // Read before the model sees the request but stored only once it is accepted, so a refusal
  // changes nothing. A game running at 0.5 goes to 0 and back to 0.5.
  const float scale = engine_.time().timeScale;
  if (!model_.ShowCard(std::move(request))) return false;
  resumeScale_ = scale;
  engine_.time().timeScale = 0.0f;
  if (engine::Input* input = engine_.Get<engine::Input>()) input->OnFocusLost();
  if (!view_) view_.Reset(AdCardView::Create(engine_, &model_));
  // Needed for a view that already exists: its root was switched off after the previous card.
  view_->Refresh();
  return true;
}
