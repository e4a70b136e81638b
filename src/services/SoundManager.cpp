// Two sources, one for effects and one for music; the switches mute them, never stop them.
#include "src/services/SoundManager.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"

namespace {
// Plays one-shot effects and looping background music through two separate audio sources. Creation
// attaches both to the engine's audio device; loading the manifest then maps sound types to clips
// held in the device's library, and startup applies the player's saved switches and begins the
// default track, so the manifest has to be read before startup for that track to play. Without a
// device both sources stay null and nothing is heard. The table below is indexed by the enum value
// and doubles as the manifest's key list, so its order must match the enum.
constexpr const char* kNames[SoundManager::kSoundTypeCount] = {"CLICK",
                                                               "WIN",
                                                               "CLAIM",
                                                               "WARNING",
                                                               "BG_SOUND_MENU",
                                                               "BG_SOUND_GAMEPLAY1",
                                                               "BG_SOUND_GAMEPLAY2",
                                                               "DEAD_BY_BLUE",
                                                               "DEAD_BY_ORANGE",
                                                               "DEAD_BY_GREEN",
                                                               "DEAD_BY_PURPLE",
                                                               "CUBE_DISAPPEAR",
                                                               "TEXTING",
                                                               "MONSTER_WITNESS",
                                                               "CHANGE_SCENE",
                                                               "LOSE",
                                                               "RETURN_ITEM",
                                                               "RETURN_FULL",
                                                               "PICK_FUSE",
                                                               "PICK_TESSERACT",
                                                               "PICK_FOODBOX",
                                                               "PICK_PIN",
                                                               "BOXING",
                                                               "LOSE_MINIGAME",
                                                               "WIN_MINIGAME",
                                                               "OPEN_MINIGAME",
                                                               "ROTATE_PIPE",
                                                               "SORTER_01",
                                                               "SORTER_02",
                                                               "SORTER_03",
                                                               "SORTER_04",
                                                               "SORTER_05",
                                                               "SORTER_06",
                                                               "SORTER_07",
                                                               "SORTER_08",
                                                               "SORTER_09",
                                                               "ROPE",
                                                               "SIMON_01",
                                                               "SIMON_02",
                                                               "SIMON_03",
                                                               "SIMON_04",
                                                               "LIGHT_TV",
                                                               "PICKUP_BOOSTER"};
}  // namespace

// Maps an enum value to its manifest key, for example 4 to "BG_SOUND_MENU". Values out of range,
// such as -1 or 43, give an empty string rather than null, so callers can build a std::string from
// the result directly.
const char* SoundManager::SoundTypeName(int type) {
  return type >= 0 && type < kSoundTypeCount ? kNames[type] : "";
}

// Both are defined here because the header only forward-declares AudioSource, and unique_ptr needs
// the complete type to delete it.
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

// The early return leaves both sources null, and the methods that play, mute or stop test for that
// before touching them.
void SoundManager::OnCreated() {
  device_ = engine().Get<engine::AudioDevice>();
  if (!device_) {
    engine::Log::Warning("SoundManager: no audio device; the game is silent.");
    return;
  }
  sound_ = std::make_unique<engine::AudioSource>(*device_);
  music_ = std::make_unique<engine::AudioSource>(*device_);
  music_->SetLoop(true);
}

// A stored state of 1 means on. DefaultMusic is null until LoadClips has found the menu track, and
// then no music starts here.
void SoundManager::Start() {
  if (!sound_) return;
  PlayerData* data = PlayerData::Instance();
  if (data->SoundState() != 1) sound_->SetMute(true);
  if (data->MusicState() == 1) {
    if (DefaultMusic) {
      music_->SetClip(DefaultMusic);
      music_->Play();
    }
  } else {
    music_->SetMute(true);
  }
}

// Returns the first match; a type whose manifest entry was absent or failed to load gives null,
// which PlayAudioClip treats as nothing to play.
const engine::AudioClip* SoundManager::getAudioClip(SoundType type) const {
  for (const SoundAudioClip& entry : AudioClips) {
    if (entry.type == type) return entry.clip;
  }
  return nullptr;
}

void SoundManager::PlayAudioClip(SoundType type, bool isContinue) {
  if (!sound_) return;
  if (!isContinue && sound_->isPlaying()) return;
  if (const engine::AudioClip* clip = getAudioClip(type)) sound_->PlayOneShot(clip);
}

// Stops the source before swapping the clip, so the looping track is replaced rather than joined.
// A type with no clip hands null to SetClip.
void SoundManager::PlayBackgroundSound(SoundType type) {
  if (!music_) return;
  music_->Stop();
  music_->SetClip(getAudioClip(type));
  music_->Play();
}

void SoundManager::SwitchMusic(bool on) {
  if (music_) music_->SetMute(!on);
}

void SoundManager::SwitchSound(bool on) {
  // The event goes out before the mute is applied, and also when there is no source, so listeners
  // hear of the switch on a silent device too.
  EventHandler::ExecuteEvent(EventID::m_change_sound_state);
  if (sound_) sound_->SetMute(!on);
}

void SoundManager::StopSoundProcessor() {
  if (sound_ && sound_->isPlaying()) sound_->Stop();
}

bool SoundManager::LoadClips(const std::string& contentDirectory) {
  if (!device_) return false;
  const std::string dir = contentDirectory + "/audio/";
  std::string text, error;
  switch (engine::ReadRegularFile(dir + "sounds.json", engine::FileLimits::kSettings, "sound manifest", text,
                                  error)) {
    case engine::ReadStatus::Missing:
      engine::Log::Warning("SoundManager: no sound manifest at " + dir + "sounds.json; the game is silent.");
      return false;
    case engine::ReadStatus::Refused:
      engine::Log::Warning("SoundManager: " + error + "; the game is silent.");
      return false;
    case engine::ReadStatus::Ok:
      break;
  }
  nlohmann::json doc;
  try {
    // The throw lands in the catch below, so text nested too deeply and text that is not JSON end
    // in the same warning.
    if (!engine::JsonDepthWithin(text)) throw std::runtime_error("nested too deeply");
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("SoundManager: the sound manifest is damaged: ") + e.what());
    return false;
  }
  // Cleared only once the manifest has parsed, so a failed reload keeps the clips of the previous
  // one.
  AudioClips.clear();
  static const nlohmann::json kNone = nlohmann::json::object();
  const nlohmann::json& types = doc.contains("sound_types") ? doc.at("sound_types") : kNone;
  for (int t = 0; t < kSoundTypeCount; ++t) {
    auto it = types.find(kNames[t]);
    if (it == types.end() || !it->is_string()) continue;
    const std::string file = it->get<std::string>();
    const engine::AudioClip* clip = device_->library().Find(file);
    // Clips are looked up under their file name first, so two sound types naming one file share a
    // single clip.
    if (!clip) clip = device_->library().Load(file, dir + file);
    if (clip) AudioClips.push_back({static_cast<SoundType>(t), clip});
  }
  DefaultMusic = getAudioClip(BG_SOUND_MENU);
  // The world's own sounds (footsteps, doors, monster loops) are loaded under their names.
  const nlohmann::json& clips = doc.contains("clips") ? doc.at("clips") : kNone;
  for (auto& [name, file] : clips.items()) {
    if (file.is_string() && !device_->library().Find(name))
      device_->library().Load(name, dir + file.get<std::string>());
  }
  // True means the manifest was read; individual entries may still have been left out.
  return true;
}
