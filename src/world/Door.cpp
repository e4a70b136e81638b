// Door swings (game time) with real-time waits before closing and before the iron leaves slide.
#include "src/world/Door.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/Constant.h"
#include "src/data/PlayerData.h"
#include "src/minigames/rules/Tablet.h"
#include "src/services/SoundManager.h"

namespace {

// Does nothing for null, so Reset and the iron slide can name the iron parts without first asking
// whether this door has them.
void Show(engine::Transform* t, bool shown) {
  if (t) t->gameObject()->SetActive(shown);
}

// A solid leaf blocks bodies; a non-solid one keeps its collider but only as a trigger. A leaf
// without a collider is left as it is.
void SetSolid(engine::Transform* leaf, bool solid) {
  if (!leaf) return;
  if (auto* c = leaf->gameObject()->GetComponent<engine::Collider>()) c->SetIsTrigger(!solid);
}

}  // namespace

// Reads each leaf's own active flag, which Reset(true) clears, so the leaves of an iron door make
// no swing sound.
bool Door::LeavesShown() const {
  return (Left_Door && Left_Door->gameObject()->activeSelf()) ||
         (Right_Door && Right_Door->gameObject()->activeSelf());
}

// Covers opening and closing swings alike, so two tweens never turn the same leaf in opposite
// directions. Pending close waits have no handle here; the opening number makes them harmless
// instead.
void Door::StopLeafTweens() {
  engine::TweenManager& tw = engine().tweens();
  for (engine::TweenHandle* h : {&LeftTween, &RightTween, &CloseLeftTween, &CloseRightTween}) {
    if (*h) tw.Kill(*h);
    *h = {};
  }
}

// Includes the wait, so a slide that has not begun is called off as well.
void Door::StopIronTweens() {
  engine::TweenManager& tw = engine().tweens();
  for (engine::TweenHandle* h : {&ironWait_, &ironLeftSlide_, &ironRightSlide_}) {
    if (*h) tw.Kill(*h);
    *h = {};
  }
}

void Door::DoOpenTheDoor(Type_Open type) {
  if (isOpen || isDisable) return;
  // DEFAULT names no swing direction; only the two zones open doors.
  if (type == Type_Open::DEFAULT) return;
  // Set as the swing starts, so entering a zone during the 0.7 s of opening does not start it
  // again.
  isOpen = true;
  // Close waits hold the number of their own opening, so raising it here cancels those left over
  // from earlier ones.
  ++opening_;
  // Only an exit with this same direction can close the door: after DO_UP, an exit with DO_DOWN
  // returns at once.
  Temptype = type;
  StopLeafTweens();
  if (LeavesShown()) PlaySound(open);
  const bool up = type == Type_Open::DO_UP;
  engine::TweenManager& tw = engine().tweens();
  if (Right_Door) {
    RightTween = tw.LocalRotate(Right_Door, up ? Constant::RightDoor_Up_Rot : Constant::RightDoor_Down_Rot,
                                kOpenDuration)
                     .SetTarget(this);
  }
  if (Left_Door) {
    LeftTween =
        tw.LocalRotate(Left_Door, up ? Constant::LeftDoor_Up_Rot : Constant::LeftDoor_Down_Rot, kOpenDuration)
            .SetTarget(this);
  }
}

void Door::DoCloseTheDoor(Type_Open type) {
  // isDisable is read at the exit, not when the wait ends, so a door disabled in between still
  // swings shut.
  if (type != Temptype || isDisable) return;
  StopLeafTweens();
  // Every exit runs its own wait: a second body leaving the zone must not push back the close
  // the first one scheduled. A wait from before the door last closed is stale.
  const uint32_t opening = opening_;
  engine()
      .tweens()
      .DelayedCall(
          kCloseDelay,
          [this, opening] {
            // Exits at 0 s and 1 s give waits ending at 1.5 s and 2.5 s. The first closes the door
            // and the second finds isOpen false. Had the door reopened at 2 s, opening_ would have
            // grown from 1 to 2, and the second wait, holding 1, would leave the new opening
            // alone.
            if (opening != opening_ || !isOpen) return;
            if (LeavesShown()) PlaySound(close);
            Temptype = Type_Open::DEFAULT;
            // Cleared before the closing swing runs, so a body entering a zone meanwhile can
            // reopen the door; DoOpenTheDoor then stops the closing tweens first.
            isOpen = false;
            engine::TweenManager& tw = engine().tweens();
            if (Right_Door) {
              CloseRightTween = tw.LocalRotate(Right_Door, glm::vec3(0.0f), kCloseDuration).SetTarget(this);
            }
            if (Left_Door) {
              // The closed left leaf is not at zero like the right one: its rest rotation comes
              // from the map, 180 degrees of yaw by default.
              CloseLeftTween = tw.LocalRotate(Left_Door, InitLeft_Rot, kCloseDuration).SetTarget(this);
            }
          },
          /*unscaled=*/true)
      .SetTarget(this);
}

void Door::Reset(bool iron) {
  // Must come first: a slide still running would pull the leaves off the closed position set
  // below, and its completion would hide the frame again.
  StopIronTweens();
  isIron = iron;
  for (engine::Transform* leaf : {Iron_LeftDoor, Iron_RightDoor}) {
    if (!leaf) continue;
    leaf->SetLocalPosition(kIronClosedPosition);
    // Undoes the switch to triggers made by DoOpenIronDoor.
    SetSolid(leaf, true);
  }
  // Shown for ordinary doors too, but the map builder puts the terminal under the iron frame, so
  // it is visible only while the frame is.
  Show(Tablet, true);
  Show(IronDoor, iron);
  Show(Iron_LeftDoor, iron);
  Show(Iron_RightDoor, iron);
  Show(Left_Door, !iron);
  Show(Right_Door, !iron);
}

void Door::DoOpenIronDoor() {
  if (isDisable) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::LIGHT_TV);
  // The member Tablet hides the class of the same name inside Door, hence the leading colons.
  if (::Tablet* terminal = Tablet ? Tablet->gameObject()->GetComponent<::Tablet>() : nullptr)
    terminal->DoComplete();
  // A repeated call restarts the wait instead of running two slides at once.
  StopIronTweens();
  ironWait_ = engine()
                  .tweens()
                  .DelayedCall(
                      kIronDelay,
                      [this] {
                        ironWait_ = {};
                        // Bodies can pass as soon as the slide begins, not 4.5 s later when it
                        // ends.
                        SetSolid(Iron_LeftDoor, false);
                        SetSolid(Iron_RightDoor, false);
                        Show(Tablet, false);
                        PlaySound(iron_door_open);
                        engine::TweenManager& tw = engine().tweens();
                        if (Iron_LeftDoor) {
                          // Starts from the present position so that only x changes: the left leaf
                          // goes from 0 to -0.8 and keeps its height of 0.55.
                          glm::vec3 to = Iron_LeftDoor->localPosition();
                          to.x = kIronLeftOpenX;
                          ironLeftSlide_ = tw.LocalMove(Iron_LeftDoor, to, kIronSlideDuration)
                                               .SetEase(engine::Ease::Linear)
                                               .SetTarget(this)
                                               .OnComplete([this] {
                                                 ironLeftSlide_ = {};
                                                 // The left leaf's completion also retires the frame
                                                 // and isIron, as both slides start together and last
                                                 // equally long. The ordinary leaves stay hidden
                                                 // until Reset(false), so the doorway is left open.
                                                 Show(IronDoor, false);
                                                 Show(Iron_LeftDoor, false);
                                                 isIron = false;
                                               });
                        }
                        if (Iron_RightDoor) {
                          glm::vec3 to = Iron_RightDoor->localPosition();
                          to.x = kIronRightOpenX;
                          ironRightSlide_ = tw.LocalMove(Iron_RightDoor, to, kIronSlideDuration)
                                                .SetEase(engine::Ease::Linear)
                                                .SetTarget(this)
                                                .OnComplete([this] {
                                                  ironRightSlide_ = {};
                                                  Show(Iron_RightDoor, false);
                                                });
                        }
                      },
                      /*unscaled=*/true)
                  .SetTarget(this);
}

void Door::PlaySound(const engine::AudioClip* clip) {
  if (!AudioSource || !clip) return;
  // With no player data the clip stays silent, as it does for a SoundState other than 1.
  PlayerData* data = PlayerData::Instance();
  if (data && data->SoundState() == 1) AudioSource->PlayOneShot(clip);
}

// Every tween and wait above is tagged with this door, so one call reaches them all, even close
// waits whose handles were not kept. Their callbacks use the door and must not outlive it.
void Door::OnDestroy() { engine().tweens().KillTarget(this); }
