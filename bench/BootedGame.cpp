/*
 * Boots a headless game with a fixed seed, then starts levels through the booster panel, stepping
 * frames until the game manager reports RUNNING.
 */
#include "BootedGame.h"

#include "engine/core/Log.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"

namespace bench {

BootedGame::BootedGame() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  game::HostOptions o;
  o.headless = true;
  o.seed = 3;
  host = std::make_unique<game::GameHost>(o);
  host->Boot();
  host->Step(2);
  PlayerData::Existing()->LosingVirginity(0);
}

BootedGame::~BootedGame() {
  // The host is destroyed first, so its teardown still logs at Error level.
  host.reset();
  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}

bool BootedGame::StartLevel(int level) {
  PlayerData::Existing()->CurrentLevel(level);
  UIManager::Existing()->pfb_GamePlay->P_Booster->onClickBtnPlay();
  // Gives up after 600 frames, so a level that never starts returns false instead of hanging.
  for (int i = 0; i < 600 && !Running(); ++i) host->Step(1);
  return Running();
}

bool BootedGame::Running() const { return GameManager::Existing()->GAMESTATE() == GAME_STATE::RUNNING; }

}  // namespace bench
