// The game controller: game state, the running level's record and spawned objects, start, end, revive.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Timers.h"
#include "src/core/GameEventListeners.h"
#include "src/core/MonoSingleton.h"
#include "src/data/Data_Room.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"
#include "src/world/IGameFlow.h"

namespace engine {
class GameObject;
class Scene;
class VirtualCamera;
}  // namespace engine

class BoosterInGame;
class CageController;
class MapController;
class Container_Parent;
class DropItem;
class Monster;
class PlayerController;

/// Made from the resource "GameManager" by Facade. Its creation step builds the player, the
/// follow camera and the UI input dispatcher, enters the waiting scene, loads the level
/// configuration and makes the tutorial controller. Lives for the whole run.
class GameManager : public MonoSingleton<GameManager>, public IGameFlow, public IEndGame, public IEndState {
 public:
  /// timeClear at a start request: the start transition and countdown take about 10 seconds.
  static constexpr float kTimeClearAtStart = -10.0f;
  /// GetRoomForPlayer gives up after this many draws of rooms behind iron doors (the draw-again
  /// loop never ends when every room in play is behind one).
  static constexpr int kMaxPlayerRoomDraws = 64;

  GAME_STATE m_game_state = GAME_STATE::DEFAULT;
  ::LevelConfig LevelConfig;
  /// Per-skin monster speeds (MonsterConfig.json); a monster copies its level's record on LoadConfig.
  MonsterConfigTable MonsterConfigs;
  std::vector<DropItem*> listDropItems;
  std::vector<DropItem*> ExclusiveDropItemList;
  std::vector<Monster*> listMonters;
  std::vector<Container_Parent*> ListContainers;
  std::vector<BoosterInGame*> ListBoosterInGame;
  /// The cage controllers of the running level, from LoadCageController to teardown.
  std::vector<CageController*> ListCageControllers;
  ::PlayerController* PlayerController = nullptr;
  engine::VirtualCamera* CVCamera = nullptr;
  const LevelConfig::Data* _CurrentData = nullptr;
  float timeToActiveOrange = 45.0f;
  float timeClear = 0.0f;
  /// Builds the tutorial controller's object; unset: the controller is found or made on demand.
  std::function<engine::GameObject*(engine::Scene&)> TutorialControllerPref;
  static inline int IronDoorCoeff = 0;
  std::vector<int> ExclusiveListMinimap;
  /// Draws the map boosters' spots. A source of its own, seeded from the run's seed: how many
  /// boosters a level places (the player's panel choices) leaves the rest of a seeded run as it was.
  engine::Random boosterRandom;
  engine::TimerHandle OrangeTimeTween;

  GAME_STATE GAMESTATE() const override { return m_game_state; }
  /// Stores `v`, then runs its transition (START assembles and ends in RUNNING; END raises
  /// "end_game" and ends in DEFAULT; REVIVE raises "revive" and revives; PAUSE raises "pause").
  void GAMESTATE(GAME_STATE v);

  /// Starts the stored CurrentLevel: record, map, touch controls, then the start transition.
  /// Without a record for the level it says so and offers the play button again.
  void OnStartGame();
  void Revive();
  void BackToWaitingScene();
  void LoadWaitingScene();
  /// `_CurrentData` = the record the level-selection rule picks for CurrentLevel (null and an
  /// error when there is none).
  void LoadLevelData();
  void OnEndGame() override;
  void OnSetEndState(END_STATE state) override;
  bool IsWin() const;
  engine::Routine CountTimeClear();
  void ResetTimeClear() { timeClear = kTimeClearAtStart; }
  void StopAllMonster();
  void ReloadSkin();
  void CheatWin();
  void Cheat_DisableAllMonste();

  // Level assembly, in CreateMap's order.
  void CreateMap();
  void LoadDropItems();
  void LoadMonsters();
  void LoadContainers();
  void LoadCageController();
  void LoadIronDoor();
  void LoadTutorialArrow();
  void LoadInGameBooster();
  void LoadConfig();
  /// Level 8's part of LoadConfig: iron door 11's terminal deals the tutorial board.
  void LoadConfigIronDoorTutorial();
  /// The turn that makes a cage at `position` face the middle of its room (identity when unknown).
  static glm::quat FacingRoomCentre(const MapController& map, const glm::vec3& position);
  void LoadPositionPlayer();
  /// A room in play not behind an iron door of the level. After kMaxPlayerRoomDraws misses the
  /// error is logged and the first such room is taken, else the first room in play; null only
  /// when no room is in play.
  const Data_Room* GetRoomForPlayer();

  // Teardown, in DeactiveAllObject's order.
  void DeactiveAllObject();
  void DeactiveUI();
  void DeactiveDropItems();
  void DeactiveMonters();
  void DeactiveContainers();
  void DeactiveVictorDoor();
  void DeactiveDialog();
  void DeactiveCageController();
  void DeactiveIngameBooster();

  // The Orange timer.
  void SetTimeToActiveOrange(MONSTER_TYPE type);
  void ReviewOrange(MONSTER_TYPE type);
  void ResetTimeOrange() { timeToActiveOrange = kOrangeStartTime; }
  void ResetTimeOrange(float time) override { timeToActiveOrange = time; }

  // The rest of what the world asks of the game (IGameFlow).
  const ::LevelConfig& levelConfig() const override { return LevelConfig; }
  void PlayTutorial(int step) override;
  void AddCompassMarker(PointMaker* marker) override;
  void ShowBoxingButton(bool boxing) override;
  void ClearSpeedBooster() override;
  const LevelConfig::Iron_Door_Data* NextIronDoorForBlue() override;
  void HideMinigamePanel() override;
  void AddMinimapMarker(ObjectInMinimap* object) override;
  void DisableOIM(ObjectInMinimap* object) override;

  Container_Parent* GetContainerByType(PICKUP_ITEM_TYPE type) const;
  DropItem* GetDropItemByType(PICKUP_ITEM_TYPE type);
  void LoadBoosterInGame_Minimap();

  /// The stored CurrentLevel (1 without player data).
  int CurrentLevel() const;

  const char* typeName() const override { return "GameManager"; }

 protected:
  void Init() override;
  void OnCreated() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Look pad and move zone off, box button off, out of the box, camera root back on the body.
  void ReleaseControls();
  /// A start without a level record: a message, then the waiting scene's play button again.
  void ReportMissingLevel();
  /// One Orange tick: counts down while RUNNING; at 0 the flame line comes out.
  void OrangeTick(MONSTER_TYPE type, bool reviewOnly);
  void SpawnDropItem(PICKUP_ITEM_TYPE type, const glm::vec3& position);
  /// One monster of `type` from the pool, placed and shown; false (logged) when it cannot be.
  bool SpawnMonster(MONSTER_TYPE type);
  void StopOrangeTimer();
  EventSubscription onEndGame_, onSetEndState_;
};
