// Heap allocation counting for the navigation tests' allocation-free checks.
#include <cstdlib>
#include <new>

#include <recastnavigation/DetourAlloc.h>

#include "tests/engine/nav/NavTestWorld.h"

namespace {
thread_local size_t t_allocations = 0;
thread_local int t_counting = 0;

// Detour allocates through its own hook rather than operator new; count those too.
void* CountingDtAlloc(size_t size, dtAllocHint /*hint*/) {
  if (t_counting > 0) ++t_allocations;
  return std::malloc(size);
}
const bool kDetourHooked = [] {
  dtAllocSetCustom(CountingDtAlloc, std::free);
  return true;
}();
}  // namespace

void* operator new(std::size_t size) {
  if (t_counting > 0) ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace navtest {

AllocationCounter::AllocationCounter() : start_(t_allocations) { ++t_counting; }
AllocationCounter::~AllocationCounter() { --t_counting; }
size_t AllocationCounter::count() const { return t_allocations - start_; }

}  // namespace navtest
