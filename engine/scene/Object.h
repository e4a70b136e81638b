// Base of scene objects and components: a name, identity and a liveness token for weak references.
#pragma once
#include <memory>
#include <string>

namespace engine {

/// Something the scene owns. Destroying it flips its liveness token, so every Weak<T>
/// that points at it reads null from then on (never a dangling pointer).
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  virtual ~Object() { *alive_ = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False from the moment Destroy was requested.
  bool isAlive() const { return *alive_ && !destroyRequested_; }
  const std::shared_ptr<bool>& aliveToken() const { return alive_; }

 protected:
  friend class Scene;
  friend class GameObject;
  std::shared_ptr<bool> alive_;
  bool destroyRequested_ = false;
};

/// A non-owning reference that reads null once its object is destroyed (or destroy was requested).
template <typename T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) { Reset(object); }  // NOLINT(google-explicit-constructor): used like a pointer
  void Reset(T* object = nullptr) {
    ptr_ = object;
    token_ = object ? std::weak_ptr<bool>(static_cast<const Object*>(object)->aliveToken())
                    : std::weak_ptr<bool>();
  }
  T* get() const {
    if (!ptr_) return nullptr;
    auto t = token_.lock();
    if (!t || !*t || !static_cast<const Object*>(ptr_)->isAlive()) return nullptr;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<bool> token_;
};

}  // namespace engine
