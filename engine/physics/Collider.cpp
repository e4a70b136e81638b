// Collider components and the Bullet shapes built from them.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/Log.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet's default margin (4 cm) rounds box corners; thinner boxes get a smaller one so a thin
// wall keeps its full thickness.
constexpr btScalar kBoxMargin = 0.04f;

uint32_t g_nextColliderId = 1;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& halfExtents) {
  const glm::vec3 h = glm::max(halfExtents, glm::vec3(0.0f));
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  const float smallest = std::min({h.x, h.y, h.z});
  box->setMargin(std::min(kBoxMargin, static_cast<btScalar>(smallest * 0.5f)));
  return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height) {
  radius = std::max(radius, 0.0f);
  const float cylinder = std::max(height - 2.0f * radius, 0.0f);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

}  // namespace

// Rebuilds the collider's shape for the given scale and points its Bullet object at the result.
// The replaced parts are returned rather than freed, because the object still refers to the old
// shape until the end of this function; the caller decides how long they live.
ShapeParts physics_detail::BuildShape(const Collider& collider, ColliderState& state,
                                      const glm::vec3& scale) {
  ShapeParts old;
  old.shape = std::move(state.parts.shape);
  old.boxes = std::move(state.parts.boxes);
  state.parts.boxes.clear();
  // Sizes follow the magnitude of the scale, so an axis scaled by -2 counts as 2 and no extent
  // turns negative.
  const glm::vec3 s = glm::abs(scale);
  switch (collider.shapeKind()) {
    case Collider::ShapeKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      state.parts.shape = MakeBox(box.size() * 0.5f * s);
      break;
    }
    case Collider::ShapeKind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      state.parts.shape = std::make_unique<btSphereShape>(sphere.radius() * std::max({s.x, s.y, s.z}));
      break;
    }
    case Collider::ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      // The round section takes the larger of x and z, the length takes y. Under scale (2, 1, 1),
      // radius 0.5 and height 2 become radius 1 and height 2, which leaves no cylinder.
      state.parts.shape = MakeCapsule(capsule.radius() * std::max(s.x, s.z), capsule.height() * s.y);
      break;
    }
    case Collider::ShapeKind::Character: {
      const auto& motor = static_cast<const CharacterMotor&>(collider);
      state.parts.shape = MakeCapsule(motor.radius() * std::max(s.x, s.z), motor.height() * s.y);
      break;
    }
    case Collider::ShapeKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      if (!mesh.boxes().empty()) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(mesh.boxes().size()));
        for (const ColliderBox& b : mesh.boxes()) {
          auto child = MakeBox(b.size * 0.5f * s);
          compound->addChildShape(btTransform(ToBt(b.rotation), ToBt(b.center * s)), child.get());
          // The compound holds only raw pointers to its children, so this list owns them and has
          // to live as long as the compound does.
          state.parts.boxes.push_back(std::move(child));
        }
        state.parts.shape = std::move(compound);
      } else if (mesh.triangleCount() > 0) {
        // The triangle tree is built from unscaled vertices and only when the triangles change. A
        // new scale reuses it and replaces just the light wrapper below; in that case the tree
        // stays in state.parts and is not among the returned parts.
        if (state.meshDirty || !state.parts.meshShape) {
          // These four move together because the old tree reads the old vertex and index buffers
          // through raw pointers. Moving a vector hands over its heap buffer, so those pointers
          // stay valid inside the returned parts.
          old.vertices = std::move(state.parts.vertices);
          old.indices = std::move(state.parts.indices);
          old.meshArray = std::move(state.parts.meshArray);
          old.meshShape = std::move(state.parts.meshShape);
          state.parts.vertices.clear();
          state.parts.indices.clear();
          for (const glm::vec3& v : mesh.vertices()) {
            state.parts.vertices.insert(state.parts.vertices.end(), {v.x, v.y, v.z});
          }
          for (uint32_t i : mesh.indices()) state.parts.indices.push_back(static_cast<int>(i));
          // Bullet keeps the two data() pointers and copies nothing, so both vectors must be
          // completely filled before this point and must not grow afterwards. The strides are in
          // bytes: three ints per triangle, three scalars per vertex.
          state.parts.meshArray = std::make_unique<btTriangleIndexVertexArray>(
              static_cast<int>(mesh.triangleCount()), state.parts.indices.data(),
              3 * static_cast<int>(sizeof(int)), static_cast<int>(mesh.vertices().size()),
              state.parts.vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
          state.parts.meshShape = std::make_unique<btBvhTriangleMeshShape>(state.parts.meshArray.get(), true);
          state.meshDirty = false;
        }
        // Bullet's wrapper divides by the scale when it queries the tree, so a flattened axis is
        // held at 1e-4 instead of 0.
        state.parts.shape = std::make_unique<btScaledBvhTriangleMeshShape>(state.parts.meshShape.get(),
                                                                           ToBt(glm::max(s, 1e-4f)));
      } else {
        state.parts.shape = std::make_unique<btEmptyShape>();
      }
      break;
    }
  }
  state.shapeScale = scale;
  state.shapeDirty = false;
  state.object.setCollisionShape(state.parts.shape.get());
  return old;
}

// --- Collider -------------------------------------------------------------------------------

Collider::Collider(ShapeKind kind) : kind_(kind), impl_(std::make_unique<ColliderState>()) {
  impl_->owner = this;
  impl_->id = g_nextColliderId++;
  // Code that gets a bare Bullet object checks this tag before casting the user pointer back to a
  // Collider, as the motor's ColliderOf does; the two must be set together.
  impl_->object.setUserIndex(kTagCollider);
  impl_->object.setUserPointer(this);
}

Collider::~Collider() {
  // Covers a collider destroyed while still registered, so the world is not left with a pointer to
  // it.
  if (impl_->world) impl_->world->Unregister(this);
}

void Collider::OnEnable() {
  // Without an engine or a physics world the collider stays unregistered; its setters then only
  // store values and mark the shape dirty.
  if (!scene().hasEngine()) return;
  if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->Register(this);
}

void Collider::OnDisable() {
  if (impl_->world) impl_->world->Unregister(this);
}

void Collider::SetIsTrigger(bool value) {
  if (kind_ == ShapeKind::Character) {
    if (value) Log::Warning("CharacterMotor on '" + gameObject()->name() + "' cannot be a trigger; ignored.");
    return;
  }
  // Setting the same value again returns here and spares the world a refresh.
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  if (impl_->world) impl_->world->Refresh(this, true);
}

void Collider::SetCenter(const glm::vec3& center) {
  if (!Finite(center)) {
    Log::Error("Collider::SetCenter: non-finite centre refused.");
    return;
  }
  center_ = center;
  // The centre can change while the Transform stands still, so the record of the last placement is
  // wiped. An all-zero matrix equals no real object matrix, whose last element is 1.
  impl_->placedFrom = glm::mat4(0.0f);
  impl_->placedVersion = 0;
  if (impl_->world) impl_->world->Refresh(this, false);
}

// Only marks the shape; BuildShape clears the mark. Without a world nothing is built now, which
// lets constructors call the setters freely.
void Collider::ShapeChanged() {
  impl_->shapeDirty = true;
  if (impl_->world) impl_->world->Refresh(this, false);
}

Rigidbody* Collider::attachedRigidbody() const { return impl_->body; }
bool Collider::CompareTag(const std::string& tag) const {
  return gameObject() && gameObject()->CompareTag(tag);
}
int Collider::layer() const { return gameObject() ? gameObject()->layer() : kDefaultLayer; }
bool Collider::isRegistered() const { return impl_->world != nullptr; }
PhysicsWorld* Collider::world() const { return impl_->world; }

// An unregistered collider yields a box of zero size at its object's position, ignoring the centre
// offset. A registered one is measured where its Bullet object was last placed, not from the
// Transform.
Bounds Collider::bounds() const {
  Bounds b;
  if (!impl_->world || !impl_->parts.shape) {
    if (gameObject()) b.min = b.max = transform()->position();
    return b;
  }
  btVector3 lo, hi;
  impl_->parts.shape->getAabb(impl_->object.getWorldTransform(), lo, hi);
  b.min = ToGlm(lo);
  b.max = ToGlm(hi);
  return b;
}

// --- Shapes ---------------------------------------------------------------------------------

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) : Collider(ShapeKind::Box) {
  // Going through the setters applies their checks here too: a refused value is logged and the
  // member keeps its initial value.
  SetSize(size);
  SetCenter(center);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  if (!Finite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
    Log::Error("BoxCollider::SetSize: negative or non-finite size refused.");
    return;
  }
  size_ = size;
  ShapeChanged();
}

SphereCollider::SphereCollider(float radius, const glm::vec3& center) : Collider(ShapeKind::Sphere) {
  SetRadius(radius);
  SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0) {
    Log::Error("SphereCollider::SetRadius: negative or non-finite radius refused.");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

// Radius and height are checked separately, so a height below twice the radius is accepted here
// and settled in MakeCapsule.
CapsuleCollider::CapsuleCollider(float radius, float height, const glm::vec3& center)
    : Collider(ShapeKind::Capsule) {
  SetRadius(radius);
  SetHeight(height);
  SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0) {
    Log::Error("CapsuleCollider::SetRadius: negative or non-finite radius refused.");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height) || height < 0) {
    Log::Error("CapsuleCollider::SetHeight: negative or non-finite height refused.");
    return;
  }
  height_ = height;
  ShapeChanged();
}

MeshCollider::MeshCollider() : Collider(ShapeKind::Mesh) {}
MeshCollider::~MeshCollider() = default;

// All checks run before anything is stored, so a refused mesh leaves the earlier geometry in
// place. Empty lists pass and drop the old geometry.
bool MeshCollider::SetMesh(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("MeshCollider::SetMesh: index count " + std::to_string(indices.size()) +
               " is not a multiple of 3.");
    return false;
  }
  for (uint32_t i : indices) {
    // Bullet later reads vertices by these indices through a raw pointer, so an index past the end
    // would read foreign memory.
    if (i >= vertices.size()) {
      Log::Error("MeshCollider::SetMesh: index " + std::to_string(i) + " is out of range (" +
                 std::to_string(vertices.size()) + " vertices).");
      return false;
    }
  }
  for (const glm::vec3& v : vertices) {
    if (!Finite(v)) {
      Log::Error("MeshCollider::SetMesh: non-finite vertex refused.");
      return false;
    }
  }
  vertices_ = vertices;
  indices_ = indices;
  boxes_.clear();
  // ShapeChanged alone would let BuildShape wrap the tree of the previous triangles again.
  impl_->meshDirty = true;
  ShapeChanged();
  return true;
}

bool MeshCollider::SetBoxes(const std::vector<ColliderBox>& boxes) {
  for (const ColliderBox& b : boxes) {
    if (!Finite(b.center) || !Finite(b.size) || b.size.x < 0 || b.size.y < 0 || b.size.z < 0) {
      Log::Error("MeshCollider::SetBoxes: negative or non-finite box refused.");
      return false;
    }
  }
  boxes_ = boxes;
  for (ColliderBox& b : boxes_) b.rotation = glm::normalize(b.rotation);
  vertices_.clear();
  indices_.clear();
  // meshDirty need not be set: triangles can only return through SetMesh, which sets it.
  ShapeChanged();
  return true;
}

}  // namespace engine
