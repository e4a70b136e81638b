// A booster lying on the map: a spinning, glowing box that shows its kind, taken against a
// rewarded ad (the speed booster of level 2 is free).
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"
#include "src/data/Enums.h"

namespace engine {
class Collider;
class GameObject;
class Light;
class MeshRenderer;
class ParticleBurst;
class Transform;
}  // namespace engine

class P_Booster;

class BoosterInGame : public engine::Component {
 public:
  BOOSTER_INGAME type = BOOSTER_INGAME::MINIMAP;
  /// The glowing box's particles.
  engine::ParticleBurst* PsBox = nullptr;
  /// The box's shell, whose self-lit picture shows the kind.
  engine::MeshRenderer* Box = nullptr;
  /// The box's light, in the kind's colour, so the booster reads in the dark.
  engine::Light* Glow = nullptr;
  /// The part that spins (box, model and sign turn together).
  engine::Transform* Spinner = nullptr;
  /// The advertisement sign above the box.
  engine::Transform* TextAds = nullptr;
  std::string sprSpeed, sprShield, sprMinimap;
  glm::vec4 colorSpeed{1.0f}, colorShield{1.0f}, colorMinimap{1.0f};
  engine::GameObject* MZ_Speed = nullptr;
  engine::GameObject* MZ_Shield = nullptr;
  engine::GameObject* MZ_Minimap = nullptr;

  /// Gives the booster its kind: picture, colour and model.
  void ChangeSkin(BOOSTER_INGAME kind);
  const char* typeName() const override { return "BoosterInGame"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  /// Counts changed: refresh the panel, hide the booster, play the pick-up sound.
  void Taken(P_Booster* panel);
  engine::TweenHandle spin_{};
};
