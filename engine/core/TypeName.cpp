// Demangling where the compiler mangles; other compilers already give readable names.
#include "engine/core/TypeName.h"

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace engine {

// Turns a type_info into a short name by demangling where available, cutting up to the last "::"
// and then removing a leading "class " or "struct ".
std::string TypeName(const std::type_info& type) {
  std::string name = type.name();
#if defined(__GNUG__)
  int status = 0;
  // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && demangled) name = demangled.get();
#endif
  if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
  if (name.rfind("class ", 0) == 0) name = name.substr(6);
  if (name.rfind("struct ", 0) == 0) name = name.substr(7);
  return name;
}

}  // namespace engine
