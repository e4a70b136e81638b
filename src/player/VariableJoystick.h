// The floating move joystick: base under the finger, knob, and the move vector it sends.
#pragma once
#include <glm/glm.hpp>
#include "src/core/GameEventListeners.h"

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"
#include "src/data/LevelConfig.h"

namespace engine {
class Canvas;
class RectTransform;
class UIImage;
}  // namespace engine

class Monster;

enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };
enum class JoystickType : int32_t { Fixed = 0, Floating = 1, Dynamic = 2 };

/// The joystick widget. Its own deflection (`input`) moves the knob; the move vector sent through
/// joystickOutputEvent is the finger's place in containerRect (x2.5 of its half-size units, not
/// clamped). Drags outside RUNNING release it.
class Joystick : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  engine::RectTransform* background = nullptr;
  engine::RectTransform* handle = nullptr;
  engine::RectTransform* baseRect = nullptr;
  engine::Canvas* canvas = nullptr;
  /// The canvas camera when the canvas renders through one.
  engine::Component* cam = nullptr;
  glm::vec2 input{0.0f};
  glm::vec2 InitAnchorPos{0.0f};
  engine::RectTransform* containerRect = nullptr;
  engine::RectTransform* handleRect = nullptr;
  bool invertXOutputValue = false;
  bool invertYOutputValue = false;
  float joystickRange = 50.0f;
  float magnitudeMultiplier = 1.0f;
  engine::UIEvent<glm::vec2> joystickOutputEvent;

  float Horizontal() const { return input.x; }
  float Vertical() const { return input.y; }
  glm::vec2 Direction() const { return input; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  /// Releases as if the finger were lifted (no pointer).
  virtual void Release();

  const char* typeName() const override { return "Joystick"; }

 protected:
  void Start() override;
  /// Dynamic mode drags the base after the finger.
  virtual void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius);
  void UpdateHandleRect(glm::vec2 position);
  void OutputPointerEventValue(glm::vec2 pointerPosition);
  /// The screen point in the local space of baseRect's parent as an anchored position.
  glm::vec2 ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const;
};

/// The move joystick on LeftZone: floats under the finger, listens to the game flow.
class VariableJoystick : public Joystick, public IStartGame, public IEndGame, public IArrested {
 public:
  float moveThreshold = 1.0f;
  JoystickType joystickType = JoystickType::Floating;
  glm::vec2 fixedPosition{0.0f};
  /// The joystick's own image; its touch reception is switched on and off.
  engine::UIImage* ActionZone = nullptr;
  engine::RectTransform* ContainerRect = nullptr;

  void SetMode(JoystickType type);
  /// Handler of "start_game": the move area receives touches again.
  void OnStartGame(const LevelConfig::Data* data) override;
  /// Handler of "end_game": released as if the finger were lifted.
  void OnEndGame() override;
  /// Handler of "player_arrested": the move area stops receiving touches.
  void OnArrested(Monster* monster) override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  /// Finger up without a pointer: the base hides (unless fixed) and everything returns to rest.
  void Release() override;

  const char* typeName() const override { return "VariableJoystick"; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius) override;

 private:
  std::array<EventSubscription, 3> subscriptions_;
};
