// Component that draws a mesh (a primitive or a registered mesh) with a material.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace engine {

/// Draws `mesh` with `material` at its object's world transform while active and enabled.
/// The material belongs to this renderer (changing it affects only this object).
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType primitive) : mesh_(PrimitiveMeshId(primitive)) {}
  const char* typeName() const override { return "MeshRenderer"; }

  MeshId mesh() const { return mesh_; }
  void SetMesh(MeshId mesh) { mesh_ = mesh; }
  void SetPrimitive(PrimitiveType primitive) { mesh_ = PrimitiveMeshId(primitive); }

  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(const Material& material) {
    material_ = material;
    textureName_.clear();
  }
  /// Uses the texture registered under `name` (resolved by the render system; a name that is
  /// not registered draws plain colour).
  void SetTexture(std::string name) {
    textureName_ = std::move(name);
    textureResolved_ = false;
  }
  const std::string& textureName() const { return textureName_; }
  /// The main texture's offset, as tweens and item looks set it.
  glm::vec2 textureOffset() const { return material_.uvOffset; }
  void SetTextureOffset(glm::vec2 offset) { material_.uvOffset = offset; }
  glm::vec2 textureScale() const { return material_.uvTiling; }
  void SetTextureScale(glm::vec2 scale) { material_.uvTiling = scale; }
  glm::vec4 color() const { return material_.color; }
  void SetColor(const glm::vec4& color) { material_.color = color; }
  /// The cell of the render system's CellVisibility that this renderer lies wholly inside: it is
  /// drawn while that cell is visible (static geometry of a room). -1, the default, decides by the
  /// world bounds each frame instead (things that move, or span several cells).
  void SetCell(int cell) { cell_ = cell; }
  int cell() const { return cell_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  MeshId mesh_ = PrimitiveMeshId(PrimitiveType::Box);
  Material material_;
  std::string textureName_;
  bool textureResolved_ = true;
  int renderIndex_ = -1;
  int cell_ = -1;
};

}  // namespace engine
