// The booster indicator strip of the gameplay screen: what the player holds, and a burst when one
// is gained.
#pragma once
#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
}  // namespace engine

class BoosterZone : public engine::Component {
 public:
  engine::GameObject* buff_2ndChance = nullptr;
  engine::GameObject* buff_Speed = nullptr;
  engine::GameObject* buff_Minimap = nullptr;
  engine::Text* txt_numSpeed = nullptr;
  engine::Text* txt_numMinimap = nullptr;
  /// Bursts: a glow ring over the indicator that swells and fades.
  engine::UIImage* FX_Speed = nullptr;
  engine::UIImage* FX_Shield = nullptr;
  engine::UIImage* FX_Minimap = nullptr;

  /// Shows the indicator of each booster held; the speed one with its count ("x2").
  void UpdateUI(int num2ndChance, int numSpeed, int num_Minimap);
  /// Plays the burst of `type`.
  void ActiveUIBooster(BOOSTER_INGAME type);
  const char* typeName() const override { return "BoosterZone"; }
};
