// Settings of the game's services (ad network, remote configuration), read from content/services.json.
#pragma once
#include <string>

/// Identifiers and tuning of the services. Every field keeps its default when the file or the
/// member is missing or unusable; each such problem is reported once as a warning.
struct ServiceSettings {
  /// Ad-mediation SDK key (86 characters of letters, digits, '-' and '_').
  std::string sdkKey;
  /// Placement identifiers, 16 hexadecimal digits each.
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;

  // House-ad network. A phone on a poor connection fills most but not all requests.
  float fillRate = 0.9f;          ///< chance in [0, 1] that a load that reached the network is filled
  float failureRate = 0.05f;      ///< chance in [0, 1] that a load fails with a network error
  float loadDelaySeconds = 0.5f;  ///< real seconds a load takes
  float interstitialCountdownSeconds = 5.0f;  ///< before an interstitial card can be closed
  float rewardedCountdownSeconds = 5.0f;      ///< a rewarded card must stay this long to earn
  double revenuePerImpression = 0.0;          ///< USD reported per house impression

  /// The application another button starts: a desktop entry's id (the name of its .desktop file
  /// without the extension). The shipped value is a placeholder that names no application; ids
  /// are checked where they are used (engine::DesktopAppLauncher).
  std::string openAppId = "<App Package Name>";

  /// Local remote-configuration file; a relative name lives in the data directory.
  std::string remoteConfigFile = "remote_config.json";

  /// Reads `path`; a missing or malformed file gives the defaults with a warning.
  static ServiceSettings LoadFile(const std::string& path);
  /// Parses JSON text; `origin` names the source in warnings.
  static ServiceSettings Parse(const std::string& text, const std::string& origin);
  /// content/services.json under the working directory, else under the source tree.
  static std::string DefaultPath();
  /// The settings of this process, loaded from DefaultPath() on first use.
  static const ServiceSettings& Shared();
};
