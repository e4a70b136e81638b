// Audio components: sources and listener take their GameObject's position.
#include "engine/audio/AudioSourceComponent.h"

#include "engine/audio/AudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Copies the object's position into the source before playback starts and again each LateUpdate,
// so attenuation uses the current place. The listener passes its own position to the device the
// same way.
void AudioSourceComponent::FollowTransform() { source_.SetPosition(transform()->position()); }

void AudioSourceComponent::Play() {
  if (!isActiveAndEnabled()) return;
  FollowTransform();
  source_.Play();
}

void AudioSourceComponent::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  FollowTransform();
  source_.PlayOneShot(clip, volumeScale);
}

// The position comes first, so an automatic start is not attenuated from an outdated place.
void AudioSourceComponent::OnEnable() {
  FollowTransform();
  if (playOnEnable_) source_.Play();
}

void AudioSourceComponent::OnDisable() { source_.Stop(); }

void AudioSourceComponent::LateUpdate() { FollowTransform(); }

void AudioListener::Follow() { device_->SetListenerPosition(transform()->position()); }

}  // namespace engine
