// Utility operations.
#include "src/core/Utils.h"

#include <algorithm>

#include "engine/core/Assert.h"

// Draws random integers outside an exclusion list, hides or destroys child objects, loads
// resources, and owns the generator used by Shuffle. The shorter draw passes the engine's own
// generator to the longer one, while rng keeps a separate generator, so shuffles do not advance
// the engine's sequence.
int Utils::RandomNumberExclusive(int minInclusive, int maxExclusive, const std::vector<int>& ExcArr) {
  const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
  if (static_cast<int64_t>(ExcArr.size()) >= (span < 0 ? -span : span)) return -1;
  HB_ASSERT(engine::Engine::Current(), "random draws need a running engine");
  return RandomNumberExclusive(minInclusive, maxExclusive, ExcArr, engine::Engine::Current()->random());
}

int Utils::RandomNumberExclusive(int minInclusive, int maxExclusive, const std::vector<int>& ExcArr,
                                 engine::Random& random) {
  // Widened to 64 bits because the difference of two ints can overflow an int.
  const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
  // An empty range also ends here, since 0 >= 0, so nothing is drawn from it.
  if (static_cast<int64_t>(ExcArr.size()) >= (span < 0 ? -span : span)) return -1;
  auto excluded = [&](int v) { return std::find(ExcArr.begin(), ExcArr.end(), v) != ExcArr.end(); };
  // Rejection keeps the draw uniform; after many misses pick among the free values directly,
  // which is the same distribution and cannot spin.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int v = random.Range(minInclusive, maxExclusive);
    if (!excluded(v)) return v;
  }
  std::vector<int> free;
  for (int v = std::min(minInclusive, maxExclusive); v < std::max(minInclusive, maxExclusive); ++v) {
    if (!excluded(v)) free.push_back(v);
  }
  if (free.empty()) return -1;
  return free[static_cast<size_t>(random.Range(0, static_cast<int>(free.size())))];
}

void Utils::DeactiveChildren(engine::Transform* parent) {
  if (!parent) return;
  for (engine::Transform* child : parent->children()) child->gameObject()->SetActive(false);
}

void Utils::DestroyChildren(engine::Transform* parent) {
  if (!parent) return;
  engine::Scene& scene = parent->gameObject()->scene();
  // Destruction waits for the end of the frame, so the child list is not changed while the loop
  // walks it.
  for (engine::Transform* child : parent->children()) scene.Destroy(child->gameObject());
}

engine::GameObject* Utils::ResourcesLoad(const std::string& path) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->resources().Instantiate(path, e->scene()) : nullptr;
}

engine::Random& Utils::rng() {
  static engine::Random random;
  static uint64_t seededFor = 0;
  engine::Engine* e = engine::Engine::Current();
  // Reseeds once per engine run; later calls in that run continue the sequence instead of
  // restarting it.
  if (e && seededFor != e->generation()) {
    seededFor = e->generation();
    random.Seed(e->options().seed ^ 0x5bd1e995u);
  }
  return random;
}
