// Pick-up items: the shared item component, its four kinds with their atlas looks, and the outline volume.
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

class ObjectInMinimap;

/// The highlight drawn around an item the player is close to: a self-lit tint on the item's mesh.
class Outline : public engine::Component {
 public:
  engine::MeshRenderer* target = nullptr;
  glm::vec3 glow{0.45f, 0.45f, 0.3f};
  bool isOn() const { return on_; }
  void SetOn(bool on);
  const char* typeName() const override { return "Outline"; }

 private:
  bool on_ = false;
};

/// A pooled physical item. The physics object is tagged "DropItem"; `Trigger` is the pick-up
/// volume, `Collision` the solid body. Created: looks up `Rigid`. Shown: outline off, then
/// ActiveAllCollider(true), then (textured kinds) a fresh look.
class DropItem : public engine::Component {
 public:
  engine::Collider* Trigger = nullptr;
  engine::Collider* Collision = nullptr;
  engine::Rigidbody* Rigid = nullptr;
  ::PICKUP_ITEM_TYPE PICKUP_ITEM_TYPE = ::PICKUP_ITEM_TYPE::TESSERACT;
  ::Outline* outline = nullptr;
  bool isPickable = true;
  /// The item's minimap registration, looked up at creation.
  ObjectInMinimap* OIM = nullptr;

  /// Without a rigid body nothing; otherwise both colliders follow `b`, the body is kinematic
  /// exactly when `b` is false, and isPickable becomes `b`.
  void ActiveAllCollider(bool b);
  void EnableTrigger(bool b);
  void EnableCollision(bool b);
  void IsKinematic(bool b);
  /// Nothing when the item has no outline.
  void SetActiveOutline(bool b);

  const char* typeName() const override { return "DropItem"; }

 protected:
  void Awake() override;
  void OnEnable() override;
};

/// A tesseract block: 36 looks in its atlas.
class Tesseract : public DropItem {
 public:
  engine::MeshRenderer* mat = nullptr;
  /// Sets one of Constant::UVOffset_Tesseract, drawn uniformly, as the main texture's offset.
  void ChangeUVMesh();
  const char* typeName() const override { return "Tesseract"; }

 protected:
  void Awake() override;
  void OnEnable() override;
};

/// A food box: 3 looks.
class Foodbox : public DropItem {
 public:
  engine::MeshRenderer* mat = nullptr;
  void ChangeUVMesh();
  const char* typeName() const override { return "Foodbox"; }

 protected:
  void Awake() override;
  void OnEnable() override;
};

/// A fuse: 3 looks, on the first mesh of the object or its children.
class Fuse : public DropItem {
 public:
  engine::MeshRenderer* mat = nullptr;
  void ChangeUVMesh();
  const char* typeName() const override { return "Fuse"; }

 protected:
  void Awake() override;
  void OnEnable() override;
};

/// A pin: one look.
class Pin : public DropItem {
 public:
  const char* typeName() const override { return "Pin"; }
};

/// A trigger volume that outlines the items inside it (colliders tagged "DropItem").
class CheckDropItem : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  const char* typeName() const override { return "CheckDropItem"; }
};
