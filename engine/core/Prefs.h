// Stored preferences: integer and string keys, written through at once with an atomic file replace.
#pragma once
#include <map>
#include <string>

namespace engine {

/// A persistent key/value store of ints and strings backed by one JSON file
/// `{"ints": {...}, "strings": {...}}`. Every Set* writes the whole file through a temporary
/// file of its own (created exclusively, never through a link) and a rename, so a crash never
/// leaves it half written and two writers never share a temporary file. A damaged file (bad
/// JSON, wrong shape, not a regular file, over the size cap) is moved aside (".damaged-<time>")
/// with a warning and play starts on defaults. A number out of the int range is reported and
/// reads as absent. Unknown top-level members are kept as they were. An unwritable location is
/// reported once and the store keeps working in memory. An empty path means memory only.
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
  void SetAside(const std::string& why);
  void Save();

  std::string path_;
  std::map<std::string, int> ints_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, std::string> otherMembers_;  ///< unknown top-level members, as JSON text
  bool writeFailed_ = false;
  std::string setAsidePath_;
};

}  // namespace engine
