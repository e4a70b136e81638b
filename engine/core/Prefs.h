// Stored preferences: integer and string keys, written through at once with an atomic file replace.
#pragma once
#include <map>
#include <string>

namespace engine {

/// A persistent key/value store of ints and strings backed by one JSON file.
/// Every Set* writes the whole file through a temporary file and a rename, so a crash
/// never leaves it half written. A damaged file is moved aside (".damaged-<time>") with a
/// warning and play starts on defaults; an unwritable location is reported once and the
/// store keeps working in memory. An empty path means memory only.
class Prefs {
 public:
  explicit Prefs(std::string path = {});

  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);

  const std::string& path() const { return path_; }
  /// True after a write failed; the values are then kept in memory only.
  bool writeFailed() const { return writeFailed_; }
  /// Where a damaged file was moved, if that happened at load.
  const std::string& setAsidePath() const { return setAsidePath_; }

 private:
  void Load();
  void Save();

  std::string path_;
  std::map<std::string, int> ints_;
  std::map<std::string, std::string> strings_;
  bool writeFailed_ = false;
  std::string setAsidePath_;
};

}  // namespace engine
