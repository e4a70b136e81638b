// The player: the first-person body with its carried items, state, speed bonus, spawn point and footsteps.
#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "src/core/GameEventListeners.h"
#include "src/core/MonoSingleton.h"
#include "src/data/Data_Room.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

namespace engine {
class AudioClip;
class AudioSourceComponent;
class Transform;
}  // namespace engine

class DropItem;
class FirstPersonController;
class IndicatorArrow;
class PickUpController;
class PlayerInput;
class PlayerInputState;

/// Made once from the resource "MainCharacter"; moved between the waiting scene and the levels,
/// never re-created. Registers OnStartGame and OnEndGame before its first frame.
class PlayerController : public MonoSingleton<PlayerController>, public IStartGame, public IEndGame {
 public:
  enum class PLAYER_STATE : int32_t { DEFAULT = 0, ARRESTED = 1 };

  /// Local pose of the camera root at eye height.
  static constexpr glm::vec3 kCameraRootPosition{0.0f, 1.375f, 0.0f};

  ::PickUpController* PickUpController = nullptr;
  engine::Transform* CameraRoot = nullptr;
  /// The input state the touch controls write.
  PlayerInputState* starterAssetsInputs = nullptr;
  /// The input dispatcher whose control-scheme switching the touch controls turn off.
  ::PlayerInput* playerInput = nullptr;
  FirstPersonController* FPS_Controller = nullptr;
  PLAYER_STATE m_player_state = PLAYER_STATE::DEFAULT;
  engine::AudioSourceComponent* AudioSource = nullptr;
  std::vector<const engine::AudioClip*> footStep_clips;
  float m_plus_speed = 0.0f;
  glm::vec3 SpawnPosition{0.0f};
  glm::vec3 SpawnRotation{0.0f};
  /// The start room of the level (a copy: the map's lists may be rebuilt).
  Data_Room CurrentRoom;
  bool hasCurrentRoom = false;
  ::IndicatorArrow* IndicatorArrow = nullptr;
  std::vector<DropItem*> DropList;

  PLAYER_STATE STATE() const { return m_player_state; }
  void STATE(PLAYER_STATE s) { m_player_state = s; }
  float plus_speed() const { return m_plus_speed; }
  /// Stores the bonus and applies the speed rule.
  void plus_speed(float v);

  /// Motor speed = bonus + max_Speed_Player, or min_Speed_Player inside the hiding box.
  void ResetSpeed();
  /// Booster panel's speed count 0, bonus 0, then the speed rule.
  void ResetPlusSpeed();
  void AddDropItemToList(DropItem* drop);
  int GetNumberDropItemByType(PICKUP_ITEM_TYPE type) const;
  void ResetLookInput();
  /// Camera root back to (0, 1.375, 0), no rotation.
  void ResetCameraRoot();
  /// Stores the room and draws a spawn point and facing from its player positions. A room with
  /// no player positions is a data error: logged, the room's first item position (or the
  /// origin) is used with no turn.
  void ReloadSpawnPosition(const Data_Room& room);
  /// Brain on; the body to SpawnPosition (true) or the waiting position (false); facing SpawnRotation.
  void ResetPosition(bool b);
  /// One footstep unless one is still playing or sound is off.
  void PlayWalkingSound();

  /// Handler of "start_game": state DEFAULT, carried list emptied.
  void OnStartGame(const LevelConfig::Data* data) override;
  /// Handler of "end_game": look input zero, speed rule, hiding box reset.
  void OnEndGame() override;

  const char* typeName() const override { return "PlayerController"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::array<EventSubscription, 2> subscriptions_;
};
