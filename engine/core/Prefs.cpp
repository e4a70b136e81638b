// JSON-file preferences with write-through, atomic replace and recovery from a damaged file.
#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

// Holds ints and strings in two maps that are read once at construction and written back whole by
// each setter. Load parses into local maps and moves them into the members only after the entire
// document has passed; otherwise SetAside renames the file and clears the maps. Top-level members
// with other names travel through as JSON text. With an empty path, Load and Save return at once
// and the maps are the whole store.
Prefs::Prefs(std::string path) : path_(std::move(path)) { Load(); }

// There is no conversion between types: a key stored only as a string gives the default here.
int Prefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? defaultValue : it->second;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return ints_.count(key) || strings_.count(key); }

void Prefs::SetInt(const std::string& key, int value) {
  // Setting a key changes its type too. Without the erase, GetString would still return the old
  // text.
  strings_.erase(key);
  ints_[key] = value;
  Save();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  ints_.erase(key);
  strings_[key] = value;
  Save();
}

void Prefs::Load() {
  if (path_.empty()) return;
  std::string text, error;
  switch (ReadRegularFile(path_, FileLimits::kPrefs, "preferences file", text, error)) {
    // A missing file is the normal first run, so it gives no warning and the maps stay empty.
    case ReadStatus::Missing:
      return;
    case ReadStatus::Refused:
      SetAside(error);
      return;
    case ReadStatus::Ok:
      break;
  }
  // Checked on the raw text, so input nested too deeply never reaches the parser.
  if (!JsonDepthWithin(text)) {
    SetAside("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return;
  }
  try {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
    // Locals, so that a throw halfway through leaves no partly loaded values in the members.
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings, others;
    std::vector<std::string> outOfRange;
    for (auto& [member, value] : doc.items()) {
      if (member == "ints") {
        if (!value.is_object()) throw std::runtime_error("\"ints\" is not an object");
        for (auto& [k, v] : value.items()) {
          if (!v.is_number()) throw std::runtime_error("\"ints\"." + k + " is not a number");
          // Integers in range only: a double such as 1e300 would convert with undefined behaviour.
          const bool fits =
              v.is_number_integer()
                  ? (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                                            : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                  : false;
          if (fits) {
            ints[k] = static_cast<int>(v.get<int64_t>());
          } else {
            // One bad number does not condemn the file. 2147483648 lands here, and so does 3.0,
            // because it is parsed as a float; neither enters the map, so the next save drops
            // them.
            outOfRange.push_back(k + " = " + v.dump());
          }
        }
      } else if (member == "strings") {
        if (!value.is_object()) throw std::runtime_error("\"strings\" is not an object");
        for (auto& [k, v] : value.items()) {
          if (!v.is_string()) throw std::runtime_error("\"strings\"." + k + " is not a string");
          strings[k] = v.get<std::string>();
        }
      } else {
        others[member] = value.dump();  // written back unchanged on the next save
      }
    }
    ints_ = std::move(ints);
    strings_ = std::move(strings);
    otherMembers_ = std::move(others);
    for (const std::string& bad : outOfRange) {
      Log::Warning("Preferences file " + path_ + ": " + bad +
                   " is not a whole number in the int range; using the default.");
    }
  } catch (const std::exception& e) {
    SetAside(e.what());
  }
}

void Prefs::SetAside(const std::string& why) {
  // Keep the damaged file for inspection instead of overwriting it on the next write.
  std::error_code ec;
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  setAsidePath_ = path_ + ".damaged-" + stamp;
  // The stamp has one-second resolution, so a taken name gets -2, then -3 and so on.
  // symlink_status does not follow links, so a dangling link also counts as taken.
  for (int n = 2; fs::symlink_status(setAsidePath_, ec).type() != fs::file_type::not_found; ++n)
    setAsidePath_ = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(path_, setAsidePath_, ec);
  // An empty setAsidePath_ means the file was not moved; the warning below depends on this.
  if (ec) setAsidePath_.clear();
  Log::Warning(
      "Preferences file " + path_ + " is damaged (" + why + "); " +
      (setAsidePath_.empty() ? std::string("could not move it aside") : "moved it to " + setAsidePath_) +
      "; starting on defaults.");
  ints_.clear();
  strings_.clear();
  otherMembers_.clear();
}

void Prefs::Save() {
  if (path_.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  // The text came from dump() in Load, so it parses again. Load never puts "ints" or "strings" in
  // this map, so the two assignments below replace nothing.
  for (auto& [k, v] : otherMembers_) doc[k] = nlohmann::json::parse(v);
  doc["ints"] = nlohmann::json::object();
  doc["strings"] = nlohmann::json::object();
  for (auto& [k, v] : ints_) doc["ints"][k] = v;
  for (auto& [k, v] : strings_) doc["strings"][k] = v;
  const std::string text = doc.dump(2) + "\n";

  std::string error;
  const bool ok = ReplaceFile(path_, text, error);
  if (!ok && !writeFailed_) {
    Log::Warning("Cannot write preferences to " + path_ + " (" + error +
                 "); changes are kept in memory for this run.");
  }
  // The flag stays set even if a later write succeeds, which limits the warning to one. Each save
  // still tries the file.
  writeFailed_ = writeFailed_ || !ok;
}

}  // namespace engine
