// The hiding box: pulled over the player's view from level 4 on, hides them from unaware monsters.
#pragma once
#include <glm/glm.hpp>
#include "src/core/GameEventListeners.h"

#include "engine/scene/Tween.h"
#include "src/core/MonoSingleton.h"

namespace engine {
class GameObject;
}
class Monster;

class CartonBox : public MonoSingleton<CartonBox>, public IArrested {
 public:
  bool isBox = false;
  bool isDoAnim = false;
  glm::vec3 V3_Unboxing{-75.0f, 0.0f, 0.0f};
  /// The box model (shown while the box is on or moving).
  engine::GameObject* meshRenderer = nullptr;
  engine::TweenHandle CurrentTween;
  glm::vec3 V3_EndPos{-0.01f, -0.2f, -0.01f};
  glm::vec3 V3_FirstStep{-0.01f, -0.074f, -0.0145f};
  glm::vec3 V3_SecondStep{-0.01f, -0.074f, 0.543f};
  glm::vec3 V3_FirstRotation{90.0f, 0.0f, 0.0f};

  static constexpr float kStandingHeight = 1.375f;
  static constexpr float kHiddenHeight = 0.78f;

  /// Toggles the box; ignored while an animation runs.
  void Boxing();
  /// Takes the box off at once (the camera root is left where it is).
  void ResetBox();
  /// Handler of "player_arrested".
  void OnArrested(Monster* monster) override;

  const char* typeName() const override { return "CartonBox"; }

 protected:
  void OnCreated() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Puts the box under the player's camera root (it moves with the view); true once done.
  bool AttachToPlayer();
  void BoxOn();
  void BoxOff();
  void SetBoxButtonLook(bool boxing);
  engine::Transform* boxTransform() const;
  engine::Transform* cameraRoot() const;
  EventSubscription onArrested_;
};
