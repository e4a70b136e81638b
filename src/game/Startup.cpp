// The start-up scene's contents: Facade first (it creates the player data), then the managers
// that are placed rather than created by code.
#include "src/game/Startup.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "src/game/Facade.h"
#include "src/game/GraphicsSettings.h"
#include "src/player/CameraController.h"
#include "src/player/CartonBox.h"
#include "src/services/AdManager.h"
#include "src/services/AppOpenAdsManager.h"
#include "src/services/RemoteConfigManager.h"
#include "src/services/SoundManager.h"
#include "src/world/MapBuilder.h"

namespace game {

void BuildStartupScene(engine::Engine& engine) {
  engine::Scene& scene = engine.scene();
  scene.CreateGameObject("Facade")->AddComponent<Facade>();
  // The player's scene-scale choice, before the first frame is drawn.
  GraphicsSettings::Apply(engine);
  auto* sound = scene.CreateGameObject("SoundManager")->AddComponent<SoundManager>();
  sound->LoadClips(engine::ContentDirectory());
  // The map is scene content: walls, floors, doors and the map controller, with its navmesh.
  std::string error;
  MapBuilder::BuildShippedWorld(engine, error);
  if (!error.empty()) engine::Log::Error("start-up: the map could not be built: " + error);
  // The follow camera and the hiding box are placed managers too.
  scene.CreateGameObject("Main Camera")->AddComponent<CameraController>();
  scene.CreateGameObject("CartonBox")->AddComponent<CartonBox>();
  scene.CreateGameObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
  scene.CreateGameObject("AdManager")->AddComponent<AdManager>();
  scene.CreateGameObject("AppOpenAdsManager")->AddComponent<AppOpenAdsManager>();
}

}  // namespace game
