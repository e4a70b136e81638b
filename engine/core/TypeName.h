// Readable C++ type names for log lines.
#pragma once
#include <string>
#include <typeinfo>

namespace engine {

/// The unqualified class name of `type` ("Player", not "N4demo6PlayerE").
std::string TypeName(const std::type_info& type);

}  // namespace engine
