// The camera director: the follow camera during play, authored flights in the waiting scene.
#pragma once
#include <vector>
#include "src/core/GameEventListeners.h"

#include <glm/glm.hpp>

#include "engine/scene/Tween.h"
#include "src/core/MonoSingleton.h"
#include "src/data/LevelConfig.h"

class Monster;

class CameraController : public MonoSingleton<CameraController>, public IStartGame, public IArrested {
 public:
  enum class TypeCine : int32_t { GOSTRAIGHT = 0, ROTATE_AROUND = 1 };

  /// The monster review (tutorial step) a level opens on in the waiting scene: 4 -> 3, 12 -> 4,
  /// 7 -> 5, 8 -> 6; 0 for every other level.
  static int ReviewStepForLevel(int level);

  /// One authored waiting-scene flight.
  struct PathToCam {
    TypeCine _type = TypeCine::GOSTRAIGHT;
    glm::vec3 start_pos{0.0f};
    glm::vec3 end_pos{0.0f};
    glm::vec3 rotation{0.0f};
    float GS_time = 20.0f;
    glm::vec3 RA_Position{0.0f};
    glm::vec3 RA_StartEuler{0.0f};
    glm::vec3 RA_EndEuler{0.0f};
    float RA_time = 15.0f;
  };

  std::vector<PathToCam> ListPath;
  /// The waiting-scene flights may run.
  bool isDoAnim = true;
  engine::TweenHandle CurrentTween;

  /// The brain switch: on, the virtual camera that follows the player drives the main camera.
  void ActiveBrain(bool on);
  bool brainEnabled() const;

  /// Handler of "start_game": no more flights; brain on.
  void OnStartGame(const LevelConfig::Data* data) override;
  /// Handler of "player_arrested": the catch view (with the monsters; only its first steps now).
  void OnArrested(Monster* monster) override;

  /// Starts the waiting-scene flights (or, right after launch on levels 4, 7, 8 and 12, that
  /// level's tutorial step instead).
  void DoAnimInWaitingScene();
  /// Brain off, stops the running flight and flies path `PathIdx`; then random flights again.
  void DoAnimInWaitingScene(int PathIdx);
  /// Stops the running flight and flies one of the paths chosen at random (a review that cannot
  /// be staged leaves the waiting scene to its flights this way).
  void FlyRandomPath();
  /// Stops the running flight.
  void StopAnim();

  /// Loads ListPath from the shipped map's authored camera paths (false and a logged error when
  /// the map cannot be read).
  bool LoadPaths();

  const char* typeName() const override { return "CameraController"; }

 protected:
  void OnCreated() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FlyPath(const PathToCam& p);
  std::array<EventSubscription, 2> subscriptions_;
  bool brainOn_ = true;
};
