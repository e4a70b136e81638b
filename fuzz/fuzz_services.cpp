// The services settings: parse any text as services.json.
#include "fuzz/FuzzSupport.h"
#include "src/services/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  (void)ServiceSettings::Parse(fuzz::Text(data, size), "fuzz");
  return 0;
}
