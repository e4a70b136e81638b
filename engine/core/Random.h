// The shared random source: deterministic for a seed, identical on every platform.
#pragma once
#include <cstdint>

namespace engine {

/// PCG32 generator with its own bounded draws (std distributions differ between
/// standard libraries, which would break seeded replays).
class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  /// Uniform integer in the half-open range [minInclusive, maxExclusive).
  /// An empty or inverted range returns minInclusive.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in the closed range [min, max].
  float Range(float min, float max);
  /// Uniform float in [0, 1].
  float Value();
  uint32_t NextU32();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
  uint64_t seed_ = 0;
};

}  // namespace engine
