// The Blue cage's rest pose and its burst.
#include "src/world/BlueCage.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "src/core/Utils.h"

namespace {
// Keeps a five-part cage in a fixed rest pose and blows it apart on request. ExplodeCage puts the
// parts back at rest and schedules Push, which hands them to physics and queues three real-time
// steps: the sinking of the parts, then the caller's two callbacks. The steps and the sinks all
// carry the cage as their tween target, so KillAll can drop the whole sequence. It has to run
// before Reset, or a sink still under way would pull the parts out of their pose.
struct RestPose {
  glm::vec3 position;
  glm::vec3 scale;
};
// Indexed like rb_cage, in the cage's local space: two sides along x, two along z, and the top
// last.
constexpr RestPose kRest[5] = {
    {{1.26f, 0.0915f, -5.722046e-8f}, {1, 1.415026f, 1}},
    {{-1.26f, 0.0915f, -5.722046e-8f}, {1, 1.415026f, 1}},
    {{0, 0.0915f, -1.162083f}, {1, 1.415026f, 1}},
    {{0, 0.0915f, 1.162083f}, {1, 1.415026f, 1}},
    {{5.505289e-7f, 3.5f, -1.438769e-7f}, {1, 1, 1}},
};
/// Real-time steps after the push, and where the parts sink to.
constexpr float kPushDelay = 0.3f;
constexpr float kSettleAt = 1.5f;
constexpr float kReleaseAt = 2.5f;
constexpr float kStartAt = 4.0f;
constexpr float kSinkY = -5.0f;
}  // namespace

void BlueCage::Reset() {
  for (size_t i = 0; i < rb_cage.size(); ++i) {
    engine::Rigidbody* rb = rb_cage[i];
    if (!rb) continue;
    rb->SetUseGravity(false);
    // The body turns kinematic before it is posed, so the simulation does not push it off the pose
    // written below.
    rb->SetIsKinematic(true);
    engine::Transform* t = rb->transform();
    t->SetLocalPosition(kRest[i].position);
    t->SetLocalScale(kRest[i].scale);
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

void BlueCage::KillAll() {
  for (engine::TweenHandle& h : steps_) {
    engine().tweens().Kill(h);
    h = {};
  }
  // The sinks started in Push have no handle in steps_; they can be stopped only through their
  // target.
  engine().tweens().KillTarget(this);
}

void BlueCage::ExplodeCage(Burst burst) {
  KillAll();
  Reset();
  burst_ = std::move(burst);
  bursting_ = true;
  steps_[0] = engine().tweens().DelayedCall(kPushDelay, [this] { Push(); }).SetTarget(this);
}

void BlueCage::Push() {
  steps_[0] = {};
  // The blast starts at the first side, not in the middle of the cage; the cage's own position
  // stands in when that part is null.
  const glm::vec3 centre = rb_cage[0] ? rb_cage[0]->transform()->position() : transform()->position();
  for (size_t i = 0; i < rb_cage.size(); ++i) {
    engine::Rigidbody* rb = rb_cage[i];
    if (!rb) continue;
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
    // The side opposite the blast gets less reach and lift: 1.5 and 5.5 with the default fields,
    // against 3.5 and 6.5 for the others.
    const float r = i == 1 ? radius - 2.0f : radius;
    const float up = i == 1 ? upwardMod - 1.0f : upwardMod;
    rb->AddExplosionForce(power, centre, r, up, engine::ForceMode::Impulse);
  }
  if (ExplosionFX) {
    ExplosionFX->gameObject()->SetActive(true);
    ExplosionFX->Play();
  }
  engine::TweenManager& tw = engine().tweens();
  steps_[1] = tw.DelayedCall(
                    kSettleAt,
                    [this] {
                      for (engine::Rigidbody* rb : rb_cage) {
                        if (!rb) continue;
                        // Kinematic again, so the tween alone moves the part. A delay of 0.5 to 1
                        // s plus a run of 2 to 4 s ends the sink 2.5 to 5 s after this step, while
                        // the level starts 2.5 s after it, so parts may still be sinking then.
                        rb->SetIsKinematic(true);
                        engine()
                            .tweens()
                            .MoveY(rb->transform(), kSinkY, Utils::rng().Range(2.0f, 4.0f))
                            .SetEase(engine::Ease::Linear)
                            .SetDelay(Utils::rng().Range(0.5f, 1.0f))
                            .SetTarget(this);
                      }
                    },
                    true)
                  .SetTarget(this);
  steps_[2] = tw.DelayedCall(
                    kReleaseAt,
                    [this] {
                      if (burst_.releaseBlue) burst_.releaseBlue();
                    },
                    true)
                  .SetTarget(this);
  steps_[3] = tw.DelayedCall(
                    kStartAt,
                    [this] {
                      // Cleared first, so code run by startLevel already sees isBursting() as
                      // false.
                      bursting_ = false;
                      if (burst_.startLevel) burst_.startLevel();
                    },
                    true)
                  .SetTarget(this);
}

void BlueCage::Update() {
  // The development key K puts the cage back together.
  if (engine::Input* input = engine().Get<engine::Input>(); input && input->GetKeyDown(engine::Key::K)) {
    KillAll();
    bursting_ = false;
    Reset();
  }
}

void BlueCage::OnDisable() {
  // A burst cut short here calls neither of its remaining callbacks, and the parts stay where they
  // are until the next Reset.
  KillAll();
  bursting_ = false;
}
