// Walks the scene's active cameras, lights and renderers into a frame draw list each frame and
// hands it, with the UI's 2D list, to a Renderer.
#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/CellVisibility.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Engine.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class MeshLibrary;
class ParticleBurst;
class Renderer;
class TextureLibrary;
class Window;

/// The scene-wide look: background, ambient light and fog (dark and tense by default).
struct RenderSettings {
  glm::vec4 clearColor{0.02f, 0.025f, 0.035f, 1.0f};
  glm::vec3 ambient{0.07f, 0.075f, 0.09f};
  FogSettings fog;
};

/// Registered with the engine at the Render stage and as a service (engine.Get<RenderSystem>()).
/// Renderer components add themselves while active and enabled, so a frame visits only what
/// is drawn and allocates nothing once warm. With a window it draws to it and presents;
/// without one (headless, or a NullRenderer) it uses a fixed viewport size.
class RenderSystem final : public System {
 public:
  /// `window` may be null. Everything passed in must outlive the system.
  RenderSystem(Engine& engine, Renderer& renderer, TextureLibrary& textures, const MeshLibrary& meshes,
               Window* window = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  RenderSettings& settings() { return settings_; }
  /// The seam for the UI: called every frame after the 3D part is gathered, to fill the 2D list
  /// in pixel coordinates (origin top-left) for a viewport of the given size.
  using UiDrawCallback = std::function<void(DrawList2D& ui, glm::ivec2 viewport)>;
  void SetUiDrawCallback(UiDrawCallback callback) { uiDraw_ = std::move(callback); }
  /// The seam for debug drawing: called every frame after the scene's lines and particles are
  /// gathered, to append world-space lines to the frame (they draw like any line strip).
  using WorldDrawCallback = std::function<void(FrameDrawList& frame)>;
  void SetWorldDrawCallback(WorldDrawCallback callback) { worldDraw_ = std::move(callback); }
  /// Viewport used without a window.
  void SetViewportSize(glm::ivec2 size) { viewport_ = glm::max(size, glm::ivec2(1)); }
  glm::ivec2 viewportSize() const;

  /// Rooms and doorways: while it holds cells (and culling is on), each frame draws only the mesh
  /// renderers in cells the main camera can see (see CellVisibility and MeshRenderer::SetCell).
  /// Lines, particles and lights are not culled by it.
  CellVisibility& cells() { return cells_; }
  const CellVisibility& cells() const { return cells_; }
  /// On by default; off draws every cell (to compare, or to look at the whole world).
  void SetCellCulling(bool on) { cellCulling_ = on; }
  bool cellCulling() const { return cellCulling_; }
  /// Mesh renderers the last BuildFrame left out because their cells could not be seen.
  int meshesCulledByCells() const { return meshesCulledByCells_; }
  /// Cells the last BuildFrame drew (all of them while culling is off or the camera is outside).
  int visibleCells() const { return visibleCells_; }

  /// The main camera among the registered ones: tagged "MainCamera" first, else the first.
  Camera* mainCamera() const;
  /// Gathers the frame without drawing it (Tick does this and then draws).
  void BuildFrame();
  const FrameDrawList& frame() const { return frame_; }
  Renderer& renderer() { return renderer_; }

  void Tick(Stage stage) override;

  /// The render system of the engine `c` belongs to, or null (none, or no engine).
  static RenderSystem* Of(const Component& c);

  // Called by the components from OnEnable / OnDisable.
  void Register(MeshRenderer* c);
  void Unregister(MeshRenderer* c);
  void Register(Light* c);
  void Unregister(Light* c);
  void Register(LineRenderer* c);
  void Unregister(LineRenderer* c);
  void Register(ParticleBurst* c);
  void Unregister(ParticleBurst* c);
  void Register(Camera* c);
  void Unregister(Camera* c);

 private:
  template <typename T>
  static void Add(std::vector<T*>& list, T* c);
  template <typename T>
  static void Remove(std::vector<T*>& list, T* c);
  void ScanScene();

  Engine& engine_;
  Renderer& renderer_;
  TextureLibrary& textures_;
  const MeshLibrary& meshes_;
  Window* window_;
  RenderSettings settings_;
  UiDrawCallback uiDraw_;
  WorldDrawCallback worldDraw_;
  glm::ivec2 viewport_{1280, 720};
  FrameDrawList frame_;
  CellVisibility cells_;
  bool cellCulling_ = true;
  int meshesCulledByCells_ = 0;
  int visibleCells_ = 0;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<Light*> lights_;
  std::vector<LineRenderer*> lines_;
  std::vector<ParticleBurst*> particles_;
  std::vector<Camera*> cameras_;
};

}  // namespace engine
