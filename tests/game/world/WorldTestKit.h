// Shared fixtures of the world tests: an engine with physics and a recording audio device, a tiny map.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "src/data/PlayerData.h"
#include "src/world/MapDefinition.h"

namespace worldtest {

/// Collects log lines of a level while it lives.
class LogCapture {
 public:
  explicit LogCapture(engine::LogLevel level = engine::LogLevel::Error) {
    id_ = engine::Log::AddListener([this, level](engine::LogLevel l, std::string_view text) {
      if (l == level) lines.emplace_back(text);
    });
  }
  ~LogCapture() { engine::Log::RemoveListener(id_); }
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

inline engine::EngineOptions Options(uint64_t seed = 7, std::string dataDir = {}) {
  engine::EngineOptions o;
  o.headless = true;
  o.seed = seed;
  o.dataDirectory = std::move(dataDir);
  return o;
}

/// An engine at 30 fps with physics, a recording audio device and the player data.
class WorldFixture : public ::testing::Test {
 protected:
  explicit WorldFixture(uint64_t seed = 7) : eng(Options(seed)) {
    eng.SetTargetFrameRate(30);
    eng.Provide<engine::AudioDevice>(&audio);
    eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
  }
  /// Advances whole frames until `seconds` of virtual time have passed.
  void Seconds(float seconds) { eng.StepFrames(static_cast<int>(seconds * 30.0f + 0.5f)); }

  engine::Engine eng;
  engine::NullAudioDevice audio;
  engine::AudioSystem audioSystem{eng, audio};
  engine::PhysicsWorld physics{eng};
};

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

}  // namespace worldtest
