# Third-party libraries, found the way Debian 12 packages them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(glm CONFIG REQUIRED)
# Debian's Bullet CMake config is broken; its .pc file is fine.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
if(HB_DEV_TOOLS)
  # Dear ImGui with its SDL and OpenGL3 back ends in one static library.
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(hb_recast INTERFACE)
target_include_directories(hb_recast INTERFACE "${RECAST_INCLUDE_DIR}/..")
target_link_libraries(hb_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(HB_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(HB_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
