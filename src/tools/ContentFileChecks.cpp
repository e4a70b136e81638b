// Services settings through their own reader, the sound manifest and its files, monster speed ranges.
#include "src/tools/ContentFileChecks.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "src/services/ServiceSettings.h"
#include "src/services/SoundManager.h"

namespace {

// Turns flaws in the service settings, the sound manifest and the monster speed tables into
// entries appended to the caller's problem list. The settings text goes through the game's own
// parser while a temporary log listener catches its warnings, whereas the sound manifest is parsed
// here and the audio files it names are opened. An unreadable file yields one problem and ends its
// own check, while the other file is still examined.
constexpr const char* kServicesFile = "services.json";
constexpr const char* kSoundsFile = "audio/sounds.json";

// The reader reports what it would fall back on as warnings; here each one is a broken rule.
void CheckServices(const std::string& contentDir, std::vector<ContentProblem>& out) {
  const std::string path = contentDir + "/" + kServicesFile;
  std::string text, error;
  if (engine::ReadRegularFile(path, engine::FileLimits::kSettings, "services settings file", text, error) !=
      engine::ReadStatus::Ok) {
    out.push_back({kServicesFile, 0, "file", error.empty() ? path + ": not found" : error});
    return;
  }
  std::vector<std::string> warnings;
  // The listener lives just around the Parse call. It captures the local `warnings` by reference,
  // so it has to be removed before this function returns.
  const int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  (void)ServiceSettings::Parse(text, kServicesFile);
  engine::Log::RemoveListener(id);
  const std::string prefix = std::string(kServicesFile) + ": ";
  for (std::string& w : warnings) {
    // Drops the source name in front of a warning, since the problem already carries it as its
    // file: "services.json: x" becomes "x".
    if (w.rfind(prefix, 0) == 0) w.erase(0, prefix.size());
    out.push_back({kServicesFile, 0, "services", w});
  }
}

void CheckSounds(const std::string& contentDir, std::vector<ContentProblem>& out) {
  const std::string path = contentDir + "/" + kSoundsFile;
  std::string text, error;
  if (engine::ReadRegularFile(path, engine::FileLimits::kSettings, "sound manifest", text, error) !=
      engine::ReadStatus::Ok) {
    out.push_back({kSoundsFile, 0, "file", error.empty() ? path + ": not found" : error});
    return;
  }
  // Text nested too deeply becomes a discarded value without being parsed, and parsing with
  // exceptions turned off gives the same for bad syntax, so one test covers both.
  const nlohmann::json doc = engine::JsonDepthWithin(text)
                                 ? nlohmann::json::parse(text, nullptr, false)
                                 : nlohmann::json(nlohmann::json::value_t::discarded);
  if (doc.is_discarded() || !doc.is_object()) {
    out.push_back({kSoundsFile, 0, "file", "not a JSON object"});
    return;
  }
  std::set<std::string> checked;
  auto checkFile = [&](const std::string& field, const nlohmann::json& file) {
    if (!file.is_string() || file.get<std::string>().empty()) {
      out.push_back({kSoundsFile, 0, field, "is not a file name"});
      return;
    }
    const std::string name = file.get<std::string>();
    // A file named by several entries is opened once and reported under the first field that names
    // it.
    if (!checked.insert(name).second) return;
    float seconds = 0.0f;
    std::string why;
    if (!engine::ReadAudioFileLength(contentDir + "/audio/" + name, seconds, why))
      out.push_back({kSoundsFile, 0, field, "audio/" + name + ": " + why});
  };
  // Stays null when the section is absent, in which case the loop reports each sound type as
  // missing.
  const nlohmann::json* types = doc.contains("sound_types") ? &doc.at("sound_types") : nullptr;
  for (int t = 0; t < SoundManager::kSoundTypeCount; ++t) {
    const std::string type = SoundManager::SoundTypeName(t);
    if (!types || !types->is_object() || !types->contains(type)) {
      out.push_back({kSoundsFile, 0, "sound_types." + type, "missing: the game would be silent there"});
    } else {
      checkFile("sound_types." + type, types->at(type));
    }
  }
  if (doc.contains("clips") && doc.at("clips").is_object()) {
    for (const auto& [name, file] : doc.at("clips").items()) checkFile("clips." + name, file);
  }
  if (doc.contains("loops") && doc.at("loops").is_array()) {
    for (size_t i = 0; i < doc.at("loops").size(); ++i)
      checkFile("loops[" + std::to_string(i) + "]", doc.at("loops")[i]);
  }
}

}  // namespace

void CheckServiceAndSoundFiles(const std::string& contentDir, std::vector<ContentProblem>& out) {
  CheckServices(contentDir, out);
  CheckSounds(contentDir, out);
}

void CheckMonsterSpeeds(const MonsterConfigTable& monsters, std::vector<ContentProblem>& out) {
  constexpr const char* kFile = "MonsterConfig.json";
  for (const auto& e : monsters.configs) {
    for (const auto& r : e.config.dataList) {
      const std::string where = e.name + " level " + std::to_string(r.LevelIndex);
      // A speed equal to the limit passes, and so does a boost equal to the normal speed. One
      // record can produce both problems.
      if (r.Speed_Normal > kMaxMonsterSpeed || r.Speed_Boost > kMaxMonsterSpeed)
        out.push_back({kFile, 0, where,
                       "a speed above " + std::to_string(static_cast<int>(kMaxMonsterSpeed)) + " m/s"});
      if (r.Speed_Boost < r.Speed_Normal)
        out.push_back({kFile, 0, where, "Speed_Boost is below Speed_Normal"});
    }
  }
}
