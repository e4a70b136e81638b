// Clip registry and the WAV / Ogg Vorbis header readers that give a clip its length without decoding.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

// Keeps named clips for an AudioDevice and works out the play length of WAV and Ogg Vorbis files
// from header bytes alone. ReadAudioFileLength checks the size and the first 12 bytes, then hands
// the open stream to WavLength or OggLength, which fetch bytes through ReadAt. AudioLibrary has
// the device build a clip from a file, owns the result and hands out raw pointers that last until
// Clear. Clear makes the device stop a clip before it is freed, because voices hold the same raw
// pointers. A negative or NaN clip length is stored as 0.
AudioClip::AudioClip(std::string name, float lengthSeconds, std::string path)
    : name_(std::move(name)), path_(std::move(path)), length_(lengthSeconds > 0 ? lengthSeconds : 0.0f) {}

AudioClip::~AudioClip() = default;

namespace {

// Both formats store numbers low byte first; building them by shifts gives the same value on any
// host. Bytes 0x44 0xAC become 0xAC44, which is 44100.
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t ReadU64(const unsigned char* p) {
  return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

bool ReadAt(std::ifstream& in, uint64_t offset, unsigned char* out, size_t count) {
  // An earlier short read leaves the stream's fail bit set, and seekg would then do nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

// Walks the chunk list until the data chunk and returns there, so fmt and fact count only when
// they come before data. `seconds` is written on success only.
bool WavLength(std::ifstream& in, uint64_t fileSize, float& seconds, std::string& error) {
  uint16_t format = 0;
  uint32_t rate = 0, byteRate = 0;
  uint16_t blockAlign = 0;
  bool haveFmt = false;
  uint32_t factFrames = 0;
  // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
  uint64_t pos = 12;
  unsigned char head[8];
  // pos is 64-bit, so a chunk size near 4 GiB carries it past fileSize and ends the walk instead
  // of wrapping round.
  while (pos + 8 <= fileSize && ReadAt(in, pos, head, 8)) {
    uint32_t size = ReadU32(head + 4);
    uint64_t body = pos + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      // Leaving the loop here ends in one of the errors below it.
      if (size < 16 || !ReadAt(in, body, fmt, 16)) break;
      format = ReadU16(fmt);
      rate = ReadU32(fmt + 4);
      byteRate = ReadU32(fmt + 8);
      blockAlign = ReadU16(fmt + 12);
      haveFmt = true;
    } else if (std::memcmp(head, "fact", 4) == 0 && size >= 4) {
      unsigned char fact[4];
      if (ReadAt(in, body, fact, 4)) factFrames = ReadU32(fact);
    } else if (std::memcmp(head, "data", 4) == 0) {
      // rate and blockAlign are divisors below, so both must be non-zero.
      if (!haveFmt || rate == 0 || blockAlign == 0) {
        error = "WAV data before a usable fmt chunk";
        return false;
      }
      // Streamed writers leave the size at its maximum; the file end bounds it.
      uint64_t dataBytes = std::min<uint64_t>(size, fileSize - body);
      constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
      double frames;
      if (format == kPcm || format == kFloat || format == kExtensible) {
        // One block is one frame here, and the integer division drops a cut-off last frame. 176400
        // bytes with blockAlign 4 give 44100 frames, which at 44100 Hz is 1 second.
        frames = static_cast<double>(dataBytes / blockAlign);
      } else if (factFrames > 0) {
        // In other codings a block can hold many frames, so the stored frame count is preferred to
        // an estimate from bytes.
        frames = factFrames;
      } else if (byteRate > 0) {
        // Bytes over byteRate are seconds; the factor `rate` turns them into frames, as the shared
        // division below expects.
        frames = static_cast<double>(dataBytes) * rate / byteRate;
      } else {
        error = "WAV with an unknown coding and no byte rate";
        return false;
      }
      seconds = static_cast<float>(frames / rate);
      return true;
    }
    // A chunk of size 5 therefore moves pos 6 bytes past its body start.
    pos = body + size + (size & 1u);  // chunks are padded to an even size
  }
  error = haveFmt ? "WAV without a data chunk" : "WAV without a fmt chunk";
  return false;
}

// Ogg page header: "OggS", version, flags, granule (8), serial (4), sequence (4), crc (4),
// segment count, segment table.
constexpr size_t kOggHeader = 27;

// Takes the sample rate from the first page and the end position from the last page of the same
// stream; their quotient is the length. Pages in between are not visited.
bool OggLength(std::ifstream& in, uint64_t fileSize, float& seconds, std::string& error) {
  // Room for the page header, the longest segment table and the start of the first packet, of
  // which 16 bytes are needed.
  unsigned char first[kOggHeader + 255 + 30];
  size_t firstSize = static_cast<size_t>(std::min<uint64_t>(sizeof(first), fileSize));
  if (!ReadAt(in, 0, first, firstSize) || firstSize < kOggHeader) {
    error = "truncated Ogg page";
    return false;
  }
  uint32_t serial = ReadU32(first + 14);
  // Byte 26 counts the segment table's one-byte entries, and the packet starts after them: with
  // one entry, at 28.
  size_t packet = kOggHeader + first[26];
  // Vorbis identification packet: type 1, "vorbis", version (4), channels (1), rate (4).
  if (packet + 16 > firstSize || first[packet] != 1 || std::memcmp(first + packet + 1, "vorbis", 6) != 0) {
    error = "Ogg stream is not Vorbis";
    return false;
  }
  // Offset 12 skips type (1), "vorbis" (6), version (4) and channels (1).
  uint32_t rate = ReadU32(first + packet + 12);
  if (rate == 0) {
    error = "Vorbis header with a zero sample rate";
    return false;
  }
  // The last page starts within the largest possible page size from the end.
  constexpr uint64_t kMaxPage = kOggHeader + 255 + 255 * 255;
  // kMaxPage is 27 + 255 + 65025 = 65307 bytes; a file no larger is read whole.
  uint64_t tailStart = fileSize > kMaxPage ? fileSize - kMaxPage : 0;
  std::vector<unsigned char> tail(static_cast<size_t>(fileSize - tailStart));
  if (!ReadAt(in, tailStart, tail.data(), tail.size())) {
    error = "cannot read the end of the Ogg stream";
    return false;
  }
  // Searches backwards, so the first match is the last page. With a tail of 100 bytes i starts at
  // 74 and the first offset tried is 73, the last one where 27 header bytes still fit.
  // Decrementing inside the test keeps the unsigned index from wrapping in the body.
  for (size_t i = tail.size() >= kOggHeader ? tail.size() - kOggHeader + 1 : 0; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    // The serial test passes over pages of other streams multiplexed into the file.
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || ReadU32(p + 14) != serial) continue;
    uint64_t granule = ReadU64(p + 6);
    if (granule == UINT64_MAX) continue;  // page on which no packet ends
    // The granule position counts samples per channel from the start: 88200 at 44100 Hz is 2
    // seconds.
    seconds = static_cast<float>(static_cast<double>(granule) / rate);
    return true;
  }
  error = "no Ogg page with a sample position";
  return false;
}

}  // namespace

bool ReadAudioFileLength(const std::string& path, float& seconds, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "no such file";
    return false;
  }
  // On failure this sets ec and returns the largest value, so the limit check tests ec first and
  // the failure is reported as an open error further down.
  uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (!ec && fileSize > FileLimits::kAudio) {
    error = std::to_string(fileSize) + " bytes, over the limit of " + std::to_string(FileLimits::kAudio) +
            " bytes for an audio file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    error = "cannot open the file";
    return false;
  }
  unsigned char magic[12];
  // WavLength relies on these 12 bytes being present, since it starts reading behind them.
  if (fileSize < 12 || !ReadAt(in, 0, magic, 12)) {
    error = "file too short for audio";
    return false;
  }
  if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
    return WavLength(in, fileSize, seconds, error);
  }
  if (std::memcmp(magic, "OggS", 4) == 0) return OggLength(in, fileSize, seconds, error);
  error = "neither WAV nor Ogg";
  return false;
}

// Only binds the reference: AudioDevice creates its library inside its own constructor, before a
// backend exists to call.
AudioLibrary::AudioLibrary(AudioDevice& device) : device_(device) {}

AudioLibrary::~AudioLibrary() { Clear(); }

// The name alone is the key; a different path never replaces the clip already held.
AudioClip* AudioLibrary::Load(std::string_view name, const std::string& path) {
  if (auto it = clips_.find(name); it != clips_.end()) {
    if (it->second->path() != path) {
      Log::Warning("Audio clip '" + std::string(name) + "' is already loaded from " + it->second->path() +
                   "; ignoring " + path);
    }
    return it->second.get();
  }
  // A failed load leaves no entry, so the next call with this name tries the file again.
  std::unique_ptr<AudioClip> clip = device_.LoadClipFile(name, path);
  if (!clip) return nullptr;
  AudioClip* raw = clip.get();
  clips_.emplace(std::string(name), std::move(clip));
  return raw;
}

int AudioLibrary::LoadDirectory(const std::string& directory) {
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) {
    Log::Warning("Audio folder " + directory + " cannot be read: " + ec.message());
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : it) {
    std::string ext = entry.path().extension().string();
    // Makes ".WAV" match too. The unsigned char parameter matters because tolower is undefined for
    // negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file(ec) && (ext == ".wav" || ext == ".ogg")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // a fixed order, so a duplicate stem resolves the same way
  int loaded = 0;
  for (const auto& file : files) {
    std::string stem = file.stem().string();
    // Skipping here avoids Load's warning and keeps clips loaded earlier out of the count. Of
    // hit.ogg and hit.wav, the .ogg sorts first and wins.
    if (Find(stem)) continue;
    if (Load(stem, file.string())) ++loaded;
  }
  return loaded;
}

AudioClip* AudioLibrary::Add(std::unique_ptr<AudioClip> clip) {
  if (!clip) return nullptr;
  // On a clash the rejected clip is destroyed on return, so the caller must not keep a raw pointer
  // to it.
  if (Find(clip->name())) {
    Log::Warning("Audio clip '" + clip->name() + "' already exists; the new one is dropped");
    return nullptr;
  }
  AudioClip* raw = clip.get();
  clips_.emplace(raw->name(), std::move(clip));
  return raw;
}

// The map's std::less<> comparator allows lookup by string_view without building a std::string.
AudioClip* AudioLibrary::Find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

void AudioLibrary::Clear() {
  // Must come before the clips are freed: Update reads the length through each active voice's clip
  // pointer.
  for (auto& [name, clip] : clips_) device_.StopClip(clip.get());
  clips_.clear();
}

}  // namespace engine
