// The analytics and attribution seam: where named events with parameters go.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

/// One event parameter. Values are strings, except numeric ones such as an impression's revenue.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  bool operator==(const AnalyticsParameter&) const = default;
};

/// Receives each event once, at once, in the order the game logs them; parameters keep their
/// order. Main thread only. A sink that cannot store an event drops it; it never throws.
class IAnalyticsSink {
 public:
  virtual ~IAnalyticsSink() = default;
  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
};
