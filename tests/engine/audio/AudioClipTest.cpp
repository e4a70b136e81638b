// Clip lengths read from WAV and Ogg headers, and the clip library's loading rules.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace engine {
namespace {

using audiotest::LogCatcher;
using audiotest::MakeOgg;
using audiotest::MakeWav;
using audiotest::ScratchDir;
using audiotest::WavFormat;
using audiotest::WriteBytes;
using audiotest::WriteWav;

// Checks the clip length read from audio file headers, and how the clip library loads, finds and
// clears clips. The length tests are tables: the bytes of each case go to a scratch file that
// ReadAudioFileLength then reads, with the label traced so a failure names its case. The library
// tests run on a NullAudioDevice, and those about loading count the warnings held by a LogCatcher.
struct LengthCase {
  const char* label;
  std::vector<unsigned char> bytes;
  float seconds;
};

// Frames count once for all channels, so the expected length is frames / rate whatever the
// channels and bits: 44100 stereo frames at 44100 Hz last 1 second.
WavFormat Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
  WavFormat s;
  s.rate = rate;
  s.channels = channels;
  s.bits = bits;
  s.frames = frames;
  return s;
}

TEST(AudioFileLength, ReadsWavAndOggHeaders) {
  // 5512 / 22050 is 0.24998, close enough to the expected 0.25 for the 1e-4 tolerance.
  WavFormat padded = Wav(22050, 1, 16, 5512);
  padded.extraChunkFirst = true;
  WavFormat streamed = Wav(8000, 1, 8, 4000);
  streamed.streamedSize = true;
  // An Ogg length is the last valid granule position over the rate: 88200 / 44100 = 2.0.
  // UINT64_MAX is Ogg's mark for a page on which no packet ends, so that case must fall back to
  // 72000 / 48000 = 1.5.
  const std::vector<LengthCase> cases = {
      {"mono 16-bit 22.05 kHz", MakeWav(Wav(22050, 1, 16, 11025)), 0.5f},
      {"stereo 16-bit 44.1 kHz", MakeWav(Wav(44100, 2, 16, 44100)), 1.0f},
      {"mono 8-bit", MakeWav(Wav(11025, 1, 8, 2205)), 0.2f},
      {"odd chunk before data", MakeWav(padded), 0.25f},
      {"streamed data size", MakeWav(streamed), 0.5f},
      {"empty data", MakeWav(Wav(22050, 1, 16, 0)), 0.0f},
      {"ogg, last page", MakeOgg(44100, {4096, 44100, 88200}), 2.0f},
      {"ogg, trailing page without a packet end", MakeOgg(48000, {24000, 72000, UINT64_MAX}), 1.5f},
      // Pages larger than the tail window's start: the last one must still be found.
      {"ogg, big pages", MakeOgg(22050, {22050, 44100, 66150}, "vorbis", 60000), 3.0f},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.File("clip.bin");
    WriteBytes(path, c.bytes);
    // The start value of -1 matters for the empty clip: a reader that returned true without
    // setting the length would otherwise pass with 0.
    float seconds = -1;
    std::string error;
    ASSERT_TRUE(ReadAudioFileLength(path, seconds, error)) << error;
    EXPECT_NEAR(seconds, c.seconds, 1e-4f);
  }
}

TEST(AudioFileLength, RejectsBadFilesWithAReason) {
  std::vector<unsigned char> noData = MakeWav(Wav(22050, 1, 16, 10));
  noData.resize(36);  // header and fmt only
  std::vector<unsigned char> truncatedFmt = MakeWav(Wav(22050, 1, 16, 10));
  // The RIFF header takes 12 bytes and the fmt chunk header 8, so 24 bytes leave only the first 4
  // of the fmt body, and the sample rate is cut off.
  truncatedFmt.resize(24);
  std::vector<unsigned char> zeroRate = MakeWav(Wav(0, 1, 16, 10));
  std::vector<unsigned char> cutOgg = MakeOgg(44100, {1});
  // An Ogg page header has 27 fixed bytes before its segment table, so 30 bytes end inside the
  // first page.
  cutOgg.resize(30);
  // The seconds are unused here, since a refused file has no length to compare.
  const std::vector<LengthCase> cases = {
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, 0},
      {"too short", {'R', 'I', 'F', 'F'}, 0},
      {"wav without data", noData, 0},
      {"wav cut inside fmt", truncatedFmt, 0},
      {"wav with zero rate", zeroRate, 0},
      {"ogg opus", MakeOgg(48000, {48000}, "OpusHe"), 0},
      {"ogg with zero rate", MakeOgg(0, {1000}), 0},
      {"ogg cut inside the first page", cutOgg, 0},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.File("bad.bin");
    WriteBytes(path, c.bytes);
    float seconds = 0;
    std::string error;
    EXPECT_FALSE(ReadAudioFileLength(path, seconds, error));
    EXPECT_FALSE(error.empty());
  }
  float seconds = 0;
  std::string error;
  EXPECT_FALSE(ReadAudioFileLength(dir.File("absent.wav"), seconds, error));
  EXPECT_FALSE(ReadAudioFileLength(dir.path().string(), seconds, error));  // a folder
}

TEST(AudioLibrary, LoadsFindsAndRefusesMissingFiles) {
  ScratchDir dir;
  NullAudioDevice device;
  AudioLibrary& lib = device.library();
  std::string clickPath = WriteWav(dir, "click.wav", 0.1f);

  AudioClip* click = lib.Load("click", clickPath);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->name(), "click");
  EXPECT_NEAR(click->length(), 0.1f, 1e-4f);
  EXPECT_EQ(lib.Find("click"), click);
  EXPECT_EQ(lib.Find("nothing"), nullptr);

  {
    LogCatcher log;
    EXPECT_EQ(lib.Load("click", clickPath), click);  // same file again: the loaded clip, quietly
    EXPECT_TRUE(log.warnings.empty());
    // A name already held keeps its first clip: another path returns that clip, not the 1 second
    // one, and warns once.
    EXPECT_EQ(lib.Load("click", WriteWav(dir, "other.wav", 1.0f)), click);
    EXPECT_EQ(log.warnings.size(), 1u);
  }

  LogCatcher log;
  EXPECT_EQ(lib.Load("ghost", dir.File("ghost.ogg")), nullptr);
  // This must be an ASSERT, as the next line indexes the first warning.
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("ghost"), std::string::npos);
  EXPECT_EQ(lib.Find("ghost"), nullptr);
  // Only "click" is held: neither the second path nor the failed load added an entry.
  EXPECT_EQ(lib.size(), 1u);

  // What the game does with a missing clip: plays nothing, records nothing.
  AudioSource source(device);
  source.PlayOneShot(lib.Find("ghost"));
  source.SetClip(lib.Find("ghost"));
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(device.played().empty());
}

TEST(AudioLibrary, LoadDirectoryTakesAudioFilesByStem) {
  ScratchDir dir;
  WriteWav(dir, "win.wav", 0.5f);
  WriteWav(dir, "lose.WAV", 0.5f);
  WriteBytes(dir.File("menu.ogg"), MakeOgg(22050, {44100}));
  WriteBytes(dir.File("notes.txt"), {'x'});
  WriteBytes(dir.File("broken.wav"), {'R', 'I', 'F', 'F'});
  NullAudioDevice device;
  LogCatcher log;
  // The three are win, lose and menu. The upper-case extension is accepted, notes.txt is passed
  // over without a warning, and broken.wav warns without being counted.
  EXPECT_EQ(device.library().LoadDirectory(dir.path().string()), 3);
  EXPECT_EQ(log.warnings.size(), 1u);  // broken.wav
  ASSERT_NE(device.library().Find("menu"), nullptr);
  EXPECT_NEAR(device.library().Find("menu")->length(), 2.0f, 1e-4f);
  EXPECT_NE(device.library().Find("lose"), nullptr);
  EXPECT_EQ(device.library().LoadDirectory(dir.File("absent")), 0);
  // The absent folder adds one warning to the one from broken.wav.
  EXPECT_EQ(log.warnings.size(), 2u);
}

TEST(AudioLibrary, ClearStopsSoundsUsingItsClips) {
  NullAudioDevice device;
  AudioClip* loop = device.library().Add(std::make_unique<AudioClip>("hum", 1.0f));
  ASSERT_NE(loop, nullptr);
  // Adding a second clip under a held name is refused with null, and the first clip stays in use
  // below.
  EXPECT_EQ(device.library().Add(std::make_unique<AudioClip>("hum", 2.0f)), nullptr);
  AudioSource source(device);
  source.SetClip(loop);
  source.SetLoop(true);
  source.Play();
  // The same clip now sounds in two ways, through the source and as music, and Clear has to stop
  // both.
  device.PlayMusic(loop);
  // The library owns its clips, so the loop pointer must not be used after this call.
  device.library().Clear();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(device.isMusicPlaying());
  EXPECT_EQ(device.activeVoiceCount(), 0);
}

}  // namespace
}  // namespace engine
