// A small world for unit tests of the level loop: engine, physics, recorded sound, player data,
// the world templates and the object pool; the game controller and a map on request.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/core/Utils.h"
#include "src/data/Data_Room.h"
#include "src/data/PlayerData.h"
#include "src/game/GameManager.h"
#include "src/player/PickupItemUI.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/world/DropItem.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"
#include "src/world/WorldTemplates.h"

namespace looptest {

/// Collects log lines of one level while it lives.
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

inline engine::EngineOptions UnitOptions(uint64_t seed) {
  engine::EngineOptions o;
  o.headless = true;
  o.seed = seed;
  return o;
}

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

class UnitWorld : public ::testing::Test {
 protected:
  explicit UnitWorld(uint64_t seed = 11) : eng(UnitOptions(seed)) {
    eng.SetTargetFrameRate(30);
    eng.Provide<engine::AudioDevice>(&audio);
    eng.Provide<engine::PhysicsWorld>(&physics);
    eng.scene().CreateGameObject("PlayerData")->AddComponent<PlayerData>();
    sound = eng.scene().CreateGameObject("SoundManager")->AddComponent<SoundManager>();
    sound->LoadClips(engine::ContentDirectory());
    WorldTemplates::RegisterAll(eng);
    // The screens register the carried-items entry; these tests have no screens.
    eng.resources().Register("PickupItem_UI", &PickupItemUI::Build);
    pool = Utils::ResourcesLoad("ObjectPooling")->GetComponent<ObjectPooling>();
  }

  /// The game controller (which builds the player) over a map whose rooms are `rooms`.
  void WithController(const std::vector<Data_Room>& rooms) {
    MapDefinition def;
    MapBuildOptions mo;
    mo.renderers = false;
    mo.roomFileText = RoomFile::Write(rooms);
    built = MapBuilder::Build(eng.scene(), def, mo);
    map = built.controller;
    gm = Utils::ResourcesLoad("GameManager")->GetComponent<GameManager>();
    player = PlayerController::Existing();
  }
  /// The record becomes the running level's, its rooms are put in play, and the level is built.
  void Assemble(int level, const LevelConfig::Data& record) {
    PlayerData::Instance()->CurrentLevel(level);
    gm->_CurrentData = &record;
    map->ReloadDataMap(&record);
    gm->CreateMap();
  }
  /// A player body on its own (no controller).
  PlayerController* MakePlayer() {
    player = Utils::ResourcesLoad("MainCharacter")->GetComponent<PlayerController>();
    return player;
  }
  int Played(SoundManager::SoundType t) {
    const engine::AudioClip* clip = sound->getAudioClip(t);
    return clip ? audio.CountPlayed(clip->name()) : -1;
  }
  void Seconds(float s) { eng.StepFrames(static_cast<int>(s * 30.0f + 0.5f)); }

  engine::Engine eng;
  engine::NullAudioDevice audio;
  engine::AudioSystem audioSystem{eng, audio};
  engine::PhysicsWorld physics{eng};
  SoundManager* sound = nullptr;
  ObjectPooling* pool = nullptr;
  BuiltMap built;
  MapController* map = nullptr;
  GameManager* gm = nullptr;
  PlayerController* player = nullptr;
};

}  // namespace looptest

namespace looptest {

/// Counts the items announced by "pick_up" and "return_item" while it lives.
class ItemEvents {
 public:
  ItemEvents() {
    EventHandler::RegisterEvent(EventID::m_pick_up, this, &ItemEvents::OnPickUp);
    EventHandler::RegisterEvent(EventID::m_return_item, this, &ItemEvents::OnReturn);
  }
  ~ItemEvents() {
    EventHandler::UnregisterEvent(EventID::m_pick_up, this, &ItemEvents::OnPickUp);
    EventHandler::UnregisterEvent(EventID::m_return_item, this, &ItemEvents::OnReturn);
  }
  ItemEvents(const ItemEvents&) = delete;
  ItemEvents& operator=(const ItemEvents&) = delete;
  void OnPickUp(DropItem* item) { picked.push_back(item); }
  void OnReturn(DropItem* item) { returned.push_back(item); }
  std::vector<DropItem*> picked, returned;
};

/// A static floor whose top is y = 0 over the whole test area.
inline engine::GameObject* MakeFloor(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("Floor");
  go->AddComponent<engine::BoxCollider>(glm::vec3(200, 1, 200), glm::vec3(0, -0.5f, 0));
  return go;
}

}  // namespace looptest
