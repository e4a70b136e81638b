// Scene-scale choice: stored percent, renderer default, applied to the render system.
#include "src/game/GraphicsSettings.h"

#include <algorithm>
#include <iterator>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "src/data/PlayerData.h"

namespace game {

// Turns the stored scene-scale percent into the factor the renderer draws with. Apply reads the
// player's choice, EffectivePercent swaps an unlisted value for a default that depends on the
// renderer, and the result is divided by 100, so 75 becomes 0.75.
float GraphicsSettings::DefaultSceneScale(const engine::Renderer& renderer) {
  return renderer.softwareRasterizer() ? static_cast<float>(kSoftwarePercent) / 100.0f : 1.0f;
}

int GraphicsSettings::EffectivePercent(const engine::Renderer& renderer, int stored) {
  // A stored 0 or 60 is not in kChoices and falls through to the default.
  if (std::find(std::begin(kChoices), std::end(kChoices), stored) != std::end(kChoices)) return stored;
  return renderer.softwareRasterizer() ? kSoftwarePercent : 100;
}

int GraphicsSettings::Next(int percent) {
  const int* it = std::find(std::begin(kChoices), std::end(kChoices), percent);
  // The end test comes before the step forward: 50 wraps to 100, and 60, which is not found, gives
  // 100 too.
  if (it == std::end(kChoices) || it + 1 == std::end(kChoices)) return kChoices[0];
  return *(it + 1);
}

void GraphicsSettings::Apply(engine::Engine& engine) {
  engine::RenderSystem* render = engine.Get<engine::RenderSystem>();
  if (!render) return;
  const PlayerData* data = PlayerData::Existing();
  // Without player data, 0 stands for "no choice", since it is not in kChoices.
  const int percent = EffectivePercent(render->renderer(), data ? data->SceneScale() : 0);
  render->renderer().SetSceneScale(static_cast<float>(percent) / 100.0f);
}

}  // namespace game
