// A sink that keeps every event in memory, for tests and debug views.
#pragma once
#include <string>
#include <vector>

#include "src/services/IAnalyticsSink.h"

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  bool operator==(const AnalyticsEvent&) const = default;
};

class RecordingAnalyticsSink : public IAnalyticsSink {
 public:
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override {
    events.push_back({std::string(name), parameters});
  }
  /// The event names in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (auto& e : events) out.push_back(e.name);
    return out;
  }
  void Clear() { events.clear(); }

  std::vector<AnalyticsEvent> events;
};
