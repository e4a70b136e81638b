// Collider components: box, sphere, capsule and static mesh shapes that physics, triggers and queries see.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

/// A world-space axis-aligned box.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

/// Base of every collider. A collider takes part in physics while it is enabled and its object
/// is active in the hierarchy and the engine has a PhysicsWorld; it follows its GameObject's
/// world transform (scale included) at every physics step. Its layer and tag are the
/// GameObject's. A trigger collider does not block; it reports OnTriggerEnter/OnTriggerExit to
/// the components of both objects. Disabling or deactivating forgets its trigger pairs without a
/// leave. The nearest Rigidbody on its GameObject or up its parents moves it (decided when the
/// collider or the body is enabled; re-parenting later does not move it to another body).
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  /// Switching forgets the collider's trigger pairs without a leave (as a disable would); pairs
  /// that still overlap afterwards report a fresh enter.
  void SetIsTrigger(bool value);

  /// Offset of the shape in the object's local space (scaled with it).
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  /// The Rigidbody that moves this collider, or null.
  Rigidbody* attachedRigidbody() const;
  bool CompareTag(const std::string& tag) const;
  int layer() const;
  /// World-space bounds as physics last placed the collider; zero size when it is not in a world.
  Bounds bounds() const;
  /// True while the collider is part of a PhysicsWorld.
  bool isRegistered() const;
  PhysicsWorld* world() const;

  enum class ShapeKind { Box, Sphere, Capsule, Mesh, Character };
  ShapeKind shapeKind() const { return kind_; }

  const char* typeName() const override { return "Collider"; }

 protected:
  explicit Collider(ShapeKind kind);
  void OnEnable() override;
  void OnDisable() override;
  /// Subclasses call this after a dimension changed: the shape is rebuilt at once.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class CharacterMotor;
  friend class MeshCollider;

  ShapeKind kind_;
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  std::unique_ptr<physics_detail::ColliderState> impl_;
};

/// An oriented box of `size` (full extents) around `center`.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
  const glm::vec3& size() const { return size_; }
  /// Negative or non-finite components are refused (logged); the old size stays.
  void SetSize(const glm::vec3& size);
  const char* typeName() const override { return "BoxCollider"; }

 private:
  glm::vec3 size_{1.0f};
};

/// A sphere; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f));
  float radius() const { return radius_; }
  /// A negative or non-finite radius is refused (logged).
  void SetRadius(float radius);
  const char* typeName() const override { return "SphereCollider"; }

 private:
  float radius_ = 0.5f;
};

/// An upright capsule (axis Y): `height` is the full height, caps included, at least 2 * radius.
/// Scale: radius by the larger of x and z, height by y.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ShapeKind::Capsule) {}
  CapsuleCollider(float radius, float height, const glm::vec3& center = glm::vec3(0.0f));
  float radius() const { return radius_; }
  float height() const { return height_; }
  /// Negative or non-finite values are refused (logged). A height below 2 * radius acts as a sphere.
  void SetRadius(float radius);
  void SetHeight(float height);
  const char* typeName() const override { return "CapsuleCollider"; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

/// One solid box of a MeshCollider made of boxes, in the object's local space.
struct ColliderBox {
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Static level geometry: a triangle mesh, or (cheaper for walls and floors) a list of boxes.
/// Meant for objects without a dynamic Rigidbody (a dynamic body ignores it, with a warning).
/// A mesh trigger only detects box, sphere and capsule colliders.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  /// Triangles in local space, three indices each. False (logged; the collider keeps its old
  /// shape) when the index count is not a multiple of 3 or an index is out of range.
  bool SetMesh(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
  /// Boxes in local space instead of triangles. False (logged) for a negative or non-finite size.
  bool SetBoxes(const std::vector<ColliderBox>& boxes);
  size_t triangleCount() const { return indices_.size() / 3; }
  size_t boxCount() const { return boxes_.size(); }
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<ColliderBox>& boxes() const { return boxes_; }
  const char* typeName() const override { return "MeshCollider"; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<ColliderBox> boxes_;
};

}  // namespace engine
