// Starts another installed application, the one the service settings name, for a button to call.
#pragma once
#include <string>

#include "engine/scene/Component.h"

/// The target is a desktop entry's id from content/services.json ("app_launcher.desktop_id");
/// the shipped placeholder names no application. The engine's AppLauncher does the starting
/// (on a desktop, engine::DesktopAppLauncher), so this works the same on any platform it has.
class OpenAppHelper : public engine::Component {
 public:
  OpenAppHelper();

  /// The target: ServiceSettings::Shared().openAppId unless changed.
  std::string packageName;

  /// Starts the target. An unknown or refused id is logged by the launcher and nothing happens.
  void OpenApp();
  /// The target names an installed application (a button offers the action only then).
  bool CanOpen();

  const char* typeName() const override { return "OpenAppHelper"; }
};
