// Stored preferences: load any bytes as prefs.json, read, then write them back.
#include "engine/core/Prefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string path = fuzz::WriteScratch(data, size, "prefs.json");
  engine::Prefs prefs(path);
  (void)prefs.GetInt("CurrentLevel", 1);
  (void)prefs.GetString("BundleVersion");
  prefs.SetInt("CurrentLevel", 2);  // the save keeps the unknown members it read
  engine::Prefs again(path);
  if (again.GetInt("CurrentLevel", 1) != 2 && !again.writeFailed()) std::abort();
  ::unlink(path.c_str());
  if (!prefs.setAsidePath().empty()) ::unlink(prefs.setAsidePath().c_str());
  return 0;
}
