// The local analytics (and attribution) store: one JSON object per line, appended to a file.
#pragma once
#include <memory>
#include <string>

#include "src/services/IAnalyticsSink.h"

/// Appends {"time": ISO-8601 UTC, "event": name, "params": {name: value, ...}} per event, in
/// parameter order, flushed line by line so a crash loses at most the line being written.
/// When the file cannot be opened or written, one warning is logged and later events are
/// dropped; the game goes on. An empty path keeps nothing (a run without a data directory).
class JsonLinesAnalyticsSink : public IAnalyticsSink {
 public:
  static constexpr const char* kAnalyticsFile = "analytics.jsonl";
  static constexpr const char* kAttributionFile = "attribution.jsonl";

  explicit JsonLinesAnalyticsSink(std::string path);
  ~JsonLinesAnalyticsSink() override;

  /// `fileName` inside `dataDirectory`; an empty directory gives an empty path.
  static std::string PathIn(const std::string& dataDirectory, const char* fileName);

  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

  const std::string& path() const { return path_; }
  /// True once writing failed; events are dropped from then on.
  bool failed() const { return failed_; }

 private:
  struct File;
  void Fail(const std::string& why);

  std::string path_;
  std::unique_ptr<File> file_;
  bool failed_ = false;
};
