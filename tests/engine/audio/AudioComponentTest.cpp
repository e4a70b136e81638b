// Audio components in a scene: sources and listener follow their objects; the system ticks the device.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Puts a listener and a looping spatial source on two objects of a small scene and checks that the
// sound follows them. Tests move or deactivate the objects, step the engine so the device catches
// up, then read the result from the null device through played() and Gain(). The source starts 7 m
// from the origin with linear rolloff from 2 to 12 m, and the rate is fixed at 30 fps so that
// lengths can be counted in frames.
class AudioSceneTest : public ::testing::Test {
 protected:
  AudioSceneTest() : engine(Options()), system(engine, device) {
    engine.SetTargetFrameRate(30);
    hum = device.library().Add(std::make_unique<AudioClip>("hum", 2.0f));
    blip = device.library().Add(std::make_unique<AudioClip>("blip", 0.5f));
    ear = engine.scene().CreateGameObject("Camera");
    ear->AddComponent<AudioListener>(device);
    emitter = engine.scene().CreateGameObject("Monster");
    emitter->transform()->SetPosition({7, 0, 0});
    comp = emitter->AddComponent<AudioSourceComponent>(device);
    AudioSource& s = comp->source();
    s.SetClip(hum);
    s.SetLoop(true);
    s.SetSpatial(true);
    s.SetRolloff(AudioRolloff::Linear);
    s.SetMinDistance(2);
    s.SetMaxDistance(12);
  }
  static EngineOptions Options() {
    EngineOptions o;
    o.seed = 7;
    return o;
  }
  // Returns the gain of the first voice, or -1 when there is no voice, so a missing sound can't
  // pass for a silent one at 0.
  float Gain() const {
    std::vector<AudioVoiceInfo> v;
    device.GetVoices(v);
    return v.empty() ? -1.0f : v[0].gain;
  }

  // Members are built in this order and destroyed in reverse: the system needs the other two, and
  // the device must outlive the engine whose components use it.
  NullAudioDevice device;
  Engine engine;
  AudioSystem system;
  AudioClip* hum = nullptr;
  AudioClip* blip = nullptr;
  GameObject* ear = nullptr;
  GameObject* emitter = nullptr;
  AudioSourceComponent* comp = nullptr;
};

TEST_F(AudioSceneTest, SourcesAndListenerFollowTheirObjects) {
  comp->Play();
  // The listener is still at the origin, 7 m away: (12 - 7) / (12 - 2) = 0.5.
  EXPECT_FLOAT_EQ(device.played().back().volume, 0.5f);  // position taken before playing
  emitter->transform()->SetPosition({12, 0, 0});
  engine.Step();
  EXPECT_FLOAT_EQ(Gain(), 0.0f);
  ear->transform()->SetPosition({9.5f, 0, 0});  // 2.5 m away
  engine.Step();
  EXPECT_FLOAT_EQ(Gain(), 0.95f);
  // A child follows its parent's world position.
  GameObject* mouth = engine.scene().CreateGameObject("Mouth");
  mouth->transform()->SetParent(emitter->transform());
  mouth->transform()->SetLocalPosition({0, 0, 0});
  auto* voice = mouth->AddComponent<AudioSourceComponent>(device);
  voice->source().SetSpatial(true);
  voice->source().SetRolloff(AudioRolloff::Linear);
  voice->source().SetMinDistance(2);
  voice->source().SetMaxDistance(12);
  voice->PlayOneShot(blip);
  EXPECT_FLOAT_EQ(device.played().back().volume, 0.95f);
}

TEST_F(AudioSceneTest, DeactivationStopsAndPlayOnEnableRestarts) {
  comp->PlayOneShot(blip);
  comp->Play();
  EXPECT_EQ(device.activeVoiceCount(), 2);
  emitter->SetActive(false);
  EXPECT_FALSE(comp->isPlaying());
  EXPECT_EQ(device.activeVoiceCount(), 0);
  comp->Play();  // inactive: nothing
  comp->PlayOneShot(blip);
  // Only the two starts from before the deactivation are logged.
  EXPECT_EQ(device.played().size(), 2u);

  comp->SetPlayOnEnable(true);
  emitter->SetActive(true);
  EXPECT_TRUE(comp->isPlaying());
  EXPECT_EQ(device.played().back().kind, AudioPlayKind::Loop);
  comp->SetEnabled(false);
  EXPECT_FALSE(comp->isPlaying());
}

TEST_F(AudioSceneTest, DeviceRunsOnRealFrameTimeEvenWhenGameTimeIsPaused) {
  comp->PlayOneShot(blip);  // 0.5 s = 15 frames at 30 fps
  engine.time().timeScale = 0;
  engine.StepFrames(14);
  EXPECT_TRUE(comp->isPlaying());
  // Frame 14 is at 0.467 s and frame 16 at 0.533 s, which leaves room for rounding around the end
  // at frame 15.
  engine.StepFrames(2);
  EXPECT_FALSE(comp->isPlaying());
  EXPECT_NEAR(device.time(), 16.0 / 30.0, 1e-4);
}

}  // namespace
}  // namespace engine
