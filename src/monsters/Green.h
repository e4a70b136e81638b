// Green: the slow wanderer (kinds GREEN, SCREECH, EYES, FIGURE). Creeps between monster positions,
// rests 10 to 29 s, screams every 15 s and catches by touch (the hiding box does not help).
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Routine.h"
#include "src/monsters/Monster.h"

namespace engine {
class AudioSourceComponent;
class Collider;
}  // namespace engine

class Green : public Monster {
 public:
  static constexpr float kWalkSpeed = 0.3f;
  static constexpr float kIdleSpeed = 0.0f;
  static constexpr float kArriveDistance = 1.0f;
  /// Rest: whole seconds drawn from [kRestMin, kRestMax] (unscaled time).
  static constexpr int kRestMin = 10;
  static constexpr int kRestMax = 29;
  /// A scream starts every this many seconds of game time.
  static constexpr int kScreamPeriod = 15;

  glm::vec3 TargetPosition{0.0f};
  float DistanceToCheck = 0.0f;
  engine::AudioSourceComponent* AS_Scream = nullptr;
  engine::AudioSourceComponent* AS_Walking = nullptr;
  /// A copy of the spawn room; Id_Room 0 when none.
  Data_Room CurrentRoom;

  /// Places the Green in a room away from the player. False (logged) when no room or position serves.
  bool ReloadSpawnPosition();
  void ChangeSkinByType(MONSTER_TYPE type) override;
  void ReloadCheckPosition();
  void DoObserving();
  engine::Routine DoScream(int time);
  void LoadSoundState() override;
  void PlaySoundWalking(bool b);
  void PlaySoundScream(bool b);
  /// The last rest drawn, seconds (tests, debug view).
  int lastRest() const { return lastRest_; }

  void OnIdleEnter() override;
  void OnWalkingEnter() override;
  void OnWalkingExecute() override;
  void OnCatchEnter() override;

  void OnTriggerEnter(engine::Collider* other) override;
  const char* typeName() const override { return "Green"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int lastRest_ = 0;
};
