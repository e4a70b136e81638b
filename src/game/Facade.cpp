// Start-up root: everything else is created from here, in a fixed order.
#include "src/game/Facade.h"

#include "engine/core/Log.h"
#include "src/data/PlayerData.h"

namespace {
// The game asks for 30 frames per second: the phone budget everything is tuned for.
constexpr int kTargetFrameRate = 30;
}  // namespace

void Facade::OnCreated() {
  engine().SetTargetFrameRate(kTargetFrameRate);
  ClearData();
  engine::GameObject* go = scene().CreateGameObject("PlayerData");
  PlayerData = go->AddComponent<::PlayerData>();
  engine::Log::Info("start-up: player data loaded (level " + std::to_string(PlayerData->CurrentLevel()) + ")");
}

void Facade::ClearData() { (void)engine().prefs().HasKey("BundleVersion"); }

void Facade::Vibrate() {
  if (PlayerData && PlayerData->VibrateState() == 1) engine().haptics().Vibrate();
}

void Facade::Initialize() {
  // The object pool, the UI manager, the game controller and the "open_app" event join here
  // as their subsystems land; until then start-up ends with the player data.
  engine::Log::Info("start-up: managers initialised");
}
