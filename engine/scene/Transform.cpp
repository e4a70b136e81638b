// Transform hierarchy math with a cached local-to-world matrix.
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutGeneration.h"

namespace engine {

// Keeps a tree of local poses and derives world values from it on demand. A local change passes
// down through the descendants that are still up to date and tells listeners on the way, while the
// matrix itself is rebuilt only when localToWorldMatrix is next read. World setters convert their
// input through the parent and end in the local setters. Changes that a UI layout watches also
// advance LayoutGeneration.
void Transform::MarkDirty() {
  // Invariant: a dirty node has only dirty descendants, so an already dirty node stops here.
  if (dirty_) return;
  dirty_ = true;
  for (TransformListener* l = listeners_; l; l = l->nextListener_) l->OnTransformChanged();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddListener(TransformListener* listener) {
  listener->nextListener_ = listeners_;
  listeners_ = listener;
}

void Transform::RemoveListener(TransformListener* listener) {
  // Walks the links rather than the nodes, so removing the head needs no special case. A listener
  // that is not in the list is ignored.
  for (TransformListener** l = &listeners_; *l; l = &(*l)->nextListener_) {
    if (*l == listener) {
      *l = listener->nextListener_;
      listener->nextListener_ = nullptr;
      return;
    }
  }
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  // Only a watched transform whose value really differs advances the generation, so writing the
  // same position again costs no new layout.
  if (layoutWatch_ != LayoutWatch::None && p != localPosition_) LayoutGeneration::Advance();
  SetLocalPositionFromLayout(p);
}
void Transform::SetLocalPositionFromLayout(const glm::vec3& p) {
  localPosition_ = p;
  // Clearing the flag first gets MarkDirty past its early return, so this node's listeners are
  // called even if the matrix was already out of date.
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Normalized before the comparison, so the same rotation given at another length does not count
  // as a change.
  const glm::quat n = glm::normalize(q);
  if (layoutWatch_ == LayoutWatch::Pose && n != localRotation_) LayoutGeneration::Advance();
  localRotation_ = n;
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  if (layoutWatch_ == LayoutWatch::Pose && s != localScale_) LayoutGeneration::Advance();
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // The recursion brings the ancestors up to date first. A clean node therefore has clean
    // ancestors, which is what lets MarkDirty stop early.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    ++worldVersion_;
  }
  return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
glm::quat Transform::rotation() const {
  // Multiplies the quaternions up the chain instead of reading the cached matrix, so scale cannot
  // distort the result and the dirty flag stays as it is.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& q) {
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 Transform::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }
glm::vec3 Transform::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // An up vector almost parallel to dir spans no plane with it. With the default worldUp this
  // happens when looking straight up or down, and +z takes its place.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAtLH points +z along dir, the engine's forward.
  SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat delta = QuatFromEuler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    SetRotation(delta * rotation());
  } else {
    SetLocalRotation(localRotation_ * delta);
  }
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this node, so a transform counts as its own child; SetParent relies on that to
  // refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

// Only unlinks the two sides and keeps the order of the other siblings. The pose and the dirty
// flag are left to the caller.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Cannot make '" + gameObject_->name() + "' a child of its own descendant '" +
               parent->gameObject()->name() + "'.");
    return;
  }
  // Parents decide which rectangle a UI element lays out in, and which canvas is a root.
  LayoutGeneration::Advance();
  // The world pose has to be read before the links change, since it is derived through the old
  // parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      // The fields are written directly, so listeners hear of one change at the end and not of
      // three.
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      const glm::vec3 ps = parent->lossyScale();
      // Division per axis undoes the new parent's scale: world 6 under a parent of 2 gives local
      // 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;
  MarkDirty();
  gameObject_->RefreshHierarchyActivity();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts positions after the removal: moving A to 1 in A, B, C leaves B, C and gives
  // B, A, C. Values out of range land at the nearest end, which SetAsLastSibling uses.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return c;
    // If the rest of the path fails under this child, the search goes on with later siblings of
    // the same name.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

}  // namespace engine
