// Sound effects and background music by sound type, muted by the player's switches.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "src/core/MonoSingleton.h"

namespace engine {
class AudioClip;
class AudioDevice;
class AudioSource;
}  // namespace engine

class SoundManager : public MonoSingleton<SoundManager> {
 public:
  enum SoundType : int32_t {
    CLICK = 0,
    WIN,
    CLAIM,
    WARNING,
    BG_SOUND_MENU,
    BG_SOUND_GAMEPLAY1,
    BG_SOUND_GAMEPLAY2,
    DEAD_BY_BLUE,
    DEAD_BY_ORANGE,
    DEAD_BY_GREEN,
    DEAD_BY_PURPLE,
    CUBE_DISAPPEAR,
    TEXTING,
    MONSTER_WITNESS,
    CHANGE_SCENE,
    LOSE,
    RETURN_ITEM,
    RETURN_FULL,
    PICK_FUSE,
    PICK_TESSERACT,
    PICK_FOODBOX,
    PICK_PIN,
    BOXING,
    LOSE_MINIGAME,
    WIN_MINIGAME,
    OPEN_MINIGAME,
    ROTATE_PIPE,
    SORTER_01,
    SORTER_02,
    SORTER_03,
    SORTER_04,
    SORTER_05,
    SORTER_06,
    SORTER_07,
    SORTER_08,
    SORTER_09,
    ROPE,
    SIMON_01,
    SIMON_02,
    SIMON_03,
    SIMON_04,
    LIGHT_TV,
    PICKUP_BOOSTER
  };
  static constexpr int kSoundTypeCount = 43;
  /// The member name of a sound type ("CLICK"), or "" when out of range.
  static const char* SoundTypeName(int type);

  struct SoundAudioClip {
    SoundType type;
    const engine::AudioClip* clip;
  };

  SoundManager();
  ~SoundManager() override;

  std::vector<SoundAudioClip> AudioClips;
  /// The music source's own track, played at start when music is on.
  const engine::AudioClip* DefaultMusic = nullptr;

  engine::AudioSource* SoundProcessor() const { return sound_.get(); }
  engine::AudioSource* BackgroundProcessor() const { return music_.get(); }

  /// Plays the clip of `type` once on the effects source; with isContinue false the call is
  /// dropped while that source is playing.
  void PlayAudioClip(SoundType type, bool isContinue = true);
  void PlayBackgroundSound(SoundType type);
  void SwitchMusic(bool on);
  void SwitchSound(bool on);
  void StopSoundProcessor();
  const engine::AudioClip* getAudioClip(SoundType type) const;

  /// Fills AudioClips and DefaultMusic from the sound manifest of the content folder.
  /// Missing files are logged and left out (they play nothing).
  bool LoadClips(const std::string& contentDirectory);

  const char* typeName() const override { return "SoundManager"; }

 protected:
  void OnCreated() override;
  void Start() override;

 private:
  engine::AudioDevice* device_ = nullptr;
  std::unique_ptr<engine::AudioSource> sound_;
  std::unique_ptr<engine::AudioSource> music_;
};
