// The game's part of the host: its textures, its title and its start-up scene.
#include "src/game/GameHost.h"

#include "src/art/GameTextures.h"
#include "src/game/Startup.h"

namespace game {

GameHost::GameHost(HostOptions options) {
  if (options.title.empty()) options.title = "Hushbox";
  if (!options.registerTextures) options.registerTextures = art::RegisterGameTextures;
  host_ = std::make_unique<engine::Host>(options);
}

void GameHost::Boot() { BuildStartupScene(host_->engine()); }

}  // namespace game
