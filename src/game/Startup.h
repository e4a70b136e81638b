// Builds the start-up scene: the placed managers, beginning with Facade.
#pragma once

namespace engine {
class Engine;
}

namespace game {
/// Places the start-up objects into the engine's scene; the first frame continues the start-up.
void BuildStartupScene(engine::Engine& engine);
}  // namespace game
