# hb_module(NAME DIR <dir>... [DEPS ...] [PRIVATE_DEPS ...])
# One static library from every .cpp directly in the given folders.
# Sources are globbed so adding a file needs no CMake edit.
function(hb_module name)
  cmake_parse_arguments(M "" "" "DIR;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${M_DIR})
    file(GLOB dir_srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    # A folder that is still empty stays a header-only placeholder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# hb_test(NAME DIR <dir> DEPS ...): one GoogleTest executable per test folder.
function(hb_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true;SDL_AUDIODRIVER=dummy;HB_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
endfunction()
