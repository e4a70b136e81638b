// Tiny physics worlds for the physics tests: an engine at 30 fps, a world, and object builders.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace phystest {

/// Records trigger callbacks as "<owner> enter <other>" / "<owner> exit <other>".
class TriggerLog : public engine::Component {
 public:
  TriggerLog(std::vector<std::string>* out, std::function<void(engine::Collider*)> onEnter = {})
      : out_(out), onEnter_(std::move(onEnter)) {}
  void OnTriggerEnter(engine::Collider* other) override {
    out_->push_back(gameObject()->name() + " enter " + other->gameObject()->name());
    if (onEnter_) onEnter_(other);
  }
  void OnTriggerExit(engine::Collider* other) override {
    out_->push_back(gameObject()->name() + " exit " + other->gameObject()->name());
  }

 private:
  std::vector<std::string>* out_;
  std::function<void(engine::Collider*)> onEnter_;
};

/// Counts error lines logged while it lives.
class ErrorCounter {
 public:
  ErrorCounter() {
    id_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view) {
      if (level == engine::LogLevel::Error) ++errors;
    });
  }
  ~ErrorCounter() { engine::Log::RemoveListener(id_); }
  int errors = 0;

 private:
  int id_ = 0;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { eng.SetTargetFrameRate(30); }

  engine::GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                          bool trigger = false, int layer = 0) {
    engine::GameObject* go = eng.scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::BoxCollider>(size)->SetIsTrigger(trigger);
    return go;
  }
  engine::GameObject* Sphere(const std::string& name, const glm::vec3& pos, float radius,
                             bool trigger = false, int layer = 0) {
    engine::GameObject* go = eng.scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::SphereCollider>(radius)->SetIsTrigger(trigger);
    return go;
  }
  /// A 40 x 40 floor whose top is at y = 0.
  engine::GameObject* Floor() { return Box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
  /// A motor (radius 0.4, height 1.8, feet at the origin) standing on `feet`.
  engine::CharacterMotor* Motor(const glm::vec3& feet, const std::string& name = "player") {
    engine::GameObject* go = eng.scene().CreateGameObject(name);
    go->transform()->SetPosition(feet);
    return go->AddComponent<engine::CharacterMotor>(0.4f, 1.8f);
  }

  engine::Engine eng;
  engine::PhysicsWorld physics{eng};
  std::vector<std::string> log;
};

}  // namespace phystest
