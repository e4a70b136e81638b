// Starts the scripted tutorial steps by number, and holds the game while a board is walked through.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "src/core/EventHandler.h"
#include "src/core/GameEventListeners.h"
#include "src/core/MonoSingleton.h"
#include "src/data/Enums.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Monster;

/// A staged tutorial step (1 to 6): a scene object that runs once from Init.
class TutorialStep : public engine::Component {
 public:
  virtual void Init() = 0;
};

class TutorialController : public MonoSingleton<TutorialController>, public IStartGame, public IEndGame {
 public:
  /// Builders of a fresh step object (steps 1 to 6).
  using Template = std::function<engine::GameObject*(engine::Scene&)>;
  Template Tutorial_01;
  Template Tutorial_02;
  Template Tutorial_03;
  Template Tutorial_04;
  Template Tutorial_05;
  Template Tutorial_06;

  /// Steps 1 to 9; any other number does nothing.
  void Play(int Idx);
  /// How many steps were started (debug views and tests).
  int playCount() const { return playCount_; }
  int lastPlayed() const { return lastPlayed_; }

  // ---- the board walk-throughs (steps 7 to 9) ----

  /// The board step running (7, 8 or 9), or 0.
  int boardStep() const { return boardStep_; }
  /// The common opening: the monsters' agents off, the game held in DEFAULT, the skip button
  /// hidden; `circlePresses` lets the overlay's focus circle take presses.
  void OpenBoardStep(int step, bool circlePresses);
  /// The common closing: everything the opening changed back, the overlay hidden. Safe to call
  /// again. `resume` false leaves the game state alone (the attempt has ended meanwhile).
  void CloseBoardStep(bool resume = true);
  /// Runs `fn` after `seconds` of real time, unless the board step closes first.
  void After(float seconds, std::function<void()> fn);
  /// Makes `fn` the focus circle's only press handler (none when empty).
  void SetCircleHandler(std::function<void()> fn);

  // ---- staging ----

  /// The map's named place, or nothing (the lack is added to `missing`).
  std::optional<glm::vec3> Place(const char* name, std::vector<std::string>& missing) const;
  /// Whether the waiting scene has camera path `index` (the lack is added to `missing`).
  bool HasCameraPath(int index, std::vector<std::string>& missing) const;
  /// Logs that step `step` cannot run for want of `missing`, and what the game does instead.
  static void ReportMissing(int step, const std::vector<std::string>& missing, const std::string& instead);

  void OnStartGame(const LevelConfig::Data* data) override;
  void OnEndGame() override;

  const char* typeName() const override { return "TutorialController"; }

 protected:
  void OnCreated() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int playCount_ = 0;
  int lastPlayed_ = 0;
  /// The copy of each staged step still in the scene (one per step).
  std::array<engine::Weak<engine::GameObject>, 6> copies_;
  int boardStep_ = 0;
  GAME_STATE heldFrom_ = GAME_STATE::RUNNING;
  std::vector<engine::Weak<Monster>> frozen_;
  bool skipWasShown_ = true;
  bool helpWasShown_ = true;
  std::array<EventSubscription, 2> subscriptions_;
};
