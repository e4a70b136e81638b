// Readable C++ type names for log lines.
#pragma once
#include <string>
#include <typeinfo>

namespace engine {

/// The unqualified class name of `type` ("GameManager", not "N7hushbox11GameManagerE").
std::string TypeName(const std::type_info& type);

}  // namespace engine
