// Component for simple particle effects: bursts (and optional steady emission) of camera-facing
// quads with velocity, gravity, lifetime, size and colour fade.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace engine {

struct FrameDrawList;

/// Particles live in world space and start at the object's position, flying out within a cone
/// of `spreadDegrees` around the object's up (+Y; 180 = every direction). The pool is sized
/// once (maxParticles), so playing never allocates. Deactivating the object clears it.
/// Uses game time unless `unscaledTime` (so a paused game freezes the effect).
class ParticleBurst : public Component {
 public:
  const char* typeName() const override { return "ParticleBurst"; }

  int maxParticles = 64;
  int burstCount = 24;
  /// Particles per second while playing (0: bursts only).
  float emissionRate = 0.0f;
  float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
  float speedMin = 1.0f, speedMax = 3.0f;
  float spreadDegrees = 180.0f;
  glm::vec3 gravity{0.0f, -3.0f, 0.0f};
  float startSize = 0.15f, endSize = 0.02f;
  glm::vec4 startColor{1.0f, 0.85f, 0.4f, 1.0f};
  glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f};
  bool additive = true;
  bool playOnEnable = false;
  bool unscaledTime = false;
  std::string textureName = "fx/glow";

  /// Emits burstCount particles now and starts steady emission when emissionRate > 0.
  void Play();
  /// Emits `count` particles now (as many as the pool has room for); nothing while inactive.
  void Emit(int count);
  /// Stops steady emission; live particles finish their lives.
  void Stop() { playing_ = false; }
  /// Removes every particle.
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  /// Adds the live particles to a frame.
  void AppendTo(FrameDrawList& frame, TextureId texture) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class RenderSystem;
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float life;
    float rotation;
    float spin;
  };
  std::vector<Particle> particles_;
  /// Effects draw from a source of their own: sparks must not shift a seeded run's gameplay draws.
  Random rng_{NextEffectSeed()};
  static uint64_t NextEffectSeed();
  float emitCarry_ = 0.0f;
  bool playing_ = false;
  TextureId texture_ = kWhiteTexture;
  std::string resolvedName_;
  int renderIndex_ = -1;
};

}  // namespace engine
