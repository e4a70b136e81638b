// Sources and music on the null device: overlap, timing on the device clock, mute, distance, channel limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestFiles.h"

// Counts heap allocations so the per-frame update can be shown to make none. The replacement
// pairs malloc with free on purpose; g++ cannot see that both halves are replaced.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Plays sources and music on a null device whose clock the tests advance through Update, so
// endings, pauses and restarts can be checked in frame counts without sound hardware. Sources
// start voices on the device, and the tests read back two views of it: played(), the log of starts
// with the volume at that moment, and GetVoices, the running voices with their current gain. The
// replaced global operator new adds to a per-thread counter, which one test compares before and
// after a run of updates.
thread_local long gAllocations = 0;
}
// malloc(0) may return null, which operator new must not do, so a zero size asks for one byte. The
// default array form forwards here and is counted too.
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form has to be replaced as well, because the compiler may call it for complete types
// and the memory came from malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

using audiotest::LogCatcher;
using audiotest::ScratchDir;
using audiotest::WriteWav;

constexpr float kFrame = 1.0f / 30.0f;

// Steps the clock frame by frame, as a game loop would. The float steps add up with small rounding
// errors, so most endings are checked a frame before and a frame after the exact moment.
void RunFrames(AudioDevice& device, int frames) {
  for (int i = 0; i < frames; ++i) device.Update(kFrame);
}

std::vector<AudioVoiceInfo> Voices(const AudioDevice& device) {
  std::vector<AudioVoiceInfo> v;
  device.GetVoices(v);
  return v;
}

// Gives each test a 0.5 s click and a 1 s warning loaded from real WAV files, and a 10 s track
// built in memory with no file behind it. The scratch folder is declared first, so it is removed
// only after the device is gone.
class NullDeviceTest : public ::testing::Test {
 protected:
  NullDeviceTest() {
    click = device.library().Load("click", WriteWav(dir, "click.wav", 0.5f));
    warn = device.library().Load("warning", WriteWav(dir, "warning.wav", 1.0f));
    track = device.library().Add(std::make_unique<AudioClip>("menu", 10.0f));
  }
  ScratchDir dir;
  NullAudioDevice device;
  AudioClip* click = nullptr;
  AudioClip* warn = nullptr;
  AudioClip* track = nullptr;
};

TEST_F(NullDeviceTest, OneShotsInTheSameFrameOverlap) {
  ASSERT_NE(click, nullptr);
  ASSERT_NE(warn, nullptr);
  AudioSource fx(device);
  fx.SetVolume(0.8f);
  fx.PlayOneShot(click);
  fx.PlayOneShot(warn, 0.5f);
  ASSERT_EQ(device.played().size(), 2u);
  EXPECT_EQ(device.played()[0].clip, "click");
  EXPECT_EQ(device.played()[1].clip, "warning");
  EXPECT_EQ(device.played()[1].sourceId, fx.id());
  EXPECT_EQ(device.played()[1].kind, AudioPlayKind::OneShot);
  EXPECT_FLOAT_EQ(device.played()[0].volume, 0.8f);
  // The one-shot's own scale multiplies the source volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(device.played()[1].volume, 0.4f);
  RunFrames(device, 3);
  EXPECT_EQ(device.activeVoiceCount(), 2);
  EXPECT_TRUE(fx.isPlaying());

  // The same clip twice overlaps too: each start is its own sound.
  fx.PlayOneShot(click);
  EXPECT_EQ(device.activeVoiceCount(), 3);
  EXPECT_EQ(device.CountPlayed("click"), 2);
  device.ClearPlayed();
  EXPECT_TRUE(device.played().empty());
}

TEST_F(NullDeviceTest, SoundsEndAfterTheirLengthOnTheDeviceClock) {
  AudioSource fx(device);
  fx.PlayOneShot(click);  // 0.5 s = 15 frames
  AudioSource once(device);
  once.SetClip(warn);  // 1.0 s = 30 frames
  once.Play();
  AudioSource hum(device);
  hum.SetClip(click);
  hum.SetLoop(true);
  hum.Play();
  EXPECT_EQ(device.played().back().kind, AudioPlayKind::Loop);

  RunFrames(device, 14);
  EXPECT_TRUE(fx.isPlaying());
  RunFrames(device, 2);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(once.isPlaying());
  // This makes 31 frames in all, one past the 30 of the warning.
  RunFrames(device, 15);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(hum.isPlaying());
  // After 331 frames, about 11 s, the 0.5 s loop has gone round some 22 times and is the one voice
  // left.
  RunFrames(device, 300);
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_EQ(device.activeVoiceCount(), 1);
  EXPECT_NEAR(device.time(), 331 * kFrame, 1e-4);
  // The logged time is the device clock at the start of the sound, so it stays 0 however long the
  // device runs.
  EXPECT_NEAR(device.played()[0].time, 0.0, 1e-9);
}

TEST_F(NullDeviceTest, PlayRestartsTheSourceClipButLeavesOneShots) {
  AudioSource src(device);
  src.SetClip(warn);
  src.Play();
  src.PlayOneShot(click);
  RunFrames(device, 10);
  src.Play();  // restart: the first run is replaced, the one-shot is untouched
  EXPECT_EQ(device.activeVoiceCount(), 2);
  RunFrames(device, 25);  // 35 frames from the start, 25 from the restart
  EXPECT_TRUE(src.isPlaying());
  // The click ended at frame 15, and the first run of the warning would have ended at frame 30.
  // The voice left at frame 35 is therefore the restarted run, which lasts until frame 40.
  EXPECT_EQ(device.activeVoiceCount(), 1);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());

  src.PlayOneShot(click);
  src.PlayOneShot(warn);
  src.Stop();  // stops one-shots as well
  EXPECT_EQ(device.activeVoiceCount(), 0);
}

TEST_F(NullDeviceTest, MuteSilencesPlayingOneShotsAndUnmuteRestoresThem) {
  AudioSource fx(device);
  fx.SetVolume(0.6f);
  AudioSource other(device);
  fx.PlayOneShot(click);
  fx.PlayOneShot(warn);
  other.PlayOneShot(warn);
  RunFrames(device, 3);

  fx.SetMute(true);
  // Only the muted source goes silent; the other one keeps its full gain, which shows that mute
  // belongs to the source and not to the device.
  for (const auto& v : Voices(device)) EXPECT_FLOAT_EQ(v.gain, v.sourceId == fx.id() ? 0.0f : 1.0f);
  EXPECT_TRUE(fx.isPlaying());  // muted sounds keep running
  RunFrames(device, 3);
  fx.PlayOneShot(click);  // started while muted: recorded as muted, silent
  EXPECT_TRUE(device.played().back().muted);
  EXPECT_FLOAT_EQ(Voices(device).back().gain, 0.0f);

  fx.SetMute(false);
  for (const auto& v : Voices(device)) EXPECT_FLOAT_EQ(v.gain, v.sourceId == fx.id() ? 0.6f : 1.0f);
  EXPECT_EQ(device.activeVoiceCount(), 4);
  // Muting neither restarts nor stretches them: the first click still ends on time.
  RunFrames(device, 9);
  // 3 + 3 + 9 = 15 frames is the whole length of the first click. The click started while muted
  // began at frame 6 and still runs, as do both warnings.
  EXPECT_EQ(device.activeVoiceCount(), 3);
}

TEST_F(NullDeviceTest, PauseHoldsTheClock) {
  AudioSource fx(device);
  fx.PlayOneShot(click);
  RunFrames(device, 10);
  fx.Pause();
  EXPECT_FALSE(fx.isPlaying());
  // Only 5 frames of the click were left, so it would be long over if the pause did not hold it.
  // After the pause it is checked at 10 + 4 = 14 and at 16 played frames.
  RunFrames(device, 100);
  fx.UnPause();
  EXPECT_TRUE(fx.isPlaying());
  RunFrames(device, 4);
  EXPECT_TRUE(fx.isPlaying());
  RunFrames(device, 2);
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(NullDeviceTest, MusicKeepsItsPositionWhileMuted) {
  device.PlayMusic(track);
  ASSERT_EQ(device.played().size(), 1u);
  EXPECT_EQ(device.played()[0].kind, AudioPlayKind::Music);
  // Music is started by the device and not by a source, and its log entry carries id 0.
  EXPECT_EQ(device.played()[0].sourceId, 0);
  RunFrames(device, 60);
  device.SetMusicMute(true);
  RunFrames(device, 90);
  EXPECT_TRUE(device.isMusicPlaying());
  // 60 + 90 = 150 frames are 5 s: mute takes the gain to 0 while the position moves on.
  EXPECT_NEAR(device.musicTime(), 5.0, 1e-3);
  EXPECT_FLOAT_EQ(Voices(device).back().gain, 0.0f);
  device.SetMusicMute(false);
  EXPECT_NEAR(device.musicTime(), 5.0, 1e-3);
  EXPECT_FLOAT_EQ(Voices(device).back().gain, 1.0f);
  EXPECT_EQ(device.played().size(), 1u);  // not restarted

  RunFrames(device, 180);  // 11 s in: a looping track wraps
  EXPECT_NEAR(device.musicTime(), 1.0, 1e-3);
  device.SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(Voices(device).back().gain, 0.25f);

  // Muted before it starts: plays silently, so unmuting later is heard at once.
  device.SetMusicMute(true);
  // Music loops unless told otherwise, as the wrap above shows; passing false makes the 1 s clip
  // end, here checked after 31 frames.
  device.PlayMusic(warn, false);
  EXPECT_TRUE(device.played().back().muted);
  EXPECT_EQ(device.musicClip(), warn);
  RunFrames(device, 31);
  EXPECT_FALSE(device.isMusicPlaying());  // one pass only
  EXPECT_EQ(device.musicTime(), 0.0);
  device.PlayMusic(track);
  device.StopMusic();
  EXPECT_FALSE(device.isMusicPlaying());
  EXPECT_EQ(device.musicClip(), nullptr);
}

// One row of the gain table. Linear falls from 1 at the minimum to 0 at the maximum: at 6 m
// between 1 and 11 it is (11 - 6) / (11 - 1) = 0.5. Inverse is minimum over distance, 2 / 8 =
// 0.25, with the distance held at the maximum, so 400 m counts as 20 m and gives 0.1 and not 0.
struct DistanceCase {
  AudioRolloff rolloff;
  float distance, minDistance, maxDistance, gain;
};

TEST(DistanceGain, FollowsTheRolloffCurves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rows with NaN expect full gain, whether the distance or the limits are NaN, so that no NaN
  // reaches the volume.
  const DistanceCase cases[] = {
      {AudioRolloff::Linear, 0.5f, 1, 11, 1.0f},  // inside min distance
      {AudioRolloff::Linear, 1, 1, 11, 1.0f},
      {AudioRolloff::Linear, 6, 1, 11, 0.5f},
      {AudioRolloff::Linear, 8.5f, 1, 11, 0.25f},
      {AudioRolloff::Linear, 11, 1, 11, 0.0f},
      {AudioRolloff::Linear, 50, 1, 11, 0.0f},
      {AudioRolloff::Inverse, 0.2f, 2, 20, 1.0f},
      {AudioRolloff::Inverse, 4, 2, 20, 0.5f},
      {AudioRolloff::Inverse, 8, 2, 20, 0.25f},
      {AudioRolloff::Inverse, 20, 2, 20, 0.1f},
      {AudioRolloff::Inverse, 400, 2, 20, 0.1f},  // held beyond max distance
      // Degenerate settings: no division by zero, no NaN.
      {AudioRolloff::Inverse, 1, 0, 20, 0.01f},  // min distance floored at 0.01
      {AudioRolloff::Linear, 3, 5, 2, 1.0f},     // max below min counts as min
      {AudioRolloff::Linear, 6, 5, 2, 0.0f},
      {AudioRolloff::Linear, nan, 1, 10, 1.0f},
      {AudioRolloff::Inverse, 5, nan, nan, 1.0f},
  };
  for (const auto& c : cases) {
    // Adds the inputs of the row to a failure message, since one assertion serves the whole table.
    SCOPED_TRACE(testing::Message() << (c.rolloff == AudioRolloff::Linear ? "linear" : "inverse") << " d="
                                    << c.distance << " min=" << c.minDistance << " max=" << c.maxDistance);
    EXPECT_NEAR(DistanceGain(c.rolloff, c.distance, c.minDistance, c.maxDistance), c.gain, 1e-5f);
  }
}

TEST_F(NullDeviceTest, SpatialVolumeFollowsTheListenerEachUpdate) {
  AudioSource hum(device);
  hum.SetClip(click);
  hum.SetLoop(true);
  hum.SetSpatial(true);
  hum.SetRolloff(AudioRolloff::Linear);
  hum.SetMinDistance(2);
  hum.SetMaxDistance(12);
  hum.SetVolume(0.5f);
  hum.SetPosition({10, 0, 0});
  device.SetListenerPosition({3, 0, 0});  // 7 m: half way
  hum.Play();
  // Rolloff and source volume multiply: (12 - 7) / (12 - 2) * 0.5 = 0.25. The value is already
  // right at the start, before the first Update.
  EXPECT_FLOAT_EQ(device.played().back().volume, 0.25f);
  EXPECT_FLOAT_EQ(Voices(device)[0].gain, 0.25f);

  device.SetListenerPosition({10, 0, 30});
  device.Update(kFrame);
  EXPECT_FLOAT_EQ(Voices(device)[0].gain, 0.0f);
  EXPECT_TRUE(hum.isPlaying());  // out of range is silent, not stopped
  // Now 2 m from the listener, exactly the minimum distance, so the gain is back at the plain
  // source volume of 0.5.
  hum.SetPosition({10, 0, 28});
  device.Update(kFrame);
  EXPECT_FLOAT_EQ(Voices(device)[0].gain, 0.5f);
  // A source that is not spatial ignores distance: the listener moves 990 m away along x and the
  // gain stays 0.5.
  hum.SetSpatial(false);
  device.SetListenerPosition({1000, 0, 0});
  device.Update(kFrame);
  EXPECT_FLOAT_EQ(Voices(device)[0].gain, 0.5f);
}

TEST_F(NullDeviceTest, UpdateMakesNoAllocations) {
  std::vector<std::unique_ptr<AudioSource>> sources;
  // Every channel gets a looping voice, so the update has the full load for the whole run, and
  // half of the voices need a distance calculation.
  for (int i = 0; i < AudioDevice::kChannels; ++i) {
    sources.push_back(std::make_unique<AudioSource>(device));
    sources.back()->SetSpatial(i % 2 == 0);
    sources.back()->SetPosition({static_cast<float>(i), 0, 0});
    sources.back()->SetClip(click);
    sources.back()->SetLoop(true);
    sources.back()->Play();
  }
  device.PlayMusic(track);
  // Read only after the sources, voices and music exist, because setting them up may allocate. The
  // counter belongs to this thread, so allocations on other threads don't disturb it.
  long before = gAllocations;
  for (int f = 0; f < 200; ++f) {
    // The listener moves between 0 and 39 m, so the spatial gains have to be worked out again as
    // the frames pass.
    device.SetListenerPosition({static_cast<float>(f % 40), 0, 0});
    device.Update(kFrame);
  }
  EXPECT_EQ(gAllocations, before);
}

TEST_F(NullDeviceTest, FullChannelsCutTheOldestOneShotButNeverALoop) {
  AudioSource fx(device);
  AudioSource hum(device);
  hum.SetClip(warn);
  hum.SetLoop(true);
  hum.Play();
  // The loop already holds one channel, so the last of these starts finds none free. The long
  // warning goes first to be the oldest; had it survived, it would still be playing after 16
  // frames and the count below would be 2.
  for (int i = 0; i < AudioDevice::kChannels; ++i) fx.PlayOneShot(i == 0 ? warn : click);
  EXPECT_EQ(device.activeVoiceCount(), AudioDevice::kChannels);
  RunFrames(device, 16);  // clicks over; the first one-shot (warn, 1 s) was cut for the last
  EXPECT_EQ(device.activeVoiceCount(), 1);
  EXPECT_TRUE(hum.isPlaying());

  // Channels all held by loops: new sounds are dropped, with one warning.
  std::vector<std::unique_ptr<AudioSource>> loops;
  // Starts at 1 because hum still holds a channel: kChannels - 1 more loops fill the device.
  for (int i = 1; i < AudioDevice::kChannels; ++i) {
    loops.push_back(std::make_unique<AudioSource>(device));
    loops.back()->SetClip(click);
    loops.back()->SetLoop(true);
    loops.back()->Play();
  }
  LogCatcher log;
  fx.PlayOneShot(click);
  fx.PlayOneShot(click);
  EXPECT_FALSE(fx.isPlaying());
  // Two sounds were dropped but only the first drop is logged, so a crowded scene does not flood
  // the log.
  EXPECT_EQ(log.warnings.size(), 1u);
  loops.clear();  // destroying a source stops its sounds
  EXPECT_EQ(device.activeVoiceCount(), 1);
}

TEST(AudioSourceLifetime, OutlivesItsDeviceSafely) {
  auto device = std::make_unique<NullAudioDevice>();
  AudioClip* clip = device->library().Add(std::make_unique<AudioClip>("tick", 1.0f));
  AudioSource source(*device);
  source.SetClip(clip);
  source.Play();
  device.reset();
  // The source learns that its device is gone and drops the pointer. The calls that follow must
  // then do nothing instead of reaching into the destroyed device.
  EXPECT_EQ(source.device(), nullptr);
  EXPECT_FALSE(source.isPlaying());
  source.SetClip(nullptr);
  source.Play();
  source.SetMute(true);
  source.Stop();
}

TEST(AudioDeviceClock, IgnoresBadFrameTimes) {
  NullAudioDevice device;
  device.Update(-1.0f);
  // A NaN added to the clock would stay there for good, as any sum with NaN is NaN; a negative
  // step would run it backwards.
  device.Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(device.time(), 0.0);
  device.Update(0.25f);
  EXPECT_DOUBLE_EQ(device.time(), 0.25);
}

}  // namespace
}  // namespace engine
