// A list of listeners with ids (button clicks, widget outputs), safe to change while it runs.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Listeners are called in the order they were added. Adding during Invoke takes effect from
/// the next Invoke; removing during Invoke takes effect at once (a removed listener is not
/// called). Ids start at 1 and are never reused by one event.
template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns the id for RemoveListener; an empty function is refused (returns 0).
  int AddListener(Listener listener) {
    if (!listener) return 0;
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_, std::move(listener)}));
    return nextId_++;
  }
  /// False when no listener has this id.
  bool RemoveListener(int id) {
    for (auto& e : entries_) {
      if (e->id == id && id != 0) {
        e->id = 0;
        if (depth_ == 0) Compact();
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->id = 0;
    if (depth_ == 0) Compact();
  }
  int listenerCount() const {
    int n = 0;
    for (const auto& e : entries_) n += e->id != 0 ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      // Index access: a listener may add entries. Entries live on the heap and removal only
      // marks them until the outermost Invoke ends, so the running function stays put.
      Entry& e = *entries_[i];
      if (e.id != 0) e.fn(args...);
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  void Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
  }
  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
