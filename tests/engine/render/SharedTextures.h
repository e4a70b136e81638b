// One texture library with the built-ins for the whole test binary: painting is slow in Debug
// builds, and the images never change.
#pragma once
#include "engine/render/TextureLibrary.h"

namespace engine::testing {

inline TextureLibrary& SharedBuiltinTextures() {
  static TextureLibrary* library = [] {
    auto* lib = new TextureLibrary();
    RegisterBuiltinTextures(*lib);
    return lib;
  }();
  return *library;
}

}  // namespace engine::testing
