// JSON-file preferences with write-through, atomic replace and recovery from a damaged file.
#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

Prefs::Prefs(std::string path) : path_(std::move(path)) { Load(); }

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
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    auto doc = nlohmann::json::parse(buffer.str());
    if (!doc.is_object()) throw std::runtime_error("top level is not an object");
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    if (doc.contains("ints")) {
      for (auto& [k, v] : doc.at("ints").items()) ints[k] = v.get<int>();
    }
    if (doc.contains("strings")) {
      for (auto& [k, v] : doc.at("strings").items()) strings[k] = v.get<std::string>();
    }
    ints_ = std::move(ints);
    strings_ = std::move(strings);
  } catch (const std::exception& e) {
    // Keep the damaged file for inspection instead of overwriting it on the next write.
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    setAsidePath_ = path_ + ".damaged-" + stamp;
    for (int n = 2; fs::exists(setAsidePath_, ec); ++n) setAsidePath_ = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path_, setAsidePath_, ec);
    if (ec) setAsidePath_.clear();
    Log::Warning("Preferences file " + path_ + " is damaged (" + e.what() + "); " +
                 (setAsidePath_.empty() ? std::string("could not move it aside")
                                        : "moved it to " + setAsidePath_) +
                 "; starting on defaults.");
    ints_.clear();
    strings_.clear();
  }
}

void Prefs::Save() {
  if (path_.empty()) return;
  nlohmann::json doc = {{"ints", nlohmann::json::object()}, {"strings", nlohmann::json::object()}};
  for (auto& [k, v] : ints_) doc["ints"][k] = v;
  for (auto& [k, v] : strings_) doc["strings"][k] = v;
  const std::string text = doc.dump(2) + "\n";
  const std::string tmp = path_ + ".tmp";

  bool ok = false;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
  }
  if (!ok && !writeFailed_) {
    Log::Warning("Cannot write preferences to " + path_ + "; changes are kept in memory for this run.");
  }
  writeFailed_ = writeFailed_ || !ok;
}

}  // namespace engine
