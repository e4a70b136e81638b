// Start-up root: everything else is created from here, in a fixed order.
#include "src/game/Facade.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "src/core/Utils.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/game/WorldTemplates.h"
#include "src/services/AnalyticsLogger.h"
#include "src/ui/UIManager.h"

namespace {
// The game asks for 30 frames per second: the phone budget everything is tuned for.
constexpr int kTargetFrameRate = 30;
}  // namespace

void Facade::OnCreated() {
  engine().SetTargetFrameRate(kTargetFrameRate);
  ClearData();
  engine::GameObject* go = scene().CreateGameObject("PlayerData");
  PlayerData = go->AddComponent<::PlayerData>();
  engine::Log::Info("start-up: player data loaded (level " + std::to_string(PlayerData->CurrentLevel()) +
                    ")");
}

void Facade::ClearData() { (void)engine().prefs().HasKey("BundleVersion"); }

void Facade::Vibrate() {
  if (PlayerData && PlayerData->VibrateState() == 1) engine().haptics().Vibrate();
}

void Facade::Initialize() {
  // The shipped templates stand in for authored resources; content registered earlier wins.
  WorldTemplates::RegisterAll(engine());
  Utils::ResourcesLoad("ObjectPooling");
  scene().CreateGameObject("UIManager")->AddComponent<UIManager>();
  if (UIManager* ui = UIManager::Instance()) ui->Initialize();
  engine::GameObject* controller = Utils::ResourcesLoad("GameManager");
  GameManager = controller ? controller->GetComponent<::GameManager>() : nullptr;
  if (!GameManager) engine::Log::Error("start-up: the resource \"GameManager\" carries no GameManager.");
  AnalyticsLogger::LogEvent(AnalyticsLogger::m_open_app);
  engine::Log::Info("start-up: managers initialised");
}
