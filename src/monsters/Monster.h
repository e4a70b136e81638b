// The monster base: kind, navigation agent, skins, animation controller and the five-state machine.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "src/core/EventHandler.h"
#include "src/core/GameEventListeners.h"
#include "src/data/Data_Room.h"
#include "src/data/Enums.h"
#include "src/monsters/StateMachine.h"
#include "src/world/DebugDraw.h"

namespace engine {
class Animator;
class AudioSourceComponent;
class Collider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine
class MonsterConfig;

/// Base of Blue, Green and Orange. A pooled object: activation starts its life in a level and
/// deactivation ends it. Each frame (unless the game is paused) the state machine's execute
/// step runs; every transition is a CURRENT_STATE set made by a kind, a catch or a timed call.
class Monster : public engine::Component, public IEndState, public IDebugDrawable {
 public:
  struct MonsterSkin {
    engine::GameObject* SkinObj = nullptr;
    std::string SkinSprite;
    const ::MonsterConfig* MonsterConfig = nullptr;
  };

  /// Names of the animation states every skin carries ("Turn" only on Blue bodies).
  static inline const std::string kIdle = "Idle";
  static inline const std::string kWalk = "Walk";
  static inline const std::string kRun = "Run";
  static inline const std::string kCatch = "Catch";
  static inline const std::string kTurn = "Turn";
  /// GetMonsterRoom's random draws before it walks the list: dozens of rooms in play, most of
  /// them far enough, are found in a handful of draws.
  static constexpr int kMaxRoomDraws = 64;
  /// Rooms whose ids differ from the player's start room by less than this are too close.
  static constexpr int kMinRoomIdDistance = 4;

  MONSTER_TYPE _TYPE = MONSTER_TYPE::BLUE;
  engine::Animator* animator = nullptr;
  std::unique_ptr<StateMachine<Monster>> m_StateMachine;
  MONSTER_STATE m_current_state = MONSTER_STATE::IDLE;
  engine::NavMeshAgent* navMeshAgent = nullptr;
  std::vector<MonsterSkin> SkinArray;
  int randomSkinCoeff = 0;
  float Speed_Normal = 0.0f;
  float Speed_Boost = 0.0f;
  /// Where the camera stands to show this monster's catch.
  engine::Transform* DeadView = nullptr;

  Monster();
  ~Monster() override;

  void OnSetEndState(END_STATE state) override;
  MONSTER_STATE CURRENT_STATE() const { return m_current_state; }
  /// Stores the value, then changes the state machine to that state (no callbacks when it is
  /// the state the monster is already in).
  virtual void CURRENT_STATE(MONSTER_STATE value);

  /// A room in play at least 4 ids away from the player's start room. Draws are bounded
  /// (kMaxRoomDraws, then the first such room in list order); null, with the cause logged, when
  /// every room in play lies within 3 ids of the player's or none is in play.
  const Data_Room* GetMonsterRoom();
  virtual void LoadSkin();
  virtual void LoadSoundState() {}
  virtual void LoadConfig(const ::MonsterConfig& config);
  virtual void ChangeSkin();
  virtual void ChangeSkinByType(MONSTER_TYPE /*type*/) {}
  void SetSpeed(float speed);
  void SetEnableNavMeshAgent(bool on);
  bool NavMeshAgentEnabled() const;
  /// Sends the agent towards `target` when it is on.
  void SetDestination(const glm::vec3& target);

  virtual void OnIdleEnter();
  virtual void OnIdleExecute() {}
  virtual void OnIdleExit() {}
  virtual void OnRunningEnter();
  virtual void OnRunningExecute() {}
  virtual void OnRunningExit() {}
  virtual void OnWalkingEnter();
  virtual void OnWalkingExecute() {}
  virtual void OnWalkingExit() {}
  virtual void OnCatchEnter();
  virtual void OnCatchExecute() {}
  virtual void OnCatchExit() {}
  virtual void OnTurnEnter() {}
  virtual void OnTurnExecute() {}
  virtual void OnTurnExit() {}

  /// The game state of the running game (DEFAULT without one).
  GAME_STATE GameState() const;
  /// The Green and Orange catch: "player_arrested", then LOSE and "end_game" unless the player
  /// was already arrested. Anything but the player, or an attempt already over, is ignored.
  void CatchAndEndAttempt(engine::Collider* other);
  /// The stored sound switch is on.
  static bool SoundOn();
  /// Mutes `source` unless `on` and the sound switch is on.
  static void MuteUnlessOn(engine::AudioSourceComponent* source, bool on);
  /// Plays `state` on the shown skin's animator when its object is active in the scene.
  void PlayAnimation(const std::string& state);

  /// Where the monster stands.
  glm::vec3 position() const;

  /// The developer views: the vision cone with a line to each target seen, the kind, state and
  /// destination as a label, and the navigation path ahead.
  void DrawDebug(DebugSketch& sketch, uint32_t layers) const override;

  const char* typeName() const override { return "Monster"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  /// The base activation: sound state, navigation agent on.
  void BaseActivation();
  /// The base frame: the state's execute step unless the game is paused.
  void BaseUpdate();

 private:
  EventSubscription onSoundState_, onEndState_;
};

/// The shared state objects. Each forwards to the owner's callbacks of its state.
class IdleState : public IState<Monster> {
 public:
  static IdleState* Instance();
  void Enter(Monster* m) override { m->OnIdleEnter(); }
  void Execute(Monster* m) override { m->OnIdleExecute(); }
  void Exit(Monster* m) override { m->OnIdleExit(); }
};
class WalkingState : public IState<Monster> {
 public:
  static WalkingState* Instance();
  void Enter(Monster* m) override { m->OnWalkingEnter(); }
  void Execute(Monster* m) override { m->OnWalkingExecute(); }
  void Exit(Monster* m) override { m->OnWalkingExit(); }
};
class RunningState : public IState<Monster> {
 public:
  static RunningState* Instance();
  void Enter(Monster* m) override { m->OnRunningEnter(); }
  void Execute(Monster* m) override { m->OnRunningExecute(); }
  void Exit(Monster* m) override { m->OnRunningExit(); }
};
class CatchState : public IState<Monster> {
 public:
  static CatchState* Instance();
  void Enter(Monster* m) override { m->OnCatchEnter(); }
  void Execute(Monster* m) override { m->OnCatchExecute(); }
  void Exit(Monster* m) override { m->OnCatchExit(); }
};
class TurnState : public IState<Monster> {
 public:
  static TurnState* Instance();
  void Enter(Monster* m) override { m->OnTurnEnter(); }
  void Execute(Monster* m) override { m->OnTurnExecute(); }
  void Exit(Monster* m) override { m->OnTurnExit(); }
};
