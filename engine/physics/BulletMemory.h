// Bullet's memory: size-class free lists, so the blocks Bullet takes and gives back every step
// (broadphase tree nodes, collision algorithms) are reused instead of going to the system.
#pragma once
#include <cstddef>

namespace engine::bullet_memory {

using SystemAlloc = void* (*)(std::size_t size);
using SystemFree = void (*)(void* block);

/// Puts the free lists behind Bullet's allocator (done before main; calling it again is harmless).
void Install();

/// Where fresh blocks come from and large ones go back to (malloc and free by default). Both must
/// be able to release each other's blocks; a test points them at counting wrappers of malloc.
void SetSystemAllocator(SystemAlloc alloc, SystemFree release);

/// Blocks taken from the system so far (free-list hits are not counted).
std::size_t SystemAllocations();

}  // namespace engine::bullet_memory
