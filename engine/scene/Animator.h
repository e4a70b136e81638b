// Animation controller: named states with clip lengths, played by name, with end-of-clip events.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

/// Plays one state at a time on game time. Visuals may be procedural: a renderer or pose code
/// reads currentState() and normalizedTime(); the timing and events are what the game relies on.
/// Playing a state this animator does not have is ignored (a skin may lack a state).
class Animator : public Component {
 public:
  struct State {
    std::string name;
    float length = 1.0f;  ///< seconds at speed 1
    bool loop = false;
  };
  using ClipEvent = std::function<void(const std::string& state)>;

  const char* typeName() const override { return "Animator"; }

  /// Adds or replaces a state. A length <= 0 ends on the next update.
  void AddState(const std::string& name, float length, bool loop = false);
  bool HasState(const std::string& name) const { return Find(name) != nullptr; }
  /// Starts `name` from its beginning; returns false (and changes nothing) when there is no such state.
  bool Play(const std::string& name);
  const std::string& currentState() const {
    return current_ < 0 ? kNone : states_[static_cast<size_t>(current_)].name;
  }
  bool IsPlaying(const std::string& name) const { return currentState() == name; }
  /// 0 at the start of the clip, 1 at its end (loops wrap back to 0).
  float normalizedTime() const;
  /// Length of the named state's clip, or 0 when absent.
  float ClipLength(const std::string& name) const;
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

  /// Called at the end of every clip pass (each loop of a looping state, once for the others).
  void SetClipEndEvent(ClipEvent event) { onClipEnd_ = std::move(event); }

 protected:
  void Update() override;

 private:
  const State* Find(const std::string& name) const;
  static inline const std::string kNone;
  std::vector<State> states_;
  int current_ = -1;
  float elapsed_ = 0;
  float speed_ = 1.0f;
  bool ended_ = false;
  ClipEvent onClipEnd_;
};

}  // namespace engine
