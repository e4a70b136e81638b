// A process-wide count of the changes that can move a UI layout, so an unchanged layout costs nothing.
#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

/// The UI (engine/ui) stamps each element it has placed with this count. It advances on every
/// change that can make a placement out of date: a UI element's Transform moved by anything but
/// the layout itself, a re-parent, a component added or destroyed, a new screen size or input,
/// a canvas setting, a rectangle's anchors, pivot or size. An element stamped with the current
/// count is known to be in step with its parents, so its layout query returns at once.
///
/// One count for the process (tests run engines on several threads): a change in one engine
/// makes the others walk their layout again, which is only wasted work, never a wrong answer.
class LayoutGeneration {
 public:
  static uint64_t Current() { return count_.load(std::memory_order_relaxed); }
  static void Advance() { count_.fetch_add(1, std::memory_order_relaxed); }

 private:
  // Starts above the stamp of a never-placed element (0).
  static inline std::atomic<uint64_t> count_{1};
};

}  // namespace engine
