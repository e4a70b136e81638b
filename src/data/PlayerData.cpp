// Loads the stored preferences with their defaults; every change is written through at once.
#include "src/data/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

// Fills the fields from the stored preferences, with defaults for absent keys, so the getters read
// memory only; later changes go through Write, which updates field and preference together.
void PlayerData::OnCreated() {
  engine::Prefs& prefs = engine().prefs();
  // Written only when absent, so a later app version does not replace the stored one.
  if (!prefs.HasKey(kBundleVersion)) prefs.SetString(kBundleVersion, engine::AppVersion());
  m_coin = prefs.GetInt(kCoin, 0);
  m_CurrentLevel = prefs.GetInt(kCurrentLevel, 1);
  if (m_CurrentLevel < 1 || m_CurrentLevel > kMaxLevel) {
    engine::Log::Warning("Stored " + kCurrentLevel + " " + std::to_string(m_CurrentLevel) +
                         " is outside 1 to " + std::to_string(kMaxLevel) + "; playing level 1.");
    // Resets instead of clamping as the setter does: a stored 100001 plays level 1, not 100000.
    // The preference itself keeps the old value until the next CurrentLevel write.
    m_CurrentLevel = 1;
  }
  m_SoundState = prefs.GetInt(kSoundState, 1);
  m_MusicState = prefs.GetInt(kMusicState, 1);
  m_VibrateState = prefs.GetInt(kVibrateState, 1);
  m_InvertLook = prefs.GetInt(kInvertLook, -1);
  m_SceneScale = prefs.GetInt(kSceneScale, 0);
  m_RemoveAds = prefs.GetInt(kRemoveAds, 0);
  m_LosingVirginity = prefs.GetInt(kLosingVirginity, 1);
  m_tap_first_time = prefs.GetInt(kTapFirstTime, 1);
  m_simon_first = prefs.GetInt(kSimonFirst, 1);
  m_pipe_first = prefs.GetInt(kPipeFirst, 1);
  m_wire_first = prefs.GetInt(kWireFirst, 1);
}

// `key` and `field` must be the pair OnCreated loads, or the value returns in another field next
// run.
void PlayerData::Write(const std::string& key, int& field, int value) {
  field = value;
  engine().prefs().SetInt(key, value);
}
