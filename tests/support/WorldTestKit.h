// Shared test fixtures for the world side: a small hand-built world for unit tests of single
// parts, and the helpers every fixture uses (logs, data directories, stepping, sounds, rooms).
// Links against the world library alone.
#pragma once
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/core/Utils.h"
#include "src/data/Data_Room.h"
#include "src/data/PlayerData.h"
#include "src/player/PlayerController.h"
#include "src/services/AdManager.h"
#include "src/services/AnalyticsLogger.h"
#include "src/services/IAdNetwork.h"
#include "src/services/RecordingAnalyticsSink.h"
#include "src/services/SoundManager.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "src/world/MapDefinition.h"
#include "src/world/ObjectPooling.h"

namespace testkit {

// ---- Small helpers ----------------------------------------------------------------------------

/// Every test world runs at this rate on the virtual clock.
constexpr int kFrameRate = 30;

/// Whole frames covering `seconds` (rounded to the nearest frame).
inline int Frames(float seconds) { return static_cast<int>(seconds * static_cast<float>(kFrameRate) + 0.5f); }

/// Runs `step` one frame at a time until `done` holds or `maxFrames` frames ran; returns `done()`.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) step();
  return done();
}

/// Collects the lines logged at `level` or above while it lives.
class LogCapture {
 public:
  explicit LogCapture(engine::LogLevel level = engine::LogLevel::Error) {
    id_ = engine::Log::AddListener([this, level](engine::LogLevel l, std::string_view text) {
      if (l >= level) lines.emplace_back(text);
    });
  }
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool Contains(std::string_view part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

/// A fresh, empty directory of its own under the system's temporary folder, removed with it.
class TempDataDir {
 public:
  explicit TempDataDir(std::string_view tag = "data") {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("hb-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

/// Headless engine options; an empty `dataDir` keeps saved data in memory.
inline engine::EngineOptions HeadlessOptions(uint64_t seed, std::string dataDir = {}) {
  engine::EngineOptions o;
  o.headless = true;
  o.seed = seed;
  o.dataDirectory = std::move(dataDir);
  return o;
}

/// How often the clip of `type` has played on `device`; -1 when there is no such clip or device.
inline int Played(const engine::NullAudioDevice* device, const SoundManager* sound,
                  SoundManager::SoundType type) {
  const engine::AudioClip* clip = sound ? sound->getAudioClip(type) : nullptr;
  return device && clip ? device->CountPlayed(clip->name()) : -1;
}

/// True when `sink` has recorded an event named `name`.
inline bool Logged(const RecordingAnalyticsSink& sink, std::string_view name) {
  for (const auto& e : sink.events) {
    if (e.name == name) return true;
  }
  return false;
}

/// Records every analytics event while it lives.
class AnalyticsRecorder {
 public:
  AnalyticsRecorder() : sink(std::make_shared<RecordingAnalyticsSink>()) { AnalyticsLogger::SetSink(sink); }
  ~AnalyticsRecorder() { AnalyticsLogger::SetSink(nullptr); }
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;
  std::shared_ptr<RecordingAnalyticsSink> sink;
};

/// Counts the items announced by "pick_up" and "return_item" while it lives.
class ItemEvents {
 public:
  ItemEvents()
      : subscriptions_{EventHandler::RegisterEvent(EventID::m_pick_up, this, &ItemEvents::OnPickUp),
                       EventHandler::RegisterEvent(EventID::m_return_item, this, &ItemEvents::OnReturn)} {}
  ItemEvents(const ItemEvents&) = delete;
  ItemEvents& operator=(const ItemEvents&) = delete;
  void OnPickUp(DropItem* item) { picked.push_back(item); }
  void OnReturn(DropItem* item) { returned.push_back(item); }
  std::vector<DropItem*> picked, returned;

 private:
  std::array<EventSubscription, 2> subscriptions_;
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

// ---- Hand-made world data ---------------------------------------------------------------------

/// A room for hand-made room files: every list holds the given points.
inline Data_Room MakeRoom(int id, std::vector<glm::vec3> items, std::vector<glm::vec3> containers,
                          std::vector<glm::vec3> players = {{0, 1, 0}}) {
  Data_Room r;
  r.Id_Room = id;
  r.ListDropItemPos = std::move(items);
  r.ListContainerPos = std::move(containers);
  r.ListPlayerPos = std::move(players);
  r.ListPlayerEuler.assign(r.ListPlayerPos.size(), glm::vec3(0, 90, 0));
  r.ListBluePos = {{static_cast<float>(id) * 10.0f, 0, 20}};
  return r;
}

/// A static floor whose top is y = 0 over the whole test area.
inline engine::GameObject* MakeFloor(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("Floor");
  go->AddComponent<engine::BoxCollider>(glm::vec3(200, 1, 200), glm::vec3(0, -0.5f, 0));
  return go;
}

/// Two rooms, R1 (south, z < 0) and R2 (north), joined by door 102 at the origin (yaw 0: its up
/// side is north). Door 102 can be iron door 2 (room 2 behind it) and has blocker 102.
inline MapDefinition TinyMap() {
  MapDefinition m;
  m.worldMinX = -10, m.worldMinZ = -10, m.worldMaxX = 10, m.worldMaxZ = 10;
  MapFloor r1;
  r1.key = "R1", r1.roomId = 1, r1.x0 = -5, r1.z0 = -5, r1.x1 = 5, r1.z1 = 0;
  r1.markers.ListBluePos = {{-3, 0, -3}, {3, 0, -3}};
  r1.markers.ListContainerPos = {{-4, 0, -4}};
  r1.markers.ListDropItemPos = {{0, 0.5f, -4}};
  r1.markers.ListBoosterInGamePos = {{2, 0.8f, -4}};
  r1.markers.ListPlayerPos = {{{-2, 1, -3}, {0, 266, 0}}, {{2, 1, -3}, {0, 0, 0}}};
  r1.markers.ListCageControllerPos = {{-3, 0, -2}};
  MapFloor r2 = r1;
  r2.key = "R2", r2.roomId = 2, r2.z0 = 0, r2.z1 = 5;
  r2.markers = {};
  r2.markers.ListBluePos = {{0, 0, 3}};
  m.rooms = {r1, r2};
  m.walls = {{"W0", "wall", {{-5.1f, 0, -0.1f}, {-1, 4, 0.1f}}},
             {"W1", "wall", {{1, 0, -0.1f}, {5.1f, 4, 0.1f}}},
             {"W2", "lintel", {{-1, 2.6f, -0.1f}, {1, 4, 0.1f}}}};
  MapDoor d;
  d.DoorIndex = 102;
  d.downside = "R1", d.upside = "R2";
  d.opening = {{-1, 0, -0.1f}, {1, 2.6f, 0.1f}};
  d.left = {{-1, 0, 0}, {0, 180, 0}};
  d.right = {{1, 0, 0}, {0, 0, 0}};
  d.zoneDownside = {{-1.2f, 0, -2.7f}, {1.2f, 2.5f, -0.2f}};
  d.zoneUpside = {{-1.2f, 0, 0.2f}, {1.2f, 2.5f, 2.7f}};
  m.doors = {d};
  MapIronDoor iron;
  iron.id = 2, iron.DoorIndex = 102, iron.behind = "Upside", iron.approachFloor = "R1";
  iron.tablet = {{2, 0, -1.1f}, {0, 180, 0}};
  iron.tabletTrigger = {{1.3f, 0, -1.8f}, {2.7f, 2, -0.4f}};
  iron.minigame = MINIGAME_TYPE::PIPE;
  m.ironDoors = {iron};
  m.doorBlockers = {{102, 102, {{-1.3f, 0, -0.75f}, {1.3f, 2.6f, -0.2f}}}};
  m.blueCage = {{3, 0, 3}, {0, 0, 0}};
  m.foodOrangeMachine = {{-3, 0, 3}, {0, 180, 0}};
  m.foodOrangeTrigger = {{-3.8f, 0, 1.7f}, {-2.2f, 2, 3.5f}};
  return m;
}

// ---- Small worlds without the whole game ------------------------------------------------------

/// An engine at the test frame rate with physics, a recording audio device and the player data:
/// enough for one door, one container or one map without the start-up scene.
class SmallWorld : public ::testing::Test {
 protected:
  explicit SmallWorld(uint64_t seed = 7) : eng(HeadlessOptions(seed)) {
    eng.SetTargetFrameRate(kFrameRate);
    eng.Provide<engine::AudioDevice>(&audio);
    eng.Provide<engine::PhysicsWorld>(&physics);
    eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  }
  /// Advances whole frames until `seconds` of virtual time have passed.
  void Seconds(float seconds) { eng.StepFrames(Frames(seconds)); }

  engine::Engine eng;
  engine::NullAudioDevice audio;
  engine::AudioSystem audioSystem{eng, audio};
  engine::PhysicsWorld physics{eng};
};

}  // namespace testkit
