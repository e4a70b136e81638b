// Templates of the tutorial's scene objects: the staged steps, their effects, the guide arrow.
#pragma once

namespace engine {
class GameObject;
class Resources;
class Scene;
}  // namespace engine

namespace TutorialTemplates {
/// Where the opening story's shelf stands when the map gives no room 2: the room's first
/// container spot, which the story camera looks at.
inline constexpr float kShelfX = -16.0f, kShelfY = 0.0f, kShelfZ = -37.0f;

/// A Tutorial_01 object with its shelf and smoke templates.
engine::GameObject* BuildTutorial01(engine::Scene& scene);
/// The staged scenes' objects (steps 2 to 6); step 3 with its magic circle.
engine::GameObject* BuildTutorial02(engine::Scene& scene);
engine::GameObject* BuildTutorial03(engine::Scene& scene);
engine::GameObject* BuildTutorial04(engine::Scene& scene);
engine::GameObject* BuildTutorial05(engine::Scene& scene);
engine::GameObject* BuildTutorial06(engine::Scene& scene);
/// A glowing circle on the floor with rising sparks, under the caged Blue of the level-4 review.
engine::GameObject* BuildMagicCircle(engine::Scene& scene);
/// A shelf ("Box-shelf") with a tesseract block in every slot, at the story's spot.
engine::GameObject* BuildFullShelf(engine::Scene& scene);
/// A grey smoke burst that plays at once and removes itself.
engine::GameObject* BuildSmoke(engine::Scene& scene);
/// The level-1 guide arrow: a trigger volume with a bobbing arrow above it.
engine::GameObject* BuildTutorialArrow(engine::Scene& scene);

/// Registers "TutorialArrow" unless it is registered already.
void Register(engine::Resources& resources);
}  // namespace TutorialTemplates
