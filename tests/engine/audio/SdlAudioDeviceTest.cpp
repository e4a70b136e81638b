// Smoke test of the SDL2_mixer backend on SDL's dummy audio driver: open, play, mute, close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace engine {
namespace {

using audiotest::LogCatcher;
using audiotest::ScratchDir;
using audiotest::WriteWav;

// Takes the SDL device through opening, playback and closing without sound hardware, choosing the
// driver through SDL_AUDIODRIVER, which must be set before a device is constructed. One device at
// a time holds the output: a second one stays silent with a single warning, and destroying the
// first frees the output again. A device without output still keeps time, so its sounds end after
// their length.
TEST(SdlAudioDevice, OpensPlaysAndClosesOnTheDummyDriver) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it; this covers a direct run
  ScratchDir dir;
  LogCatcher log;
  {
    SdlAudioDevice device;
    ASSERT_TRUE(device.audible()) << "the dummy driver should open";
    AudioClip* clip = device.library().Load("beep", WriteWav(dir, "beep.wav", 0.3f));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.3f, 1e-3f);

    AudioSource fx(device);
    fx.PlayOneShot(clip);
    fx.PlayOneShot(clip);
    AudioSource hum(device);
    hum.SetClip(clip);
    hum.SetLoop(true);
    hum.Play();
    device.PlayMusic(clip);
    device.Update(1.0f / 30.0f);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_TRUE(hum.isPlaying());
    EXPECT_TRUE(device.isMusicPlaying());
    // Two one-shots and the loop; the music is not part of this count.
    EXPECT_EQ(device.activeVoiceCount(), 3);
    fx.SetMute(true);
    device.SetMusicMute(true);
    hum.Pause();
    device.Update(1.0f / 30.0f);
    hum.UnPause();
    EXPECT_TRUE(hum.isPlaying());

    // The output is taken: a second device stays silent and says so once.
    SdlAudioDevice second;
    EXPECT_FALSE(second.audible());
    EXPECT_EQ(log.warnings.size(), 1u);
  }
  // Checked again after the block, so that warnings logged while the devices close count too.
  EXPECT_EQ(log.warnings.size(), 1u) << "no decode or playback warnings";
  // Closing released the output for the next one.
  SdlAudioDevice again;
  EXPECT_TRUE(again.audible());
}

TEST(SdlAudioDevice, WithoutAnOutputWarnsOnceAndKeepsTime) {
  ScratchDir dir;
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned. After this, previous
  // serves only to tell an unset variable from an empty one.
  std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCatcher log;
  {
    SdlAudioDevice device;
    EXPECT_FALSE(device.audible());
    AudioClip* clip = device.library().Load("beep", WriteWav(dir, "beep.wav", 0.5f));
    ASSERT_NE(clip, nullptr);
    AudioSource fx(device);
    fx.PlayOneShot(clip);
    device.PlayMusic(clip);
    for (int i = 0; i < 14; ++i) device.Update(1.0f / 30.0f);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_TRUE(device.isMusicPlaying());
    // A double step takes the clock from 14 to 16 frames, 0.533 s, past the end of the 0.5 s clip.
    device.Update(2.0f / 30.0f);
    EXPECT_FALSE(fx.isPlaying());
  }
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0], "No audio device: playing silent");
  if (previous) {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
}

TEST(SdlAudioDevice, FactoryPicksTheNullDeviceHeadless) {
  auto device = CreateAudioDevice(true);
  EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  EXPECT_FALSE(device->audible());
}

}  // namespace
}  // namespace engine
