// Keeps Mesa's modules mapped and tells LeakSanitizer to ignore what the software rasteriser
// itself never frees (it keeps a little state per screen); our own allocations stay checked.
#include "GlTestSupport.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine::testing {

void PinGlDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name &&
            (std::strstr(name, "/dri/") || std::strstr(name, "_mesa") || std::strstr(name, "libLLVM"))) {
          // RTLD_NOLOAD: only modules already in the process; the handle is kept on purpose.
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace engine::testing

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:kms_swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n";
}
