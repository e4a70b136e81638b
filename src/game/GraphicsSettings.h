// The 3D view's scene scale: the player's stored choice, or the renderer's default.
#pragma once

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace game {

/// The scene scale (see engine::Renderer::SetSceneScale) as a stored choice in percent
/// (PlayerData::SceneScale). Without a choice a software rasteriser draws the scene at
/// kSoftwarePercent, where every pixel costs processor time, and a GPU at full size.
struct GraphicsSettings {
  /// The choices the settings panel steps through, in percent.
  static constexpr int kChoices[] = {100, 75, 50};
  static constexpr int kSoftwarePercent = 50;

  static float DefaultSceneScale(const engine::Renderer& renderer);
  /// The percent in effect: `stored` when it is one of kChoices, else the renderer's default.
  static int EffectivePercent(const engine::Renderer& renderer, int stored);
  /// The choice after `percent` in kChoices (the first after the last, or after anything else).
  static int Next(int percent);
  /// Sets the engine's renderer to the stored choice (or the default). Nothing without a render
  /// system (headless).
  static void Apply(engine::Engine& engine);
};

}  // namespace game
