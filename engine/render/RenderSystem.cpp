// Gathering the scene into the frame draw list and drawing it.
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Gathers the registered components into one draw list per frame and hands it to the renderer.
// Construction provides the system to the engine, joins the render stage and scans the scene for
// components that are already enabled; later ones arrive through Register. Tick builds the frame,
// renders it and swaps the window's buffers if there is a window. The component lists hold plain
// pointers, so a component must unregister before it is destroyed. Their order is not stable,
// because removal moves the last entry into the gap.
RenderSystem::RenderSystem(Engine& engine, Renderer& renderer, TextureLibrary& textures,
                           const MeshLibrary& meshes, Window* window)
    : engine_(engine), renderer_(renderer), textures_(textures), meshes_(meshes), window_(window) {
  engine_.Provide<RenderSystem>(this);
  engine_.AddSystem(Stage::Render, this);
  ScanScene();
}

RenderSystem::~RenderSystem() {
  engine_.RemoveSystem(this);
  // Withdraws the service only while it still points here, so another system provided since then
  // stays reachable.
  if (engine_.Get<RenderSystem>() == this) engine_.Provide<RenderSystem>(nullptr);
}

RenderSystem* RenderSystem::Of(const Component& c) {
  if (!c.gameObject() || !c.scene().hasEngine()) return nullptr;
  return c.engine().Get<RenderSystem>();
}

// Components enabled before the system existed register now.
void RenderSystem::ScanScene() {
  engine_.scene().ForEachObject([&](GameObject* go) {
    for (const auto& owned : go->components()) {
      Component* c = owned.get();
      if (!c->isActiveAndEnabled()) continue;
      if (auto* m = dynamic_cast<MeshRenderer*>(c)) Register(m);
      if (auto* l = dynamic_cast<Light*>(c)) Register(l);
      if (auto* l = dynamic_cast<LineRenderer*>(c)) Register(l);
      if (auto* p = dynamic_cast<ParticleBurst*>(c)) Register(p);
      if (auto* cam = dynamic_cast<Camera*>(c)) Register(cam);
    }
  });
}

// Each component remembers its slot, so adding and removing are O(1) (objects are shown and
// hidden all the time); a stale slot (from an earlier system) falls back to a search.
template <typename T>
void RenderSystem::Add(std::vector<T*>& list, T* c) {
  const int i = c->renderIndex_;
  // The slot's content is compared as well as its index, so registering a component twice adds
  // nothing.
  if (i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == c) return;
  c->renderIndex_ = static_cast<int>(list.size());
  list.push_back(c);
}

template <typename T>
void RenderSystem::Remove(std::vector<T*>& list, T* c) {
  int i = c->renderIndex_;
  c->renderIndex_ = -1;
  if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return;
    i = static_cast<int>(it - list.begin());
  }
  // The last entry fills the gap and its stored index must follow: removing slot 1 of 4 moves slot
  // 3 to slot 1.
  list[static_cast<size_t>(i)] = list.back();
  // When c is itself the last entry, this writes its old slot back; Add and Remove cope because
  // they check what the slot holds.
  list[static_cast<size_t>(i)]->renderIndex_ = i;
  list.pop_back();
}

void RenderSystem::Register(MeshRenderer* c) { Add(meshRenderers_, c); }
void RenderSystem::Unregister(MeshRenderer* c) { Remove(meshRenderers_, c); }
void RenderSystem::Register(Light* c) { Add(lights_, c); }
void RenderSystem::Unregister(Light* c) { Remove(lights_, c); }
void RenderSystem::Register(LineRenderer* c) { Add(lines_, c); }
void RenderSystem::Unregister(LineRenderer* c) { Remove(lines_, c); }
void RenderSystem::Register(ParticleBurst* c) { Add(particles_, c); }
void RenderSystem::Unregister(ParticleBurst* c) { Remove(particles_, c); }
void RenderSystem::Register(Camera* c) { Add(cameras_, c); }
void RenderSystem::Unregister(Camera* c) { Remove(cameras_, c); }

glm::ivec2 RenderSystem::viewportSize() const {
  // At least 1 on each axis for a window, so the aspect ratio in BuildFrame does not divide by
  // zero.
  return window_ ? glm::max(window_->DrawableSize(), glm::ivec2(1)) : viewport_;
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject()->CompareTag(Camera::kMainCameraTag)) return c;
  // The fallback is the first in the list, which can change when a removal reorders it.
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::BuildFrame() {
  // The frame object is reused, so the last frame's entries must go before new ones are added.
  frame_.Clear();
  frame_.clearColor = settings_.clearColor;
  frame_.ambient = settings_.ambient;
  frame_.fog = settings_.fog;
  if (Camera* cam = mainCamera()) frame_.camera = cam->View();
  meshesCulledByCells_ = 0;
  bool cull = cellCulling_ && cells_.cellCount() > 0;
  if (cull) {
    const glm::vec2 size(viewportSize());
    // Reads the camera already copied into frame_, so that copy has to come first.
    const glm::mat4 viewProj = ProjectionMatrix(frame_.camera, size.x / size.y) * ViewMatrix(frame_.camera);
    cells_.Compute(frame_.camera.position, viewProj);
    // When every cell is visible, the visibility test of each mesh is skipped for this frame.
    cull = !cells_.allVisible();
  }
  visibleCells_ = cull ? cells_.visibleCellCount() : cells_.cellCount();

  // The strongest directional light is the sun (or moon); the shader has one.
  float strongest = -1.0f;
  for (const Light* l : lights_) {
    if (l->type() == Light::Type::Directional) {
      // The search starts at -1, so a light of intensity 0 can still set hasDirectional; equal
      // intensities keep the earlier one.
      if (l->intensity() > strongest) {
        strongest = l->intensity();
        frame_.hasDirectional = true;
        frame_.directional = {l->transform()->forward(), l->color(), l->intensity()};
      }
    } else if (l->intensity() > 0.0f && l->range() > 0.0f) {
      frame_.pointLights.push_back({l->transform()->position(), l->color(), l->intensity(), l->range()});
    }
  }

  for (MeshRenderer* m : meshRenderers_) {
    if (m->mesh_ == kNoMesh || m->mesh_ >= meshes_.Count()) continue;
    if (cull) {
      bool seen;
      // A mesh with a cell takes that cell's answer; the others need a box test.
      if (m->cell_ >= 0) {
        seen = cells_.cellVisible(m->cell_);
      } else {
        // World bounds of the local box: the centre moved, the half size through |rotation * scale|.
        glm::vec3 lo, hi;
        meshes_.Bounds(m->mesh_, lo, hi);
        const glm::mat4& model = m->transform()->localToWorldMatrix();
        const glm::vec3 center(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
        const glm::vec3 half = (hi - lo) * 0.5f;
        glm::vec3 extent(0.0f);
        // Each column is a local axis after rotation and scale, and the absolute values add up how
        // far the box reaches: half size (1, 1, 1) turned 45 degrees about Y gives about (1.41, 1,
        // 1.41).
        for (int axis = 0; axis < 3; ++axis) extent += glm::abs(glm::vec3(model[axis])) * half[axis];
        seen = cells_.BoxVisible(center - extent, center + extent);
      }
      if (!seen) {
        ++meshesCulledByCells_;
        continue;
      }
    }
    // The name is looked up once, until the flag is cleared; a culled mesh has already left the
    // loop, so its lookup waits until it is seen.
    if (!m->textureResolved_) {
      m->material_.texture = textures_.Find(m->textureName_);
      m->textureResolved_ = true;
    }
    frame_.AddMesh(m->mesh_, m->material_, m->transform()->localToWorldMatrix());
  }

  for (const LineRenderer* l : lines_) {
    const auto& pts = l->positions_;
    if (pts.size() < 2) continue;
    LineStrip& strip = frame_.lines.emplace_back();
    // Taken before this strip's points are appended, because all strips share one point array:
    // after strips of 3 and 5 points, the next starts at 8.
    strip.firstPoint = static_cast<uint32_t>(frame_.linePoints.size());
    strip.pointCount = static_cast<uint32_t>(pts.size());
    strip.startWidth = l->startWidth;
    strip.endWidth = l->endWidth;
    strip.startColor = l->startColor;
    strip.endColor = l->endColor;
    strip.loop = l->loop;
    strip.additive = l->additive;
    strip.flow = l->textureOffset;
    if (l->useWorldSpace) {
      frame_.linePoints.insert(frame_.linePoints.end(), pts.begin(), pts.end());
    } else {
      const Transform* t = l->transform();
      for (const glm::vec3& p : pts) frame_.linePoints.push_back(t->TransformPoint(p));
    }
  }

  for (ParticleBurst* p : particles_) {
    if (p->particles_.empty()) continue;
    // Comparing names picks up a changed textureName without a lookup in every frame.
    if (p->resolvedName_ != p->textureName) {
      p->texture_ = textures_.Find(p->textureName);
      p->resolvedName_ = p->textureName;
    }
    p->AppendTo(frame_, p->texture_);
  }

  // The callbacks run after the scene's own entries are in place, the world one before the UI one.
  if (worldDraw_) worldDraw_(frame_);
  if (uiDraw_) uiDraw_(frame_.ui, viewportSize());
}

void RenderSystem::Tick(Stage stage) {
  if (stage != Stage::Render) return;
  BuildFrame();
  const glm::ivec2 size = viewportSize();
  renderer_.Render(frame_, size.x, size.y);
  if (window_) window_->SwapBuffers();
}

}  // namespace engine
