// Particle pool simulation and emission.
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Particles live in one vector whose size is the live count. Play resets the emission state and
// calls Emit for the burst; Update calls Emit for the steady flow, then ages, moves and compacts
// the pool. AppendTo turns what remains into quads, with size and colour taken from age over life.
// The component is registered with the render system from OnEnable to OnDisable, which also
// empties the pool.
void ParticleBurst::OnEnable() {
  particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Register(this);
  if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Of(*this)) rs->Unregister(this);
  particles_.clear();
  playing_ = false;
  emitCarry_ = 0.0f;
}

void ParticleBurst::Play() {
  playing_ = emissionRate > 0.0f;
  emitCarry_ = 0.0f;
  Emit(burstCount);
}

uint64_t ParticleBurst::NextEffectSeed() {
  // Deterministic per process: the n-th effect made gets the n-th seed.
  static uint64_t next = 0x2545f4914f6cdd1dULL;
  next += 0x9e3779b97f4a7c15ULL;
  return next;
}

void ParticleBurst::Emit(int count) {
  if (!gameObject() || !scene().hasEngine() || !isActiveAndEnabled()) return;
  const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
  // Covers a maxParticles raised since OnEnable, so the push_back calls below stay within reserved
  // space.
  if (particles_.capacity() < cap) particles_.reserve(cap);
  Random& rng = rng_;
  const Transform* t = transform();
  const glm::vec3 origin = t->position();
  const glm::quat rot = t->rotation();
  const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
  for (int i = 0; i < count && particles_.size() < cap; ++i) {
    // Uniform over the spherical cap of half-angle `spread` around local +Y.
    const float cosMin = std::cos(spread);
    // Area on a sphere is proportional to height, so a uniform y gives uniform directions: a
    // spread of 180 degrees draws y from -1 to 1, and 90 degrees from 0 to 1.
    const float y = rng.Range(cosMin, 1.0f);
    const float phi = rng.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const glm::vec3 dir = rot * glm::vec3(r * std::cos(phi), y, r * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = dir * rng.Range(speedMin, std::max(speedMin, speedMax));
    p.age = 0.0f;
    // The floor keeps life above zero, since AppendTo divides by it.
    p.life = std::max(rng.Range(lifetimeMin, std::max(lifetimeMin, lifetimeMax)), 1e-3f);
    p.rotation = rng.Range(0.0f, glm::two_pi<float>());
    p.spin = rng.Range(-2.0f, 2.0f);
    particles_.push_back(p);
  }
}

void ParticleBurst::Update() {
  if (particles_.empty() && !playing_) return;
  const Time& time = engine().time();
  const float dt = unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  if (dt <= 0.0f) return;
  if (playing_) {
    emitCarry_ += emissionRate * dt;
    const int n = static_cast<int>(emitCarry_);
    // The fraction is carried over: at 10 particles per second and a dt of 0.05, about every
    // second update emits one.
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  size_t live = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    // Survivors move down over the dead in their old order; live never passes i, so no unread
    // particle is overwritten.
    particles_[live++] = p;
  }
  particles_.resize(live);
}

void ParticleBurst::AppendTo(FrameDrawList& frame, TextureId texture) const {
  for (const Particle& p : particles_) {
    const float k = p.age / p.life;
    ParticleQuad q;
    q.position = p.position;
    q.size = glm::mix(startSize, endSize, k);
    q.color = glm::mix(startColor, endColor, k);
    q.rotation = p.rotation;
    q.texture = texture;
    q.additive = additive;
    frame.particles.push_back(q);
  }
}

}  // namespace engine
