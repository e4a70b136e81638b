// Reads the services settings file; each unusable member is reported and keeps its default.
#include "src/services/ServiceSettings.h"

#include "engine/core/Platform.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

using nlohmann::json;

// Builds a settings object from JSON text in which each bad or missing member costs only itself.
// Shared loads the default file once, LoadFile turns a missing or refused file into plain
// defaults, and Parse reads member by member through a Reader. The Reader writes to a field only
// after its value has passed the checks, so the defaults set by ServiceSettings survive everything
// else. Problems are logged and do not stop the loading.
constexpr size_t kSdkKeyLength = 86;
constexpr size_t kAdUnitIdLength = 16;

bool IsSdkKey(const std::string& s) {
  if (s.size() != kSdkKeyLength) return false;
  // The unsigned type matters: the character tests are undefined for negative values, which a
  // plain char above 127 can be.
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

bool IsAdUnitId(const std::string& s) {
  if (s.size() != kAdUnitIdLength) return false;
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

// Looks up and checks members two levels deep, as group and name. It keeps the origin for its
// messages and remembers the warnings already given, so one Reader should serve one parse.
class Reader {
 public:
  explicit Reader(std::string origin) : origin_(std::move(origin)) {}

  void Warn(const std::string& what) const {
    if (!warned_.insert(what).second) return;  // one group read for several members: say it once
    engine::Log::Warning(origin_ + ": " + what);
  }

  // The pointer returned points into obj and is valid only while that tree lives unchanged. A
  // missing group or member gives null without a warning, and the caller decides whether that
  // matters; only a group of the wrong type is reported here.
  const json* Member(const json& obj, const char* group, const char* name) const {
    if (!obj.is_object()) return nullptr;
    auto g = obj.find(group);
    if (g == obj.end()) return nullptr;
    if (!g->is_object()) {
      Warn(std::string("\"") + group + "\" is not an object; its settings keep their defaults");
      return nullptr;
    }
    auto m = g->find(name);
    return m == g->end() ? nullptr : &*m;
  }

  // For members that have no useful default, so absence is reported as well as a bad value. If
  // "ads" were a number, the log would show one warning for the group and one for each of its four
  // members.
  template <typename Valid>
  void String(const json& root, const char* group, const char* name, std::string& out, Valid valid,
              const char* expected) const {
    const json* v = Member(root, group, name);
    if (!v) {
      Warn(std::string("no ") + group + "." + name + "; it stays empty");
      return;
    }
    // The type test comes first because get would throw on a value that is not a string.
    if (!v->is_string() || !valid(v->get<std::string>())) {
      Warn(std::string(group) + "." + name + " is not " + expected + "; it stays empty");
      return;
    }
    out = v->get<std::string>();
  }

  template <typename T>
  void Number(const json& root, const char* group, const char* name, T& out, double lo, double hi) const {
    const json* v = Member(root, group, name);
    if (!v) return;  // optional tuning: the default is the intended value
    // Both limits are allowed: a fill_rate of 1.0 is taken, while 1.5 is reported and out keeps
    // its value, which the message prints.
    if (!v->is_number() || v->get<double>() < lo || v->get<double>() > hi) {
      std::ostringstream msg;
      msg << group << "." << name << " must be a number in [" << lo << ", " << hi << "]; using " << out;
      Warn(msg.str());
      return;
    }
    out = static_cast<T>(v->get<double>());
  }

 private:
  std::string origin_;
  // Mutable because the lookup methods are const but still have to record what they warned about.
  mutable std::set<std::string> warned_;
};

}  // namespace

// The origin serves only as the prefix of the warnings. Text that is too deep, malformed or not an
// object gives the untouched defaults.
ServiceSettings ServiceSettings::Parse(const std::string& text, const std::string& origin) {
  ServiceSettings s;
  Reader r(origin);
  if (!engine::JsonDepthWithin(text)) {
    r.Warn("nested deeper than " + std::to_string(engine::kMaxJsonDepth) +
           " levels; the services run on their defaults");
    return s;
  }
  // With exceptions off, malformed text gives a discarded value, which the next line tests for.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    r.Warn("not a JSON object; the services run on their defaults");
    return s;
  }
  r.String(root, "ads", "sdk_key", s.sdkKey, IsSdkKey, "an SDK key of 86 letters, digits, '-' or '_'");
  r.String(root, "ads", "banner_ad_unit_id", s.bannerAdUnitId, IsAdUnitId, "16 hexadecimal digits");
  r.String(root, "ads", "interstitial_ad_unit_id", s.interstitialAdUnitId, IsAdUnitId,
           "16 hexadecimal digits");
  r.String(root, "ads", "rewarded_ad_unit_id", s.rewardedAdUnitId, IsAdUnitId, "16 hexadecimal digits");

  constexpr double kLongest = 600.0;  // anything longer is a typo, not a design
  r.Number(root, "house_ads", "fill_rate", s.fillRate, 0.0, 1.0);
  r.Number(root, "house_ads", "failure_rate", s.failureRate, 0.0, 1.0);
  r.Number(root, "house_ads", "load_delay_seconds", s.loadDelaySeconds, 0.0, kLongest);
  r.Number(root, "house_ads", "interstitial_countdown_seconds", s.interstitialCountdownSeconds, 0.0,
           kLongest);
  r.Number(root, "house_ads", "rewarded_countdown_seconds", s.rewardedCountdownSeconds, 0.0, kLongest);
  r.Number(root, "house_ads", "revenue_per_impression", s.revenuePerImpression, 0.0, 1000.0);

  if (const json* f = r.Member(root, "remote_config", "file")) {
    // An empty name is refused like a wrong type, so the default file name stays. An absent member
    // keeps it too, but silently.
    if (f->is_string() && !f->get<std::string>().empty()) {
      s.remoteConfigFile = f->get<std::string>();
    } else {
      r.Warn("remote_config.file is not a file name; using \"" + s.remoteConfigFile + "\"");
    }
  }
  if (const json* id = r.Member(root, "app_launcher", "desktop_id")) {
    // Unlike the file name above, an empty id is accepted as it is.
    if (id->is_string()) {
      s.openAppId = id->get<std::string>();
    } else {
      r.Warn("app_launcher.desktop_id is not a string; no application is offered");
    }
  }
  return s;
}

ServiceSettings ServiceSettings::LoadFile(const std::string& path) {
  std::string text, error;
  switch (
      engine::ReadRegularFile(path, engine::FileLimits::kSettings, "services settings file", text, error)) {
    // Missing and refused files differ only in the message; both return a default object without
    // reaching Parse.
    case engine::ReadStatus::Missing:
      engine::Log::Warning("Services settings \"" + path +
                           "\" not found; the services run on their defaults");
      return {};
    case engine::ReadStatus::Refused:
      engine::Log::Warning("Services settings: " + error + "; the services run on their defaults");
      return {};
    case engine::ReadStatus::Ok:
      break;
  }
  return Parse(text, path);
}

std::string ServiceSettings::DefaultPath() {
  return (std::filesystem::path(engine::ContentDirectory()) / "services.json").string();
}

const ServiceSettings& ServiceSettings::Shared() {
  // A local static is initialised on the first call, once even if several threads arrive together.
  // Later changes to the file are not seen until the next run, and the reference stays valid until
  // the program shuts down.
  static const ServiceSettings settings = LoadFile(DefaultPath());
  return settings;
}
