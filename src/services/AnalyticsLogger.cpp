// Analytics and attribution logging; the default sinks follow the running engine's data directory.
#include "src/services/AnalyticsLogger.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "engine/scene/Engine.h"
#include "src/data/PlayerData.h"
#include "src/services/JsonLinesAnalyticsSink.h"

namespace {

// Hands named events to one of two sinks, analytics or attribution, each held in its own
// function-local slot. A slot resolves its sink on each call: one set by code wins, then a file
// sink tied to the running engine's generation, and with no engine the event is dropped. The
// constrained log calls first claim a key in a list that is emptied when the generation changes,
// so a key blocks repeats for one run. None of this static state is locked.
class NullSink : public IAnalyticsSink {
 public:
  void LogEvent(std::string_view, const std::vector<AnalyticsParameter>&) override {}
};

/// A sink chosen by code, or a file sink made for the engine that runs now. A new engine
/// (a new run) gets its own file sink, in its own data directory.
class SinkSlot {
 public:
  explicit SinkSlot(const char* fileName) : fileName_(fileName) {}
  void Set(std::shared_ptr<IAnalyticsSink> sink) {
    chosen_ = std::move(sink);
    fallback_.reset();
  }
  // The reference is for immediate use: a later Set, or a Get under another engine generation, can
  // destroy the object behind it.
  IAnalyticsSink& Get() {
    if (chosen_) return *chosen_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return null_;
    // The null test is needed besides the generation test: Set drops the file sink but leaves
    // `generation_` as it was.
    if (!fallback_ || generation_ != e->generation()) {
      fallback_ = std::make_unique<JsonLinesAnalyticsSink>(
          JsonLinesAnalyticsSink::PathIn(e->dataDirectory(), fileName_));
      generation_ = e->generation();
    }
    return *fallback_;
  }

 private:
  const char* fileName_;
  std::shared_ptr<IAnalyticsSink> chosen_;
  std::unique_ptr<JsonLinesAnalyticsSink> fallback_;
  uint64_t generation_ = 0;
  NullSink null_;
};

SinkSlot& AnalyticsSlot() {
  static SinkSlot slot(JsonLinesAnalyticsSink::kAnalyticsFile);
  return slot;
}
SinkSlot& AttributionSlot() {
  static SinkSlot slot(JsonLinesAnalyticsSink::kAttributionFile);
  return slot;
}

struct ConstraintList {
  std::vector<std::string> keys;
  uint64_t generation = 0;
};
ConstraintList& ConstraintsOfRun() {
  static ConstraintList list;
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the generation counts as 0, so keys claimed then stay until a call finds an
  // engine with another number.
  const uint64_t gen = e ? e->generation() : 0;
  if (list.generation != gen) {
    list.keys.clear();
    list.generation = gen;
  }
  return list;
}

// True the first time `key` is seen in this run.
bool Claim(const std::string& key) {
  auto& keys = ConstraintsOfRun().keys;
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return false;
  keys.push_back(key);
  return true;
}

const std::vector<AnalyticsParameter> kNoParameters;

}  // namespace

std::string AnalyticsLogger::LevelValue(int level) { return "level_" + std::to_string(level); }

std::string AnalyticsLogger::LevelValue() {
  PlayerData* pd = PlayerData::Instance();
  return LevelValue(pd ? pd->CurrentLevel() : 1);
}

void AnalyticsLogger::LogEvent(const std::string& eventName) { Sink().LogEvent(eventName, kNoParameters); }

void AnalyticsLogger::LogEvent(const std::string& eventName, const std::string& ParameterName,
                               const std::string& ParameterValue) {
  Sink().LogEvent(eventName, {AnalyticsParameter(ParameterName, ParameterValue)});
}

void AnalyticsLogger::LogEventConstraint(const std::string& EventName,
                                         const std::string& ConstraintExclusive) {
  // The key alone decides, not the event name: two different events sharing one key log only the
  // first.
  if (Claim(ConstraintExclusive)) LogEvent(EventName);
}

void AnalyticsLogger::LogEventConstraint(const std::string& EventName, const std::string& ParameterName,
                                         const std::string& ParameterValue,
                                         const std::string& ConstraintExclusive) {
  if (Claim(ConstraintExclusive)) LogEvent(EventName, ParameterName, ParameterValue);
}

void AnalyticsLogger::LogLevelEvent(const std::string& eventName) {
  LogEvent(eventName, kLevelParameter, LevelValue());
}

std::string AnalyticsLogger::ClearTimeEventName(int level, float timeClear) {
  char buf[32];
  // to_chars ignores the locale and writes no terminating zero, so the text is built from the
  // range ending at `res.ptr`.
  auto res = std::to_chars(buf, buf + sizeof buf, timeClear);
  const std::string time = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
  return m_Avg_Cleartime + "_level_" + std::to_string(level) + "_time_" + time;
}

// Refers to the live list: later claims extend it, and the first access in a new run empties it.
const std::vector<std::string>& AnalyticsLogger::Constraints() { return ConstraintsOfRun().keys; }

void AnalyticsLogger::SetSink(std::shared_ptr<IAnalyticsSink> sink) { AnalyticsSlot().Set(std::move(sink)); }
IAnalyticsSink& AnalyticsLogger::Sink() { return AnalyticsSlot().Get(); }

void AttributionLogger::SendEvent(const std::string& eventName) { Sink().LogEvent(eventName, kNoParameters); }
void AttributionLogger::SetSink(std::shared_ptr<IAnalyticsSink> sink) {
  AttributionSlot().Set(std::move(sink));
}
IAnalyticsSink& AttributionLogger::Sink() { return AttributionSlot().Get(); }
