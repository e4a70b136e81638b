// The silent device of headless runs: clip lengths from file headers, and a record of every sound started.
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

// Stands in for real output by giving clips only a length and listing the sounds started. OnPlayed
// adds one record per call, and CountPlayed searches the records still held.
NullAudioDevice::NullAudioDevice() { played_.reserve(256); }

NullAudioDevice::~NullAudioDevice() { ReleaseAll(); }

std::unique_ptr<AudioClip> NullAudioDevice::LoadClipFile(std::string_view name, const std::string& path) {
  float seconds = 0;
  std::string error;
  if (!ReadAudioFileLength(path, seconds, error)) {
    Log::Warning("Cannot load audio clip '" + std::string(name) + "' from " + path + ": " + error);
    return nullptr;
  }
  return std::make_unique<AudioClip>(std::string(name), seconds, path);
}

void NullAudioDevice::OnPlayed(const AudioClip& clip, int sourceId, float volume, bool muted,
                               AudioPlayKind kind) {
  // At the cap the oldest kMaxRecords / 2 records go in one erase, so the shifting cost is paid
  // rarely and the order is kept. CountPlayed no longer sees the dropped ones.
  if (played_.size() >= kMaxRecords) {
    played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(kMaxRecords / 2));
  }
  played_.push_back({clip.name(), sourceId, time(), volume, muted, kind});
}

int NullAudioDevice::CountPlayed(std::string_view clipName) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                        [&](const AudioPlayRecord& r) { return r.clip == clipName; }));
}

}  // namespace engine
