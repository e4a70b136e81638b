// Sound manager: overlapping effects, the dropped first-sighting sound, mute rules, music switch.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Platform.h"
#include "src/data/PlayerData.h"
#include "src/services/SoundManager.h"

namespace {

// Runs a real SoundManager on a device that records instead of sounding, and reads the results
// back as play counts per clip and as the list of current voices. A test calls Boot first, because
// sm is null until then and the stored switches take effect in the step that Boot makes. After
// that, sounds go from the manager through its two sources, one for effects and one for music, to
// the device.
struct SoundFixture : ::testing::Test {
  void Boot(int musicState = 1, int soundState = 1) {
    engine.Provide<engine::AudioDevice>(&device);
    engine.SetTargetFrameRate(30);
    // The switches must be stored before the step at the end, in which Start reads them.
    engine.prefs().SetInt("MusicState", musicState);
    engine.prefs().SetInt("SoundState", soundState);
    engine.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    sm = engine.scene().CreateGameObject("SoundManager")->AddComponent<SoundManager>();
    ASSERT_TRUE(sm->LoadClips(engine::ContentDirectory()));
    engine.Step();  // Start applies the stored switches
  }
  int Played(SoundManager::SoundType t) {
    // A type without a clip is looked up as "?", so the count fails the test instead of a null
    // pointer ending the run.
    return device.CountPlayed(sm->getAudioClip(t) ? sm->getAudioClip(t)->name() : "?");
  }
  // Members are destroyed in reverse order, so system goes before the engine and device it was
  // built from.
  engine::Engine engine;
  engine::NullAudioDevice device;
  engine::AudioSystem system{engine, device};
  SoundManager* sm = nullptr;
};

TEST_F(SoundFixture, EveryTypeHasAClipAndTwoEffectsInOneFrameOverlap) {
  Boot();
  EXPECT_EQ(sm->AudioClips.size(), static_cast<size_t>(SoundManager::kSoundTypeCount));
  sm->PlayAudioClip(SoundManager::CLICK);
  sm->PlayAudioClip(SoundManager::PICK_FUSE);
  EXPECT_EQ(Played(SoundManager::CLICK), 1);
  EXPECT_EQ(Played(SoundManager::PICK_FUSE), 1);
  std::vector<engine::AudioVoiceInfo> voices;
  device.GetVoices(voices);
  int effects = 0;
  // Matching the source id keeps voices of the music source out of the count.
  for (auto& v : voices) effects += v.sourceId == sm->SoundProcessor()->id();
  EXPECT_EQ(effects, 2);
}

TEST_F(SoundFixture, FirstSightingIsDroppedWhileAnEffectPlays) {
  Boot();
  sm->PlayAudioClip(SoundManager::RETURN_ITEM);
  sm->PlayAudioClip(SoundManager::MONSTER_WITNESS, false);
  EXPECT_EQ(Played(SoundManager::MONSTER_WITNESS), 0);
  // 90 frames at 30 per second are 3 seconds. The final count of 1 also shows that the first call
  // was dropped and not queued: a late play would make it 2.
  engine.StepFrames(90);  // every effect has ended
  sm->PlayAudioClip(SoundManager::MONSTER_WITNESS, false);
  EXPECT_EQ(Played(SoundManager::MONSTER_WITNESS), 1);
}

TEST_F(SoundFixture, MusicOffAtStartPlaysSilentlyAndSwitchingOnDoesNotRestart) {
  Boot(/*musicState=*/-1);
  EXPECT_TRUE(sm->BackgroundProcessor()->mute());
  sm->PlayBackgroundSound(SoundManager::BG_SOUND_MENU);
  EXPECT_TRUE(sm->BackgroundProcessor()->isPlaying());
  engine.StepFrames(30);
  const int starts = Played(SoundManager::BG_SOUND_MENU);
  sm->SwitchMusic(true);
  EXPECT_FALSE(sm->BackgroundProcessor()->mute());
  engine.StepFrames(30);
  // An unchanged count means the running music was unmuted, not started again.
  EXPECT_EQ(Played(SoundManager::BG_SOUND_MENU), starts);
  EXPECT_TRUE(sm->BackgroundProcessor()->isPlaying());
}

TEST_F(SoundFixture, SwitchingSoundOffMutesPlayingEffectsAndStoredZeroIsOff) {
  Boot(1, /*soundState=*/0);
  EXPECT_TRUE(sm->SoundProcessor()->mute());
  sm->SwitchSound(true);
  sm->PlayAudioClip(SoundManager::WIN);
  sm->SwitchSound(false);
  std::vector<engine::AudioVoiceInfo> voices;
  device.GetVoices(voices);
  int effects = 0;
  for (auto& v : voices) {
    if (v.sourceId != sm->SoundProcessor()->id()) continue;
    ++effects;
    EXPECT_FLOAT_EQ(v.gain, 0.0f);
  }
  // Keeps the loop from passing with no voice at all: the effect goes on playing at gain 0.
  EXPECT_EQ(effects, 1);
}

}  // namespace
