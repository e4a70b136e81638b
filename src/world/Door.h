// A double swing door opened by its two zones, which a blocker can disable and an iron door can cover.
#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

namespace engine {
class AudioClip;
class AudioSourceComponent;
class Transform;
}  // namespace engine

/// The leaves, iron parts and terminal are children of the door's object, set by the map builder;
/// the iron parts and terminal are null on doors that cannot become iron doors.
/// Navigation: an ordinary door never closes the way to agents (its zones open it for monsters
/// as for the player); the iron frame carries a NavMeshObstacle over the doorway, so an iron door
/// shuts it from Reset(true) until its leaves have slid apart.
class Door : public engine::Component {
 public:
  enum class Type_Open : int32_t { DEFAULT = 0, DO_UP = 1, DO_DOWN = 2 };

  /// Opening swing time and closing swing time (seconds of game time), and the real-time wait
  /// before a close starts and before opened iron leaves slide.
  static constexpr float kOpenDuration = 0.7f;
  static constexpr float kCloseDuration = 1.0f;
  static constexpr float kCloseDelay = 1.5f;
  static constexpr float kIronDelay = 1.5f;
  static constexpr float kIronSlideDuration = 4.5f;
  /// Local x of the left and right iron leaves once slid apart.
  static constexpr float kIronLeftOpenX = -0.8f;
  static constexpr float kIronRightOpenX = 0.8f;
  /// Local position of both iron leaves while closed.
  static constexpr glm::vec3 kIronClosedPosition{0.0f, 0.55f, 0.0f};

  engine::Transform* Left_Door = nullptr;
  engine::Transform* Right_Door = nullptr;
  engine::Transform* Iron_LeftDoor = nullptr;   ///< carries a solid collider while closed
  engine::Transform* Iron_RightDoor = nullptr;  ///< carries a solid collider while closed
  engine::Transform* Tablet = nullptr;          ///< the door's minigame terminal
  engine::Transform* IronDoor = nullptr;        ///< the iron frame

  bool isOpen = false;
  bool isIron = false;
  bool isDisable = false;
  glm::vec3 InitLeft_Rot{0.0f, 180.0f, 0.0f};
  Type_Open Temptype = Type_Open::DEFAULT;

  engine::AudioSourceComponent* AudioSource = nullptr;
  const engine::AudioClip* open = nullptr;
  const engine::AudioClip* close = nullptr;
  const engine::AudioClip* iron_door_open = nullptr;

  /// The running leaf animations.
  engine::TweenHandle LeftTween, RightTween, CloseLeftTween, CloseRightTween;

  /// Opens the ordinary leaves in direction `type` unless the door is open or disabled.
  void DoOpenTheDoor(Type_Open type);
  /// Schedules the close (1.5 s of real time, then a 1 s swing) when `type` is the direction the
  /// door was opened in and the door is not disabled.
  void DoCloseTheDoor(Type_Open type);
  /// Sets the door up as an iron door (true) or an ordinary one (false). Also stops an iron
  /// opening still running from an earlier level.
  void Reset(bool isIron);
  /// Marks the terminal complete, then after 1.5 s of real time slides the iron leaves apart.
  /// Nothing happens on a disabled door.
  void DoOpenIronDoor();
  /// Plays the clip once on AudioSource while the stored SoundState is 1.
  void PlaySound(const engine::AudioClip* clip);

  const char* typeName() const override { return "Door"; }

 protected:
  void OnDestroy() override;

 private:
  void StopLeafTweens();
  void StopIronTweens();
  bool LeavesShown() const;

  engine::TweenHandle ironWait_, ironLeftSlide_, ironRightSlide_;
  /// Counts openings; a close wait acts only for the opening it was scheduled in.
  uint32_t opening_ = 0;
};
