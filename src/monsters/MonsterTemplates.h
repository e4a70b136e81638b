// The pooled monster bodies "Blue", "Green", "Orange" and the "Flame_Line", built from the engine's
// meshes: each skin a creature of its own with marks that glow in the headlamp.
#pragma once

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine

namespace MonsterTemplates {

/// The monsters' physics layer (the player is on WorldTemplates::kPlayerLayer).
inline constexpr int kMonsterLayer = 14;
/// The tag door zones open for.
inline constexpr const char* kMonsterTag = "Monster";

/// Clip lengths of every skin's animation states, seconds.
inline constexpr float kIdleClip = 2.0f;
inline constexpr float kWalkClip = 1.1f;
inline constexpr float kRunClip = 0.7f;
inline constexpr float kCatchClip = 1.0f;
inline constexpr float kTurnClip = 1.6f;

/// Registers the four templates (where not registered yet) and names the monster layer.
void RegisterAll(engine::Engine& engine);

/// Single builders, for tests and the debug view. Objects start inactive.
engine::GameObject* BuildBlue(engine::Scene& scene);
engine::GameObject* BuildGreen(engine::Scene& scene);
engine::GameObject* BuildOrange(engine::Scene& scene);
engine::GameObject* BuildFlameLine(engine::Scene& scene);

}  // namespace MonsterTemplates
