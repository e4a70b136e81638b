// The map's fixed Blue cage: five parts that hold Blue at the start of early levels and burst apart.
#pragma once
#include <array>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

namespace engine {
class ParticleBurst;
class Rigidbody;
}  // namespace engine

/// The parts are children of the cage's object (four sides and the top), built by the map.
/// The burst's later steps belong to the opening scene that starts it: it passes them in.
class BlueCage : public engine::Component {
 public:
  std::array<engine::Rigidbody*, 5> rb_cage{};  ///< rb_cage1 .. rb_cage5
  engine::ParticleBurst* ExplosionFX = nullptr;
  float power = 0.01f;
  float radius = 3.5f;
  float upwardMod = 6.5f;

  /// The steps after the burst, on real time from the push: at 2.5 s Blue leaves the cage, at
  /// 4 s the level starts.
  struct Burst {
    std::function<void()> releaseBlue;
    std::function<void()> startLevel;
  };

  /// The five parts back in their rest pose: no gravity, kinematic.
  void Reset();
  /// Reset, 0.3 s of game time, the push, then the sink and the two steps of `burst`.
  void ExplodeCage(Burst burst);
  bool isBursting() const { return bursting_; }

  const char* typeName() const override { return "BlueCage"; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Push();
  void KillAll();
  Burst burst_;
  bool bursting_ = false;
  engine::TweenHandle steps_[4];
};
