// The tutorial overlay: points at one control at a time with a highlight, a hand and a label.
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Scene;
class Text;
class Transform;
class UIImage;
}  // namespace engine

/// Every highlight is placed on its control and sized from the control's rectangle, and follows
/// it while shown (a window resized or a board that moves keeps the highlight on it). The circle
/// highlight is also the button that advances a tutorial step.
class pfb_TutorialPanel : public UIBehavior {
 public:
  /// One pass of the dragging hand along its path.
  static constexpr float kHandPathSeconds = 1.5f;
  /// One tap of the tapping hand (down and up again).
  static constexpr float kTapSeconds = 0.9f;

  engine::GameObject* layout = nullptr;
  engine::UIImage* circleFocus = nullptr;
  engine::UIImage* circleFocus2 = nullptr;
  engine::UIImage* rectangleFocus = nullptr;
  engine::GameObject* panel = nullptr;
  engine::UIImage* handClick = nullptr;
  engine::UIImage* Hand_tut2 = nullptr;
  /// The line the dragging hand runs along.
  engine::UIImage* handTrail = nullptr;
  engine::Button* btnCircle = nullptr;
  engine::GameObject* Panel_Text = nullptr;
  engine::Text* TMP_Tut = nullptr;
  /// The dimming panel's parts: four shades around the highlight and the round hole over it.
  std::array<engine::UIImage*, 4> shades{};
  engine::UIImage* hole = nullptr;

  /// Circle highlight with the tapping hand at `t`, sized from `t` times `scale`.
  void SetFocusPosition(engine::Transform* t, float scale, bool withPanel,
                        glm::vec3 offset = glm::vec3(0.0f));
  /// The same, a square circle from `t`'s width times `scale` (`isCircle` changes nothing).
  void SetFocusPosition_02(engine::Transform* t, bool isCircle, float scale, bool withPanel,
                           glm::vec3 offset = glm::vec3(0.0f));
  /// Rectangle highlight at `t`; the tapping hand is left as it is.
  void SetRectangleFocus(engine::Transform* t, float scale, bool withPanel,
                         glm::vec3 offset = glm::vec3(0.0f));
  /// Grey circle highlight at `t` (shows, takes no presses).
  void SetFocusPositionGrayScaleSize(engine::Transform* t, float scale);
  /// The label with `message` at `t`.
  void SetTextPosition(const std::string& message, engine::Transform* t);
  /// The dragging hand from `start` to `end` in 1.5 s, again and again; a new call starts the
  /// new path at once. The hand follows the two controls if they move.
  void SetHandTut2(engine::Transform* start, engine::Transform* end);
  /// Where the dragging hand runs, on screen (pixels); false while it is hidden.
  bool HandPath(glm::vec2& from, glm::vec2& to) const;
  /// Whether presses on the circle highlight reach `btnCircle`.
  void SetCircleReceivesPresses(bool on);
  /// Hiding the overlay hides everything at once, and forgets what the highlight pointed at.
  void ActiveNormalPopup(bool active) override;

  /// Builds the overlay's objects under the canvas `root` and returns its panel.
  static pfb_TutorialPanel* Build(engine::GameObject* root);

  const char* typeName() const override { return "pfb_TutorialPanel"; }

 protected:
  void LateUpdate() override;

 private:
  enum class Shape { None, Circle, Square, Rectangle };
  void Show();
  void Focus(Shape shape, engine::Transform* t, float scale, bool withPanel, glm::vec3 offset);
  /// Puts `target` over `t`'s rectangle, sized by `scale` (a square from the width for Square).
  void PlaceOver(engine::RectTransform* target, engine::Transform* t, float scale, Shape shape,
                 glm::vec3 offset) const;
  void PlaceAt(engine::RectTransform* target, engine::Transform* t) const;
  void LayoutPanel();
  void AnimateHands(float dt);

  // What the highlight, the grey circle and the label point at, kept so they follow.
  engine::Weak<engine::GameObject> focusTarget_;
  Shape focusShape_ = Shape::None;
  float focusScale_ = 1.0f;
  glm::vec3 focusOffset_{0.0f};
  bool withPanel_ = false;
  engine::Weak<engine::GameObject> grayTarget_;
  float grayScale_ = 1.0f;
  engine::Weak<engine::GameObject> textTarget_;
  engine::Weak<engine::GameObject> handStart_;
  engine::Weak<engine::GameObject> handEnd_;
  float handTime_ = 0.0f;
  float tapTime_ = 0.0f;
  float pulseTime_ = 0.0f;
};
