// Shared bits of the fuzz targets: quiet logging and a scratch file for loaders that read files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {

/// The loaders warn about every bad input; the fuzzer's own output is what matters.
inline void Quiet() {
  static const bool once = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)once;
}

/// A file of this process holding the input, for loaders that only read files.
inline std::string WriteScratch(const uint8_t* data, size_t size, const char* name) {
  static const std::string dir = [] {
    std::string t = "/tmp/hb-fuzz-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    return t;
  }();
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
