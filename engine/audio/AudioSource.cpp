// AudioSource: settings of a sound emitter and the distance curves; voices live on the device.
#include "engine/audio/AudioSource.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {
// Why 0.01: a source closer than a centimetre is at the ear; the floor keeps 1/d finite.
constexpr float kMinDistanceFloor = 0.01f;
}  // namespace

// Clamps the inputs into an ordered range lo <= d <= hi, then applies the curve. With min 1 and
// max 5, a distance of 3 gives 1 - 2/4 = 0.5 for Linear and 1/3 for Inverse.
float DistanceGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance) {
  float lo = minDistance > kMinDistanceFloor ? minDistance : kMinDistanceFloor;  // NaN -> floor
  float hi = maxDistance > lo ? maxDistance : lo;
  // A NaN distance fails the comparison and becomes lo, which gives full gain.
  float d = distance > lo ? distance : lo;
  if (d > hi) d = hi;
  if (rolloff == AudioRolloff::Linear) {
    // With no room between the limits the slope would be 0/0, so the curve becomes a step: full up
    // to hi, silent beyond.
    if (hi <= lo) return distance > hi ? 0.0f : 1.0f;
    return 1.0f - (d - lo) / (hi - lo);
  }
  return lo / d;
}

// The device receives this object's address, so a source must not move while registered.
AudioSource::AudioSource(AudioDevice& device) : device_(&device) { id_ = device.RegisterSource(this); }

AudioSource::~AudioSource() {
  if (device_) device_->UnregisterSource(this);
}

void AudioSource::SetVolume(float volume) {
  // NaN fails the first comparison and ends as 0, so it cannot reach the mixer.
  volume_ = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
  if (device_) device_->RefreshSource(this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (device_) device_->RefreshSource(this);
}

float AudioSource::Attenuation(const glm::vec3& listener) const {
  if (!spatial_) return 1.0f;
  return DistanceGain(rolloff_, glm::distance(position_, listener), minDistance_, maxDistance_);
}

void AudioSource::Play() {
  if (!device_ || !clip_) return;
  // Runs before StartVoice, so the voice started next is not stopped as well.
  device_->StopSourceVoices(this, true);
  device_->StartVoice(this, *clip_, 1.0f, loop_ ? AudioPlayKind::Loop : AudioPlayKind::Play);
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!device_ || !clip) return;
  device_->StartVoice(this, *clip, volumeScale, AudioPlayKind::OneShot);
}

void AudioSource::Stop() {
  if (device_) device_->StopSourceVoices(this, false);
}

void AudioSource::Pause() {
  if (device_) device_->PauseSourceVoices(this, true);
}

void AudioSource::UnPause() {
  if (device_) device_->PauseSourceVoices(this, false);
}

bool AudioSource::isPlaying() const { return device_ && device_->IsSourcePlaying(this); }

}  // namespace engine
