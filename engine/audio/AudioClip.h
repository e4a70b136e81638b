// Audio clips by name: what a clip is, the registry that loads them, and header-only length probing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioDevice;

/// A named piece of sound with a known play length. Backends derive from it to keep their
/// decoded data; a plain AudioClip (no data) plays silently for `length` seconds, which lets
/// tests and generated content use clips without files.
class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds, std::string path = {});
  virtual ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  /// The file it came from; empty for a clip built in code.
  const std::string& path() const { return path_; }
  /// Play length in seconds (never negative).
  float length() const { return length_; }

 private:
  std::string name_;
  std::string path_;
  float length_;
};

/// Reads the play length of a WAV or Ogg Vorbis file from its headers, without decoding.
/// WAV: the fmt and data chunks. Ogg: the sample rate of the Vorbis identification header
/// and the granule position of the stream's last page. Returns false and fills `error`
/// for a missing, unreadable or unknown file.
bool ReadAudioFileLength(const std::string& path, float& seconds, std::string& error);

/// The registry of loaded clips, by name. It owns them: clip pointers stay valid until the
/// library is cleared or destroyed, and every sound still using a clip is stopped first.
/// Each AudioDevice owns one (AudioDevice::library()).
class AudioLibrary {
 public:
  explicit AudioLibrary(AudioDevice& device);
  ~AudioLibrary();
  AudioLibrary(const AudioLibrary&) = delete;
  AudioLibrary& operator=(const AudioLibrary&) = delete;

  /// Loads the WAV or OGG file at `path` as clip `name`. A name already loaded returns the
  /// loaded clip (with a warning when `path` differs). A missing or unreadable file logs one
  /// warning and returns null; nothing is registered.
  AudioClip* Load(std::string_view name, const std::string& path);
  /// Loads every .wav and .ogg file directly inside `directory`, each named by its file name
  /// without extension. Returns how many clips were loaded; a missing directory warns, returns 0.
  int LoadDirectory(const std::string& directory);
  /// Registers a clip made in code. A name already taken keeps the old clip: warning, null.
  AudioClip* Add(std::unique_ptr<AudioClip> clip);
  /// The clip called `name`, or null.
  AudioClip* Find(std::string_view name) const;
  size_t size() const { return clips_.size(); }
  /// Stops every sound using a clip of this library, then frees all clips.
  void Clear();

 private:
  AudioDevice& device_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
