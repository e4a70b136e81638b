// Counts global operator new calls while a scope is active (to prove warm frames do not allocate).
#pragma once
#include <cstddef>

namespace engine::testing {

/// Allocations made through operator new on this thread since construction.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  size_t count() const;

 private:
  size_t start_;
};

}  // namespace engine::testing
