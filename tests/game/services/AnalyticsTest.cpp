// Analytics: JSON-lines files round trip, the level parameter, the clear-time name, constraints, bad files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "src/data/PlayerData.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/JsonLinesAnalyticsSink.h"
#include "src/services/RecordingAnalyticsSink.h"

namespace {

using namespace services_test;
using ordered = nlohmann::ordered_json;

// The ordered JSON type keeps keys as they stand in the file, so later text comparisons also check
// the order of parameters. A line that is not complete JSON makes parse throw and fails the test,
// while a missing file gives an empty list.
std::vector<ordered> ReadLines(const fs::path& path) {
  std::vector<ordered> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(ordered::parse(line));
  return out;
}

TEST(AnalyticsTest, DefaultSinksAppendOneJsonObjectPerLineToTheDataDirectory) {
  DataDir dir;
  {
    // The inner scope ends the run before the files are read back.
    engine::Engine engine(dir.Options());
    // The level event further down is given no level. It takes level 12 from this player, and so
    // matches the win event, which names "level_12" itself.
    engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>()->CurrentLevel(12);
    // A null sink selects the default ones, which write into the data directory of the running
    // engine.
    AnalyticsLogger::SetSink(nullptr);
    AttributionLogger::SetSink(nullptr);
    AnalyticsLogger::LogEvent(AnalyticsLogger::m_open_app);
    AnalyticsLogger::LogLevelEvent(AnalyticsLogger::m_play_level);
    AnalyticsLogger::LogEvent(AnalyticsLogger::m_win_level, "level", "level_12");
    AnalyticsLogger::Sink().LogEvent("ad_impression", {{"ad_platform", "HOUSE"},
                                                       {"ad_source", "House"},
                                                       {"ad_unit_name", "00000000000000b2"},
                                                       {"ad_format", "REWARDED"},
                                                       {"value", 0.0125},
                                                       {"currency", "USD"}});
    AttributionLogger::SendEvent(AttributionLogger::af_rewarded);
  }
  {
    // The second run opens the same directory and must add to the file, not truncate it: four
    // lines from the first run plus this one make five. The attribution file keeps its single
    // line.
    engine::Engine again(dir.Options());  // a later run appends
    AnalyticsLogger::LogEvent(AnalyticsLogger::m_begin);
  }
  const auto lines = ReadLines(dir.path / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);
  // UTC time with exactly three digits of milliseconds and a closing Z, for example
  // 2030-01-01T00:00:00.000Z.
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& l : lines) {
    EXPECT_TRUE(std::regex_match(l.at("time").get<std::string>(), iso)) << l.dump();
    EXPECT_EQ(l.size(), 3u) << "time, event, params only";
  }
  // Joins event name and parameters and leaves out the time, the one field that differs from run
  // to run.
  auto text = [](const ordered& l) { return l.at("event").dump() + " " + l.at("params").dump(); };
  EXPECT_EQ(text(lines[0]), R"("open_app" {})");
  EXPECT_EQ(text(lines[1]), R"("play_level" {"level":"level_12"})");
  EXPECT_EQ(text(lines[2]), R"("win_level" {"level":"level_12"})");
  EXPECT_EQ(text(lines[3]),
            R"("ad_impression" {"ad_platform":"HOUSE","ad_source":"House","ad_unit_name":"00000000000000b2",)"
            R"("ad_format":"REWARDED","value":0.0125,"currency":"USD"})");
  // The value must stay a JSON number. Written as a quoted string it would no longer be usable for
  // sums.
  EXPECT_TRUE(lines[3]["params"]["value"].is_number_float());
  EXPECT_EQ(text(lines[4]), R"("begin" {})");
  const auto attribution = ReadLines(dir.path / "attribution.jsonl");
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(text(attribution[0]), R"("af_rewarded" {})");
}

TEST(AnalyticsTest, AnUnwritableFileWarnsOnceAndDropsEvents) {
  DataDir dir;
  LogCapture log;
  // Two ways for the open to fail: the parent directory does not exist, or the path is itself a
  // directory.
  for (const fs::path& bad : {dir.path / "missing-dir" / "analytics.jsonl", dir.path}) {
    JsonLinesAnalyticsSink sink(bad.string());
    // The log capture is shared by both rounds, so the count from before is subtracted. Three
    // events to one failed sink must add exactly one warning.
    const int before = log.CountContaining("events are dropped", engine::LogLevel::Warning);
    for (int i = 0; i < 3; ++i) sink.LogEvent("play_level", {{"level", "level_1"}});
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(log.CountContaining("events are dropped", engine::LogLevel::Warning) - before, 1) << bad;
  }
  // The sink does not create a missing parent directory on its own.
  EXPECT_FALSE(fs::exists(dir.path / "missing-dir"));
}

TEST(AnalyticsTest, APlantedLinkOrFifoIsNeverWrittenThrough) {
  DataDir dir;
  LogCapture log;
  const fs::path outside = dir.path / "outside.txt";
  std::ofstream(outside) << "keep";
  // Each default file name is taken by something that is not a plain file: the first links to a
  // file whose content must survive, the second is a pipe that nobody reads.
  fs::create_symlink(outside, dir.path / "analytics.jsonl");
  ASSERT_EQ(::mkfifo((dir.path / "attribution.jsonl").c_str(), 0644), 0);
  for (const char* name : {"analytics.jsonl", "attribution.jsonl"}) {
    JsonLinesAnalyticsSink sink((dir.path / name).string());
    sink.LogEvent("play_level", {{"level", "level_1"}});  // the FIFO would block here
    EXPECT_TRUE(sink.failed()) << name;
  }
  std::ifstream in(outside);
  // Reads the whole file. A sink that followed the link would have appended its event after
  // "keep".
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
  // One warning from each of the two sinks.
  EXPECT_EQ(log.CountContaining("events are dropped", engine::LogLevel::Warning), 2);
}

TEST(AnalyticsTest, ClearTimeNameAndLevelValue) {
  // Whole numbers are written without a decimal part, so 57.0 gives "57", while 2.5 keeps its
  // fraction and negative times keep their sign.
  struct Case {
    int level;
    float timeClear;
    const char* name;
  };
  for (Case c :
       {Case{5, 57.0f, "avgCleartime_level_5_time_57"}, Case{3, -2.0f, "avgCleartime_level_3_time_-2"},
        Case{12, -10.0f, "avgCleartime_level_12_time_-10"}, Case{1, 0.0f, "avgCleartime_level_1_time_0"},
        Case{140, 2.5f, "avgCleartime_level_140_time_2.5"}})
    EXPECT_EQ(AnalyticsLogger::ClearTimeEventName(c.level, c.timeClear), c.name);
  EXPECT_EQ(AnalyticsLogger::LevelValue(12), "level_12");
  EXPECT_EQ(AnalyticsLogger::LevelValue(100), "level_100");
}

TEST(AnalyticsTest, ConstraintEventsAreSentOncePerRun) {
  // Held outside the loop, so the events of both runs collect in one list.
  auto sink = std::make_shared<RecordingAnalyticsSink>();
  AnalyticsLogger::SetSink(sink);
  for (int run = 0; run < 2; ++run) {
    // A new engine starts with no constraints used, so the same events go out again in the second
    // run.
    engine::Engine engine;
    AnalyticsLogger::LogEventConstraint("first_win", "once");
    AnalyticsLogger::LogEventConstraint("first_win", "once");
    // The last argument is the constraint, and it is shared between event names. "once" was used
    // up by first_win, so this call sends nothing, and the event goes out only with "other" below.
    // Of the four calls in a run, two are sent.
    AnalyticsLogger::LogEventConstraint("first_win_level", "level", "level_3", "once");
    AnalyticsLogger::LogEventConstraint("first_win_level", "level", "level_3", "other");
    EXPECT_EQ(AnalyticsLogger::Constraints(), (std::vector<std::string>{"once", "other"}));
  }
  AnalyticsLogger::SetSink(nullptr);
  const std::vector<AnalyticsEvent> once{{"first_win", {}}, {"first_win_level", {{"level", "level_3"}}}};
  // One run's two events, written twice, are what the two runs must produce.
  std::vector<AnalyticsEvent> want = once;
  want.insert(want.end(), once.begin(), once.end());
  EXPECT_EQ(sink->events, want);
}

}  // namespace
