// The level configuration: parse any text, then select a record for a few stored levels.
#include "fuzz/FuzzSupport.h"
#include "src/data/LevelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  if (auto cfg = LevelConfig::FromJson(fuzz::Text(data, size), error)) {
    for (int level : {1, 10, 31, 100000}) {
      (void)cfg->SelectForLevel(level, [](int a, int b) { return b > a ? a : b; });
    }
  }
  return 0;
}
