// Starts the scripted tutorial steps by number; step 1 (the opening story) is built here.
#pragma once
#include <functional>

#include "src/core/MonoSingleton.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class TutorialController : public MonoSingleton<TutorialController> {
 public:
  /// Templates of the staged steps (builders of a fresh step object); empty ones are steps
  /// that join with later issues.
  using Template = std::function<engine::GameObject*(engine::Scene&)>;
  Template Tutorial_01;
  Template Tutorial_02;
  Template Tutorial_03;
  Template Tutorial_04;
  Template Tutorial_05;
  Template Tutorial_06;

  /// Steps 1 to 9; any other number does nothing.
  void Play(int Idx);
  /// True when step `Idx` has a scene to play (the monster reviews 3 to 6 only once their
  /// templates are set); callers that would hand the screen to a step check this first.
  bool IsStaged(int Idx) const;
  /// How many steps were started (debug views and tests).
  int playCount() const { return playCount_; }
  int lastPlayed() const { return lastPlayed_; }

  const char* typeName() const override { return "TutorialController"; }

 protected:
  void OnCreated() override;

 private:
  int playCount_ = 0;
  int lastPlayed_ = 0;
};
