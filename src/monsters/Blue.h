// Blue: the patrolling hunter (kinds BLUE, HALT, SEEK, RIVOZ). Wanders between monster positions,
// screams and runs at the player it sees, catches through its catch volume.
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Routine.h"
#include "engine/scene/Timers.h"
#include "src/monsters/Monster.h"

namespace engine {
class AudioSourceComponent;
class Collider;
}  // namespace engine
class FieldOfView;

class Blue : public Monster, public IFailedMinigame {
 public:
  /// Navigation speeds, scene units per second.
  static constexpr float kWalkSpeed = 2.0f;
  static constexpr float kRunSpeed = 3.0f;
  /// A target this close counts as reached.
  static constexpr float kArriveDistance = 1.0f;
  /// Pauses: after activation, and on each arrival.
  static constexpr float kFirstPause = 3.0f;
  static constexpr float kArrivalPause = 5.0f;
  /// The sight-loss check's period (game time).
  static constexpr float kSightLossPeriod = 0.1f;
  /// Level 4's Blue: its start, the delays of its release (unscaled), and the room it heads for.
  static constexpr glm::vec3 kLevel4Start{-51.71f, 0.8f, -24.54f};
  static constexpr float kLevel4ReleaseDelay = 0.2f;
  static constexpr int kLevel4Room = 9;

  glm::vec3 TargetPosition{0.0f};
  engine::Transform* Player = nullptr;
  engine::AudioSourceComponent* audio_Foot = nullptr;
  engine::AudioSourceComponent* audio_Mouth = nullptr;
  ::FieldOfView* FieldOfView = nullptr;
  bool isSmart = false;
  bool isFirstTimeToSeePlayer = false;
  /// A copy of the spawn room (the map's lists may be rebuilt meanwhile); Id_Room 0 when none.
  Data_Room CurrentRoom;
  engine::TimerHandle TWObserving;
  bool isInCage = false;
  float DistanceToCheck = 0.0f;

  /// Places a Blue about to be shown: the cage (level 2), the fixed start (level 4), else a room
  /// away from the player or an iron-door room. False (logged) when no room or position serves.
  bool ReloadSpawnPosition();
  void LoadPositionBaseOnIronCage();
  void ReloadCheckPosition();
  void ReloadCheckPositionByRoom(int RoomId);
  void ChangeSkinByType(MONSTER_TYPE type) override;
  void OnFailedMinigame() override;
  void LoadSoundState() override;
  void PlaySoundWalking(bool b);
  void PlaySoundScream(bool b);
  void DoObserving(float delay);
  /// The catch volume met `other` (what Blue_CatchZone forwards).
  void OnCatchZoneEnter(engine::Collider* other);

  void OnIdleEnter() override;
  void OnIdleExit() override;
  void OnWalkingEnter() override;
  void OnRunningEnter() override;
  void OnCatchEnter() override;
  void OnTurnEnter() override;

  /// True when this Blue could catch a player in the box (it saw them first).
  bool SeesThroughBox() const { return isSmart; }

  const char* typeName() const override { return "Blue"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine CheckSightLoss(float time);
  /// Moves the body (agent included) to `p`.
  void PlaceAt(const glm::vec3& p);
  EventSubscription onFailedMinigame_;
};

/// The Blue's catch volume (a trigger on a child of the Blue).
class Blue_CatchZone : public engine::Component {
 public:
  Monster* monster = nullptr;
  Blue* blue = nullptr;
  const char* typeName() const override { return "Blue_CatchZone"; }
  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  void Start() override;
};
