// Test helpers: a scratch folder, tiny WAV and Ogg files written byte by byte, and a log catcher.
#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::audiotest {

/// A fresh folder under the system temp dir, removed with its contents.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("hb_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void PutU16(std::vector<unsigned char>& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
inline void PutU32(std::vector<unsigned char>& b, uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
inline void PutU64(std::vector<unsigned char>& b, uint64_t v) {
  PutU32(b, static_cast<uint32_t>(v));
  PutU32(b, static_cast<uint32_t>(v >> 32));
}
inline void PutTag(std::vector<unsigned char>& b, std::string_view tag) {
  for (char c : tag) b.push_back(static_cast<unsigned char>(c));  // not insert: g++ 12 -O3 misreads it
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct WavFormat {
  uint32_t rate = 22050;
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t frames = 0;
  bool extraChunkFirst = false;  // an odd-sized LIST chunk before the data, to test padding
  bool streamedSize = false;     // data size left at 0xFFFFFFFF as streaming writers do
};

/// A PCM WAV holding a quiet square wave (audible enough to tell it plays).
inline std::vector<unsigned char> MakeWav(const WavFormat& s) {
  uint16_t blockAlign = static_cast<uint16_t>(s.channels * s.bits / 8);
  uint32_t dataBytes = s.frames * blockAlign;
  std::vector<unsigned char> b;
  PutTag(b, "RIFF");
  PutU32(b, 0);  // patched below
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, s.channels);
  PutU32(b, s.rate);
  PutU32(b, s.rate * blockAlign);
  PutU16(b, blockAlign);
  PutU16(b, s.bits);
  if (s.extraChunkFirst) {
    PutTag(b, "LIST");
    PutU32(b, 3);
    PutTag(b, "abc");
    b.push_back(0);  // pad byte
  }
  PutTag(b, "data");
  PutU32(b, s.streamedSize ? 0xFFFFFFFFu : dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) {
    bool high = (i / blockAlign / 50) % 2 == 0;
    b.push_back(s.bits == 8 ? (high ? 0x90 : 0x70)
                            : static_cast<unsigned char>(i % 2 ? (high ? 0x08 : 0xF8) : 0));
  }
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int k = 0; k < 4; ++k) b[4 + static_cast<size_t>(k)] = static_cast<unsigned char>(riff >> (8 * k));
  return b;
}

/// Writes a mono 16-bit WAV of `seconds` at 22.05 kHz and returns its path.
inline std::string WriteWav(const ScratchDir& dir, const std::string& name, float seconds) {
  std::string path = dir.File(name);
  WavFormat format;
  format.frames = static_cast<uint32_t>(seconds * static_cast<float>(format.rate) + 0.5f);
  WriteBytes(path, MakeWav(format));
  return path;
}

/// One Ogg page carrying `packet` whole (CRC left zero: only the length reader sees these).
inline void PutOggPage(std::vector<unsigned char>& b, uint32_t serial, uint32_t seq, uint64_t granule,
                       const std::vector<unsigned char>& packet) {
  PutTag(b, "OggS");
  b.push_back(0);
  b.push_back(seq == 0 ? 2 : 0);
  PutU64(b, granule);
  PutU32(b, serial);
  PutU32(b, seq);
  PutU32(b, 0);
  size_t n = packet.size();
  std::vector<unsigned char> lacing;
  while (n >= 255) {
    lacing.push_back(255);
    n -= 255;
  }
  lacing.push_back(static_cast<unsigned char>(n));
  b.push_back(static_cast<unsigned char>(lacing.size()));
  b.insert(b.end(), lacing.begin(), lacing.end());
  b.insert(b.end(), packet.begin(), packet.end());
}

/// An Ogg Vorbis skeleton: identification header with `rate`, then pages ending at the given
/// granule positions (UINT64_MAX marks a page on which no packet ends).
inline std::vector<unsigned char> MakeOgg(uint32_t rate, const std::vector<uint64_t>& granules,
                                          std::string_view codec = "vorbis", size_t pagePayload = 100) {
  std::vector<unsigned char> b;
  std::vector<unsigned char> id;
  id.push_back(1);
  PutTag(id, codec);
  PutU32(id, 0);
  id.push_back(2);
  PutU32(id, rate);
  PutU32(id, 0);
  PutU32(id, 128000);
  PutU32(id, 0);
  id.push_back(0xB8);
  id.push_back(1);
  const uint32_t serial = 0x1234;
  PutOggPage(b, serial, 0, 0, id);
  uint32_t seq = 1;
  for (uint64_t g : granules) PutOggPage(b, serial, seq++, g, std::vector<unsigned char>(pagePayload, 0x55));
  return b;
}

/// Collects log lines while alive.
class LogCatcher {
 public:
  LogCatcher() {
    id_ = Log::AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  ~LogCatcher() { Log::RemoveListener(id_); }
  std::vector<std::string> warnings;

 private:
  int id_ = 0;
};

}  // namespace engine::audiotest
