// The monster speed tables: parse any text, then look up a level of every table.
#include "fuzz/FuzzSupport.h"
#include "src/data/LevelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  if (auto table = MonsterConfigTable::FromJson(fuzz::Text(data, size), error)) {
    for (const auto& e : table->configs) (void)e.config.GetDataByLevel(7);
  }
  return 0;
}
