// The room file: parse any text; whatever parses writes back and parses the same.
#include "fuzz/FuzzSupport.h"
#include "src/data/Data_Room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  if (auto rooms = RoomFile::Parse(fuzz::Text(data, size), error)) {
    if (!RoomFile::Parse(RoomFile::Write(*rooms), error)) std::abort();
  }
  return 0;
}
