// Services settings: the shipped file is complete, and bad input keeps defaults with clear warnings.
#include <gtest/gtest.h>

#include <string>

#include "ServicesTestSupport.h"
#include "src/services/ServiceSettings.h"

namespace {

using namespace services_test;

// Checks what the loader makes of the services settings, read from a file or parsed from a text,
// by looking at the resulting fields and at the warnings logged on the way. A LogCapture holds
// just the lines logged during its own lifetime, so it is opened before the load it watches. A
// rejected member is expected to keep its default, so the tests compare it with a
// default-constructed ServiceSettings instead of repeating the numbers.
TEST(ServiceSettingsTest, ShippedFileHasAKeyAndThreePlacementsAndNoWarnings) {
  LogCapture log;
  const ServiceSettings s = ServiceSettings::LoadFile(ServiceSettings::DefaultPath());
  // The empty text is found in any line, so this counts all lines at Warning level, whatever they
  // say.
  EXPECT_EQ(log.CountContaining("", engine::LogLevel::Warning), 0);
  EXPECT_EQ(s.sdkKey.size(), 86u);
  for (const std::string* id : {&s.bannerAdUnitId, &s.interstitialAdUnitId, &s.rewardedAdUnitId})
    EXPECT_EQ(id->size(), 16u);
  // Two ids pasted from the same source would still pass the length check above.
  EXPECT_NE(s.interstitialAdUnitId, s.rewardedAdUnitId);
  EXPECT_FALSE(s.remoteConfigFile.empty());
}

TEST(ServiceSettingsTest, BadInputKeepsDefaultsAndSaysWhy) {
  const ServiceSettings defaults;
  struct Case {
    const char* text;
    const char* warning;  // part of the expected warning
  };
  const Case cases[] = {
      {"{not json", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"ads": 5})", "\"ads\" is not an object"},
      {R"({"ads": {"sdk_key": "short"}})", "ads.sdk_key is not an SDK key"},
      {R"({"ads": {"interstitial_ad_unit_id": "XYZ0000000000000"}})", "16 hexadecimal digits"},
      {R"({"house_ads": {"fill_rate": 1.5}})", "house_ads.fill_rate must be a number in [0, 1]"},
      {R"({"house_ads": {"load_delay_seconds": "soon"}})", "house_ads.load_delay_seconds must be a number"},
      {R"({"remote_config": {"file": ""}})", "remote_config.file is not a file name"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const ServiceSettings s = ServiceSettings::Parse(c.text, "test.json");
    // At least one, not exactly one: a text may log further warnings beside the expected one.
    EXPECT_GE(log.CountContaining(c.warning, engine::LogLevel::Warning), 1) << c.text;
    EXPECT_TRUE(s.sdkKey.empty() && s.interstitialAdUnitId.empty()) << c.text;
    EXPECT_EQ(s.fillRate, defaults.fillRate);
    EXPECT_EQ(s.loadDelaySeconds, defaults.loadDelaySeconds);
    EXPECT_EQ(s.remoteConfigFile, defaults.remoteConfigFile);
  }
  // The captures of the loop are gone by now, so the exact count below covers this single load.
  LogCapture log;
  const ServiceSettings missing = ServiceSettings::LoadFile("/nonexistent/services.json");
  EXPECT_EQ(log.CountContaining("not found", engine::LogLevel::Warning), 1);
  EXPECT_EQ(missing.failureRate, defaults.failureRate);
}

TEST(ServiceSettingsTest, GoodMembersAreTakenBesideBadOnes) {
  const ServiceSettings s = ServiceSettings::Parse(
      R"({"ads": {"rewarded_ad_unit_id": "0123456789abcdef", "interstitial_ad_unit_id": 7},
          "house_ads": {"fill_rate": 0.25, "failure_rate": -1, "rewarded_countdown_seconds": 12},
          "remote_config": {"file": "rc.json"}})",
      "test.json");
  EXPECT_EQ(s.rewardedAdUnitId, "0123456789abcdef");
  EXPECT_TRUE(s.interstitialAdUnitId.empty());
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
  // The -1 is refused and the default stays, while 0.25 from the same object is taken: one bad
  // member does not spoil its neighbours.
  EXPECT_FLOAT_EQ(s.failureRate, ServiceSettings{}.failureRate);
  EXPECT_FLOAT_EQ(s.rewardedCountdownSeconds, 12.0f);
  EXPECT_EQ(s.remoteConfigFile, "rc.json");
}

}  // namespace
