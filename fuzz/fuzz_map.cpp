// The map: parse any text as map.json.
#include "fuzz/FuzzSupport.h"
#include "src/world/MapDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  (void)MapDefinition::FromJson(fuzz::Text(data, size), error);
  return 0;
}
