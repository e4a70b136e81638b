// Everything the game remembers between runs, mirrored from the stored preferences.
#pragma once
#include <string>

#include "src/core/MonoSingleton.h"

/// Each property reads its field; each setter stores the field and writes the preference at
/// once. Switches: exactly 1 is on, anything else off (the settings screen writes -1 for off).
class PlayerData : public MonoSingleton<PlayerData> {
 public:
  static inline const std::string kCoin = "Coin";
  static inline const std::string kCurrentLevel = "CurrentLevel";
  static inline const std::string kSoundState = "SoundState";
  static inline const std::string kMusicState = "MusicState";
  static inline const std::string kVibrateState = "VibrateState";
  /// 1: dragging up looks down (the player's choice in the settings panel); anything else off.
  static inline const std::string kInvertLook = "InvertLook";
  static inline const std::string kRemoveAds = "RemoveAds";
  /// The 3D view's scene scale in percent as the player chose it in the settings panel; 0 (no
  /// choice yet) takes the renderer's default.
  static inline const std::string kSceneScale = "SceneScale";
  static inline const std::string kLosingVirginity = "LosingVirginity";
  static inline const std::string kTapFirstTime = "Tap_First_Time";
  static inline const std::string kSimonFirst = "simon_first";
  static inline const std::string kPipeFirst = "pipe_first";
  static inline const std::string kWireFirst = "wire_first";
  static inline const std::string kBundleVersion = "BundleVersion";
  /// Levels count from 1; past this the level number stops growing, so it can never overflow.
  static constexpr int kMaxLevel = 100000;

  int Coin() const { return m_coin; }
  void Coin(int v) { Write(kCoin, m_coin, v); }
  int CurrentLevel() const { return m_CurrentLevel; }
  /// Stored clamped to 1..kMaxLevel.
  void CurrentLevel(int v) {
    Write(kCurrentLevel, m_CurrentLevel, v < 1 ? 1 : (v > kMaxLevel ? kMaxLevel : v));
  }
  int SoundState() const { return m_SoundState; }
  void SoundState(int v) { Write(kSoundState, m_SoundState, v); }
  int MusicState() const { return m_MusicState; }
  void MusicState(int v) { Write(kMusicState, m_MusicState, v); }
  int VibrateState() const { return m_VibrateState; }
  void VibrateState(int v) { Write(kVibrateState, m_VibrateState, v); }
  int InvertLook() const { return m_InvertLook; }
  void InvertLook(int v) { Write(kInvertLook, m_InvertLook, v); }
  int SceneScale() const { return m_SceneScale; }
  void SceneScale(int v) { Write(kSceneScale, m_SceneScale, v); }
  int RemoveAds() const { return m_RemoveAds; }
  void RemoveAds(int v) { Write(kRemoveAds, m_RemoveAds, v); }
  int LosingVirginity() const { return m_LosingVirginity; }
  void LosingVirginity(int v) { Write(kLosingVirginity, m_LosingVirginity, v); }
  int TapFirstTime() const { return m_tap_first_time; }
  void TapFirstTime(int v) { Write(kTapFirstTime, m_tap_first_time, v); }
  int SimonFirst() const { return m_simon_first; }
  void SimonFirst(int v) { Write(kSimonFirst, m_simon_first, v); }
  int PipeFirst() const { return m_pipe_first; }
  void PipeFirst(int v) { Write(kPipeFirst, m_pipe_first, v); }
  int WireFirst() const { return m_wire_first; }
  void WireFirst(int v) { Write(kWireFirst, m_wire_first, v); }

  const char* typeName() const override { return "PlayerData"; }

 protected:
  void OnCreated() override;

 private:
  void Write(const std::string& key, int& field, int value);

  int m_coin = 0;
  int m_CurrentLevel = 1;
  int m_SoundState = 1;
  int m_MusicState = 1;
  int m_VibrateState = 1;
  int m_InvertLook = -1;
  int m_SceneScale = 0;
  int m_RemoveAds = 0;
  int m_LosingVirginity = 1;
  int m_tap_first_time = 1;
  int m_simon_first = 1;
  int m_pipe_first = 1;
  int m_wire_first = 1;
};
