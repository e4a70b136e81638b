// The start-up scene's contents.
#include "src/game/Startup.h"

#include "engine/scene/Engine.h"
#include "src/game/Facade.h"

namespace game {

void BuildStartupScene(engine::Engine& engine) {
  engine::GameObject* facade = engine.scene().CreateGameObject("Facade");
  facade->AddComponent<Facade>();
}

}  // namespace game
