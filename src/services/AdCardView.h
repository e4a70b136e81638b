// The house-ad card drawn with the UI toolkit: a full-screen dark card, "AD", a countdown and a close button.
#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "src/services/HeadlessAdCardPresenter.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Text;
}  // namespace engine

/// Shows the card state of a HeadlessAdCardPresenter on screen. The tree (a root canvas above
/// every panel, hidden between ads):
///   "AdCard" / "AdCard_Body" (full-screen dark image; a tap is a click on the ad)
///            / "AdCard_Label" ("AD") / "AdCard_Message" / "AdCard_Countdown"
///            / "AdCard_Close" (button; not interactable while an interstitial counts down)
class AdCardView : public engine::Component {
 public:
  static constexpr const char* kRootName = "AdCard";
  static constexpr const char* kBodyName = "AdCard_Body";
  static constexpr const char* kLabelName = "AdCard_Label";
  static constexpr const char* kMessageName = "AdCard_Message";
  static constexpr const char* kCountdownName = "AdCard_Countdown";
  static constexpr const char* kCloseName = "AdCard_Close";

  /// Builds the hidden card tree in the engine's scene, showing `model`'s state.
  static AdCardView* Create(engine::Engine& engine, HeadlessAdCardPresenter* model);

  /// Brings the tree in step with the model (shown or hidden, texts, close button).
  void Refresh();
  /// Forgets the model (its owner is going away).
  void Detach() { model_ = nullptr; }

  const char* typeName() const override { return "AdCardView"; }

 protected:
  void Update() override;

 private:
  void OnClose();
  void OnBody();

  HeadlessAdCardPresenter* model_ = nullptr;
  engine::Weak<engine::Text> message_;
  engine::Weak<engine::Text> countdown_;
  engine::Weak<engine::Button> close_;
  int shownCountdown_ = -1;
  int shownCard_ = -1;
};

/// The card presenter the game uses: the card state of HeadlessAdCardPresenter, drawn by an
/// AdCardView built on first use (and rebuilt if the scene lost it). While a card is up the
/// game is paused: time scale 0 and the input let go (the card takes the taps, and keys are
/// blocked where taps are); closing it restores the time scale it found.
class AdCardPresenter : public IAdCardPresenter {
 public:
  explicit AdCardPresenter(engine::Engine& engine);
  ~AdCardPresenter() override;
  AdCardPresenter(const AdCardPresenter&) = delete;
  AdCardPresenter& operator=(const AdCardPresenter&) = delete;

  bool ShowCard(AdCardRequest request) override;
  bool IsShowing() const override { return model_.IsShowing(); }

  const HeadlessAdCardPresenter& model() const { return model_; }
  AdCardView* view() const { return view_.get(); }

 private:
  engine::Engine& engine_;
  HeadlessAdCardPresenter model_;
  engine::Weak<AdCardView> view_;
  float resumeScale_ = 1.0f;
};
