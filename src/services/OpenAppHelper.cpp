// The app launcher's game side.
#include "src/services/OpenAppHelper.h"

#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "src/services/ServiceSettings.h"

// Passes a stored application id to the engine's launcher; the id is copied from the shared
// settings at construction and read afresh on each call.
OpenAppHelper::OpenAppHelper() : packageName(ServiceSettings::Shared().openAppId) {}

void OpenAppHelper::OpenApp() { engine().appLauncher().Launch(packageName); }

bool OpenAppHelper::CanOpen() { return engine().appLauncher().IsInstalled(packageName); }
