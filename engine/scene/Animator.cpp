// Animator timing: clip passes counted on game time, events after the state is updated.
#include "engine/scene/Animator.h"

#include "engine/scene/Engine.h"

namespace engine {

// Runs a clock over one current state: Play resets it, Update advances it by scaled frame time and
// decides when a pass ends, and normalizedTime turns it into a fraction for readers. The current
// state is kept as an index into states_, so adding states can reallocate the vector without
// breaking it. Re-adding a name edits its entry in place and leaves the clock alone.
void Animator::AddState(const std::string& name, float length, bool loop) {
  for (State& s : states_) {
    if (s.name == name) {
      s.length = length;
      s.loop = loop;
      return;
    }
  }
  states_.push_back({name, length, loop});
}

const Animator::State* Animator::Find(const std::string& name) const {
  for (const State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::Play(const std::string& name) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) {
      current_ = static_cast<int>(i);
      elapsed_ = 0;
      ended_ = false;
      return true;
    }
  }
  return false;
}

float Animator::ClipLength(const std::string& name) const {
  const State* s = Find(name);
  return s ? s->length : 0.0f;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0;
  const State& s = states_[static_cast<size_t>(current_)];
  // A state without length counts as finished, which also avoids dividing by zero.
  if (s.length <= 0) return 1;
  const float t = elapsed_ / s.length;
  return t > 1 ? 1 : t;
}

void Animator::Update() {
  if (current_ < 0 || ended_) return;
  const int playing = current_;
  const State& s = states_[static_cast<size_t>(playing)];
  elapsed_ += engine().time().deltaTime * speed_;
  if (s.length > 0 && elapsed_ < s.length) return;
  if (s.loop && s.length > 0) {
    // Keeps the overshoot so loops do not drift: with length 0.5 and elapsed 1.2, two whole passes
    // are dropped and 0.2 remains.
    elapsed_ -= s.length * static_cast<float>(static_cast<int>(elapsed_ / s.length));
  } else {
    // Holding the clock at the length keeps normalizedTime at 1 until Play clears ended_.
    elapsed_ = s.length > 0 ? s.length : 0;
    ended_ = true;
  }
  // The handler may Play another state; the copy keeps the name valid.
  if (onClipEnd_) {
    const std::string name = s.name;
    onClipEnd_(name);
  }
}

}  // namespace engine
