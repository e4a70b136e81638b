// The Orange food dispenser on the map: feeding it postpones the Orange monster's next appearance.
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Timers.h"

namespace engine {
class AudioSourceComponent;
class GameObject;
}  // namespace engine

/// On the dispenser's object, beside its trigger volume. Not pooled: placed with the map.
class FoodOrange_Machine : public engine::Component {
 public:
  /// Seconds the two parts turn; real seconds before the dispenser works again.
  static constexpr float kTurnSeconds = 2.0f;
  static constexpr float kRestSeconds = 45.0f;
  /// The Orange countdown after a feed, running seconds.
  static constexpr float kFedOrangeTime = 120.0f;

  bool isActive = false;
  engine::GameObject* Body2 = nullptr;
  engine::GameObject* Body3 = nullptr;
  glm::vec3 Body2_StartRot{0.0f, 0.0f, 135.0f};
  glm::vec3 Body3_EndRot{90.0f, 0.0f, 0.0f};
  engine::AudioSourceComponent* AS = nullptr;

  void OnTriggerEnter(engine::Collider* other) override;
  const char* typeName() const override { return "FoodOrange_Machine"; }

 protected:
  void OnDestroy() override;

 private:
  engine::TimerHandle rest_;
};
