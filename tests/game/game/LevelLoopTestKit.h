// The level-loop test world: the whole game booted headless on the shipped map, driven frame by frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerInputState.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/RecordingAnalyticsSink.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"
#include "src/world/WorldTemplates.h"
#include "tests/game/game/LevelLoopUnitKit.h"

namespace looptest {

/// The game booted through its start-up scene, with the shipped map and the first frames run.
class Game {
 public:
  explicit Game(uint64_t seed = 7) {
    analytics = std::make_shared<RecordingAnalyticsSink>();
    AnalyticsLogger::SetSink(analytics);
    game::HostOptions o;
    o.headless = true;
    o.seed = seed;
    host = std::make_unique<game::GameHost>(o);
    host->Boot();
    // The map is start-up scene content; build it here when the start-up scene does not.
    if (!host->engine().scene().FindObjectOfType<MapController>(true)) {
      MapDefinition def;
      std::string error;
      if (!MapBuilder::LoadShippedMap(def, error)) ADD_FAILURE() << error;
      MapBuildOptions mo;
      mo.renderers = false;
      built = MapBuilder::Build(host->engine().scene(), def, mo);
    }
    // A returning player: the first-run tutorial is not in the way.
    data()->LosingVirginity(0);
    host->Step(2);
  }

  ~Game() { AnalyticsLogger::SetSink(nullptr); }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::Engine& engine() { return host->engine(); }
  GameManager* gm() { return GameManager::Existing(); }
  PlayerController* player() { return PlayerController::Existing(); }
  PlayerData* data() { return PlayerData::Existing(); }
  MapController* map() { return MapController::Existing(); }
  ObjectPooling* pool() { return ObjectPooling::Existing(); }
  pfb_GamePlay* gameplay() { return UIManager::Existing() ? UIManager::Existing()->pfb_GamePlay : nullptr; }
  GAME_STATE state() { return gm() ? gm()->GAMESTATE() : GAME_STATE::DEFAULT; }

  void Step(int frames = 1) { host->Step(frames); }
  void Seconds(float s) { host->Step(static_cast<int>(s * 30.0f + 0.5f)); }
  /// Steps until `done` holds or `maxSeconds` of game time passed; returns `done()`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 30.0f);
    for (int i = 0; i < frames && !done(); ++i) host->Step(1);
    return done();
  }

  /// Presses play for `level` (the booster panel's play button, as tap-to-play does on levels
  /// 1 and 2) and runs until the level is being played.
  bool StartLevel(int level) {
    data()->CurrentLevel(level);
    pfb_GamePlay* gp = gameplay();
    if (!gp || !gp->P_Booster) return false;
    gp->P_Booster->onClickBtnPlay();
    return RunUntil([this] { return state() == GAME_STATE::RUNNING; }, 15.0f);
  }

  /// Teleports the player onto `position` for a frame so its volumes meet what is there, then
  /// away into the spawn point, so the next visit is a fresh entry (the bot walks instead).
  void Visit(const glm::vec3& position) {
    player()->transform()->SetPosition(position);
    Step(2);
    player()->transform()->SetPosition(player()->SpawnPosition);
    Step(1);
  }
  /// Picks up the item (teleporting onto it).
  void Pick(DropItem* item) { Visit(item->transform()->position()); }
  /// Walks into the container's delivery volume (its front).
  void Deliver(Container_Parent* c) { Visit(c->transform()->position() + glm::vec3(0, 0, 1.2f)); }
  Container_Parent* ContainerFor(PICKUP_ITEM_TYPE type) { return gm()->GetContainerByType(type); }

  std::shared_ptr<RecordingAnalyticsSink> analytics;
  std::unique_ptr<game::GameHost> host;
  BuiltMap built;
};

}  // namespace looptest
