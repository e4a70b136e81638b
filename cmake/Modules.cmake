# hb_module(NAME DIR <dir>... [DEPS ...] [PRIVATE_DEPS ...])
# One static library from every .cpp directly in the given folders.
# Sources are globbed so adding a file needs no CMake edit.
#
# Each module sees only its own folders and those of the modules it depends on: its include root
# is a folder in the build tree holding links to its own source folders, under the same paths
# as in the source tree ("src/world/Door.h"). A module that includes a header of a module it does
# not depend on fails to compile, so the direction of the layers is checked by every build.
function(hb_include_root name)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${name}")
  # Links left from an earlier configure go first, so a folder moved to another module stops
  # being visible here (only the links are removed, never what they point to).
  file(GLOB_RECURSE old_links LIST_DIRECTORIES true "${root}/*")
  foreach(old ${old_links})
    if(IS_SYMLINK "${old}")
      file(REMOVE "${old}")
    endif()
  endforeach()
  file(RELATIVE_PATH prefix "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(dir ${ARGN})
    if(prefix)
      set(link "${root}/${prefix}/${dir}")
    else()
      set(link "${root}/${dir}")
    endif()
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    # A folder that does not exist yet gets its link anyway: it resolves once the folder appears.
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${link}" SYMBOLIC)
  endforeach()
  set(HB_INCLUDE_ROOT "${root}" PARENT_SCOPE)
endfunction()

function(hb_module name)
  cmake_parse_arguments(M "" "" "DIR;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${M_DIR})
    file(GLOB dir_srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND srcs ${dir_srcs})
  endforeach()
  hb_include_root(${name} ${M_DIR})
  if(NOT srcs)
    # A folder that is still empty stays a header-only placeholder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${HB_INCLUDE_ROOT}")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${HB_INCLUDE_ROOT}")
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# hb_test(NAME DIR <dir> [FILES <file>...] [EXCLUDE <file>...] DEPS ...): one GoogleTest
# executable from a test folder (all of it, only FILES, or all but EXCLUDE). A test sees the
# shared test support and the modules it links, nothing else.
function(hb_test name)
  cmake_parse_arguments(T "" "DIR" "FILES;EXCLUDE;DEPS" ${ARGN})
  if(T_FILES)
    list(TRANSFORM T_FILES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/" OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
    foreach(excluded ${T_EXCLUDE})
      list(REMOVE_ITEM srcs "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/${excluded}")
    endforeach()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${HB_TESTS_INCLUDE_ROOT}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true;SDL_AUDIODRIVER=dummy;HB_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
endfunction()
