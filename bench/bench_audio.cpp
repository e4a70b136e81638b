// Audio device throughput: the per-frame update with every channel busy, and one-shot churn.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

namespace {

// One frame's update with all channels holding spatial loops and a moving listener.
void BM_AudioUpdateFullChannels(benchmark::State& state) {
  engine::NullAudioDevice device;
  const engine::AudioClip* clip = device.library().Add(std::make_unique<engine::AudioClip>("loop", 2.0f));
  std::vector<std::unique_ptr<engine::AudioSource>> sources;
  for (int i = 0; i < engine::AudioDevice::kChannels; ++i) {
    auto s = std::make_unique<engine::AudioSource>(device);
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetSpatial(true);
    s->SetPosition({static_cast<float>(i), 0, 0});
    s->Play();
    sources.push_back(std::move(s));
  }
  float x = 0;
  for (auto _ : state) {
    x = x > 40 ? 0 : x + 0.1f;
    device.SetListenerPosition({x, 0, 0});
    device.Update(1.0f / 30.0f);
  }
  benchmark::DoNotOptimize(device.activeVoiceCount());
}
BENCHMARK(BM_AudioUpdateFullChannels);

// Four one-shots per frame on a saturated device (each start may cut the oldest).
void BM_AudioOneShotChurn(benchmark::State& state) {
  engine::NullAudioDevice device;
  const engine::AudioClip* clip = device.library().Add(std::make_unique<engine::AudioClip>("click", 3.0f));
  engine::AudioSource fx(device);
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) fx.PlayOneShot(clip);
    device.Update(1.0f / 30.0f);
    if (device.played().size() > 4096) device.ClearPlayed();
  }
  benchmark::DoNotOptimize(fx.isPlaying());
}
BENCHMARK(BM_AudioOneShotChurn);

}  // namespace
