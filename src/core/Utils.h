// General operations shared by many subsystems: exclusive random draws, shuffling, child helpers.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"

struct Utils {
  /// A uniform draw from [minInclusive, maxExclusive) that is not in `ExcArr`, or -1 when
  /// `ExcArr` has at least as many entries as the range has values (out-of-range ones count).
  static int RandomNumberExclusive(int minInclusive, int maxExclusive, const std::vector<int>& ExcArr);
  /// The same draw from `random` instead of the shared source.
  static int RandomNumberExclusive(int minInclusive, int maxExclusive, const std::vector<int>& ExcArr,
                                   engine::Random& random);

  /// Shuffles in place with `rng`.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      const auto k = static_cast<size_t>(rng().Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }

  /// Hides every direct child of `parent`.
  static void DeactiveChildren(engine::Transform* parent);
  /// Destroys every direct child of `parent` (at the end of the frame).
  static void DestroyChildren(engine::Transform* parent);

  /// Sets the alpha of a graphic's colour, keeping red, green and blue.
  template <typename Graphic>
  static Graphic* ChangeAlpha(Graphic* graphic, float newAlpha) {
    if (!graphic) return graphic;
    auto c = graphic->color();
    c.a = newAlpha;
    graphic->SetColor(c);
    return graphic;
  }

  /// Instantiates the named resource (template) into the scene; null and an error when missing.
  static engine::GameObject* ResourcesLoad(const std::string& path);

  /// The shuffling generator. Seeded from the run's seed, so seeded runs repeat exactly.
  static engine::Random& rng();
};
