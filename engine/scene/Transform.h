// Position, rotation and scale in a parent hierarchy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

/// Hears when a Transform's world matrix goes out of date (the Transform or an ancestor changed),
/// so a system can follow the objects that moved instead of looking at every one each frame.
/// A listener hears once per change from an up-to-date matrix: after a call it hears nothing more
/// until someone reads the matrix (localToWorldMatrix, worldVersion, position...) and it changes
/// again. Listeners remove themselves before their Transform goes.
class TransformListener {
 public:
  virtual void OnTransformChanged() = 0;

 protected:
  TransformListener() = default;
  ~TransformListener() = default;
  TransformListener(const TransformListener&) = delete;
  TransformListener& operator=(const TransformListener&) = delete;

 private:
  friend class Transform;
  TransformListener* nextListener_ = nullptr;
};

/// Local values are relative to the parent; world values are derived (cached, recomputed
/// after any change up the chain). Euler angles are degrees, read back in [0, 360).
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  void SetLocalScale(const glm::vec3& s);

  /// What of this Transform a UI layout depends on: a UI element's placement reads its local
  /// position; a root canvas drives its whole local pose. Changes to the watched part advance
  /// the LayoutGeneration; the UI sets this, and a wider watch is only ever more careful.
  enum class LayoutWatch : uint8_t { None, Position, Pose };
  void WatchForLayout(LayoutWatch watch) {
    if (watch > layoutWatch_) layoutWatch_ = watch;
  }
  /// SetLocalPosition for the layout's own writes: the layout that writes is in step with the
  /// new position, so the LayoutGeneration stays.
  void SetLocalPositionFromLayout(const glm::vec3& p);

  /// Listeners are told in the reverse order of adding; adding one twice is not allowed.
  void AddListener(TransformListener* listener);
  void RemoveListener(TransformListener* listener);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  /// World scale assuming no shear (product of local scales).
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  ///< +z of this transform in world space
  glm::vec3 right() const;    ///< +x
  glm::vec3 up() const;       ///< +y

  const glm::mat4& localToWorldMatrix() const;
  /// Grows each time the world matrix is recomputed (never 0 once read), so a caller that kept the
  /// last value knows the matrix is unchanged without comparing it.
  uint64_t worldVersion() const {
    localToWorldMatrix();
    return worldVersion_;
  }
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  /// Turns +z towards `target` with `worldUp` as up.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, else the local one.
  /// A parent inside this transform's own subtree is refused (logged).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  /// Direct child by name, or a path "a/b/c".
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable uint64_t worldVersion_ = 0;
  mutable bool dirty_ = true;
  LayoutWatch layoutWatch_ = LayoutWatch::None;
  TransformListener* listeners_ = nullptr;
};

}  // namespace engine
