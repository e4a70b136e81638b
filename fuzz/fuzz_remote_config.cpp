// Remote configuration: fetch any bytes as the local remote file, activate, read both keys.
#include "fuzz/FuzzSupport.h"
#include "src/services/LocalRemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  LocalRemoteConfigService service(fuzz::WriteScratch(data, size, "remote_config.json"));
  if (service.Fetch().status == LastFetchStatus::Success) {
    service.Activate();
    (void)service.GetBoolean("ingame_inter");
    (void)service.GetLong("capping_inter");
  }
  return 0;
}
