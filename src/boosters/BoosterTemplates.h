// The template of the map booster ("BoosterInGame").
#pragma once

namespace engine {
class GameObject;
class Resources;
class Scene;
}  // namespace engine

namespace BoosterTemplates {
engine::GameObject* BuildBoosterInGame(engine::Scene& scene);
void Register(engine::Resources& resources);
}  // namespace BoosterTemplates
