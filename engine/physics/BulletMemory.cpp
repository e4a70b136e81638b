// Free lists by power-of-two size class behind Bullet's allocator hook. Small blocks are never
// handed back to the system: their number is bounded by the busiest step seen so far.
#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::bullet_memory {
namespace {

constexpr int kClasses = 9;  // 32 bytes .. 8 KiB
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kHeader = 16;         // keeps the block 16-byte aligned
constexpr std::uint32_t kLarge = kClasses;  // class tag of a block that goes straight to the system

struct FreeBlock {
  FreeBlock* next;
};

struct State {
  std::mutex mutex;
  FreeBlock* lists[kClasses] = {};
  std::atomic<SystemAlloc> alloc{std::malloc};
  std::atomic<SystemFree> release{std::free};
  std::atomic<std::size_t> systemAllocations{0};
};

State& S() {
  static State* state = new State;  // never destroyed: Bullet may free blocks during exit
  return *state;
}

std::uint32_t ClassOf(std::size_t size) {
  std::size_t capacity = kSmallest;
  for (std::uint32_t c = 0; c < kClasses; ++c, capacity *= 2) {
    if (size <= capacity) return c;
  }
  return kLarge;
}

void* Take(std::size_t size) {
  State& s = S();
  const std::uint32_t c = ClassOf(size);
  if (c != kLarge) {
    std::lock_guard lock(s.mutex);
    if (FreeBlock* b = s.lists[c]) {
      s.lists[c] = b->next;
      return b;
    }
  }
  const std::size_t bytes = kHeader + (c == kLarge ? size : kSmallest << c);
  auto* raw = static_cast<unsigned char*>(s.alloc.load()(bytes));
  if (!raw) return nullptr;
  s.systemAllocations.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<std::uint32_t*>(raw) = c;
  return raw + kHeader;
}

void Give(void* block) {
  if (!block) return;
  State& s = S();
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  const std::uint32_t c = *reinterpret_cast<std::uint32_t*>(raw);
  if (c == kLarge) {
    s.release.load()(raw);
    return;
  }
  std::lock_guard lock(s.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = s.lists[c];
  s.lists[c] = b;
}

// Installed before main, so no Bullet block predates the hook.
const bool g_installed = [] {
  btAlignedAllocSetCustom(Take, Give);
  return true;
}();

}  // namespace

void Install() { (void)g_installed; }

void SetSystemAllocator(SystemAlloc alloc, SystemFree release) {
  S().alloc.store(alloc ? alloc : std::malloc);
  S().release.store(release ? release : std::free);
}

std::size_t SystemAllocations() { return S().systemAllocations.load(std::memory_order_relaxed); }

}  // namespace engine::bullet_memory
