// The named templates of the level's world objects and of the player, and the pool's authored entries.
#pragma once
#include <string>
#include <vector>

#include "src/world/ObjectPooling.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine

namespace WorldTemplates {

/// Registers, where not registered yet, the templates "Tesseract", "Foodbox", "Fuse", "Pin",
/// "Box-shelf", "Food_machine", "light_machine", "Electric_Machine", "VictoryDoor",
/// "MainCharacter", "PlayerFollowCamera", "UI_EventSystem", "ObjectPooling" and "GameManager"
/// (the screens register "PickupItem_UI"). Names the world layers when physics runs. Safe to
/// call more than once.
void RegisterAll(engine::Engine& engine);

/// The pool's authored entries, in order (name == template name for every entry).
std::vector<ObjectPooling::ObjectPoolItems> PoolEntries();

/// Slots each container template carries.
inline constexpr int kShelfSlots = 8;
inline constexpr int kMachineSlots = 6;

/// Single builders, for tests.
engine::GameObject* BuildItem(engine::Scene& scene, const std::string& poolName);
engine::GameObject* BuildContainer(engine::Scene& scene, const std::string& poolName);
engine::GameObject* BuildVictoryDoor(engine::Scene& scene);
engine::GameObject* BuildMainCharacter(engine::Scene& scene);

/// Dresses the map's dispenser object (which carries its trigger volume): the two moving parts,
/// the sound and the FoodOrange_Machine component. Does nothing to an object already dressed.
void DressFoodOrangeMachine(engine::GameObject* host);

}  // namespace WorldTemplates
