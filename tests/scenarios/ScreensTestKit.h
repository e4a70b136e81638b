// The screens' test world: the whole game booted headless through its start-up scene, driven by taps.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHelpers.h"
#include "src/boosters/P_Booster.h"
#include "src/data/PlayerData.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/IAdNetwork.h"
#include "src/services/RecordingAnalyticsSink.h"
#include "src/services/SoundManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "src/world/WorldTemplates.h"

namespace screens {

/// Every line logged at `level` or above while it lives.
class LogCapture {
 public:
  explicit LogCapture(engine::LogLevel level = engine::LogLevel::Error) {
    id_ = engine::Log::AddListener([this, level](engine::LogLevel l, std::string_view text) {
      if (l >= level) lines.emplace_back(text);
    });
  }
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

/// An ad network at the edge: ready or not as the test says; a shown ad is watched to the end at
/// once (displayed, rewarded when it is a rewarded ad, hidden).
class FakeAdNetwork : public IAdNetwork {
 public:
  bool ready = true;
  int rewardedShown = 0;
  int interstitialShown = 0;
  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void Initialize() override { initialized.Raise(); }
  void LoadAd(AdFormat, const std::string&) override {}
  bool IsAdReady(AdFormat, const std::string&) const override { return ready; }
  void ShowAd(AdFormat format, const std::string& unit) override {
    AdInfo info;
    info.AdUnitIdentifier = unit;
    auto& ev = events(format);
    ev.displayed.Raise(unit, info);
    if (format == AdFormat::Rewarded) {
      ++rewardedShown;
      ev.rewardReceived.Raise(unit, info);
    } else {
      ++interstitialShown;
    }
    ev.hidden.Raise(unit, info);
  }
  std::string_view platformName() const override { return "FAKE"; }
};

/// A fresh install (or, with `returning`, a player past the first run) booted to the waiting scene.
class Game {
 public:
  explicit Game(bool returning = false, int width = 1280, int height = 720, uint64_t seed = 11) {
    analytics = std::make_shared<RecordingAnalyticsSink>();
    AnalyticsLogger::SetSink(analytics);
    game::HostOptions o;
    o.headless = true;
    o.seed = seed;
    o.width = width;
    o.height = height;
    host = std::make_unique<game::GameHost>(o);
    host->Boot();
    auto fake = std::make_unique<FakeAdNetwork>();
    ads = fake.get();
    if (AdManager* manager = AdManager::Existing()) manager->SetNetwork(std::move(fake));
    if (!host->engine().scene().FindObjectOfType<MapController>(true)) {
      MapDefinition def;
      std::string error;
      if (!MapBuilder::LoadShippedMap(def, error)) ADD_FAILURE() << error;
      MapBuildOptions mo;
      mo.renderers = false;
      built = MapBuilder::Build(host->engine().scene(), def, mo);
      WorldTemplates::DressFoodOrangeMachine(built.foodOrangeMachine);
    }
    if (returning) {
      host->Step(1);
      data()->LosingVirginity(0);
      data()->TapFirstTime(0);
    }
    host->Step(2);
  }
  ~Game() { AnalyticsLogger::SetSink(nullptr); }

  engine::Engine& engine() { return host->engine(); }
  GameManager* gm() { return GameManager::Existing(); }
  PlayerController* player() { return PlayerController::Existing(); }
  PlayerData* data() { return PlayerData::Existing(); }
  UIManager* ui() { return UIManager::Existing(); }
  pfb_GamePlay* gameplay() { return ui() ? ui()->pfb_GamePlay : nullptr; }
  P_Booster* boosters() { return gameplay() ? gameplay()->P_Booster : nullptr; }
  GAME_STATE state() { return gm() ? gm()->GAMESTATE() : GAME_STATE::DEFAULT; }

  void Step(int frames = 1) { host->Step(frames); }
  void Seconds(float s) { host->Step(static_cast<int>(s * 30.0f + 0.5f)); }
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 30.0f);
    for (int i = 0; i < frames && !done(); ++i) host->Step(1);
    return done();
  }
  /// Taps the visible button `name` through the UI event system, then runs one frame.
  bool Tap(const std::string& name) {
    const bool ok = host->Tap(name);
    host->Step(1);
    return ok;
  }
  bool Visible(const std::string& name) {
    engine::GameObject* go = engine().scene().Find(name);
    return go && go->activeInHierarchy();
  }
  bool Logged(const std::string& event) const {
    for (const auto& e : analytics->events) {
      if (e.name == event) return true;
    }
    return false;
  }

  /// Puts the player on `position` for two frames so its volumes meet what is there.
  void Visit(const glm::vec3& position) {
    player()->transform()->SetPosition(position);
    Step(2);
  }
  /// Picks up every item of the level, delivers each kind and walks through the victory door.
  bool WinCurrentLevel() {
    GameManager* g = gm();
    if (!g) return false;
    std::vector<DropItem*> items = g->listDropItems;
    for (DropItem* item : items) Visit(item->transform()->position());
    std::vector<Container_Parent*> containers = g->ListContainers;
    for (Container_Parent* c : containers) Visit(c->transform()->position());
    VictoryDoor* door = engine().scene().FindObjectOfType<VictoryDoor>();
    if (!door) return false;
    Visit(door->transform()->position());
    return state() == GAME_STATE::DEFAULT;
  }
  /// Starts the stored level from the waiting scene with the tap-to-play button (and the
  /// booster panel's play button where it shows) and runs until it is being played.
  bool TapIntoLevel(int level) {
    data()->CurrentLevel(level);
    if (!Tap("btnTapToPlay")) return false;
    if (Visible("btnPlay") && !Tap("btnPlay")) return false;
    const bool running = RunUntil([this] { return state() == GAME_STATE::RUNNING; }, 15.0f);
    // The controls shown with the start wake up on the next frame.
    Step(2);
    return running;
  }

  /// How often `type` has played on the recording audio device so far.
  int Played(SoundManager::SoundType type);

  std::unique_ptr<game::GameHost> host;
  FakeAdNetwork* ads = nullptr;
  std::shared_ptr<RecordingAnalyticsSink> analytics;
  BuiltMap built;
};

inline int Game::Played(SoundManager::SoundType type) {
  engine::NullAudioDevice* rec = host->recordingAudio();
  SoundManager* sound = SoundManager::Existing();
  const engine::AudioClip* clip = sound ? sound->getAudioClip(type) : nullptr;
  return rec && clip ? rec->CountPlayed(clip->name()) : 0;
}

}  // namespace screens
