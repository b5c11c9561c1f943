# arena_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with ctest.
# Tests get ARENA_CONTENT_DIR (the content/ folder) and ARENA_BIN_DIR (where the programs land).
function(arena_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ARENA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                             ARENA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# arena_bench(NAME SOURCES... LIBS ...): a Google Benchmark executable under build/bench.
function(arena_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE ARENA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                             ARENA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Folders left out of this build tree (relative to the root, e.g. "backend;tests/backend"), so that one can
# build while someone else's folder is mid-edit: cmake -DARENA_SKIP="backend;tests/backend" ...
set(ARENA_SKIP "" CACHE STRING "Source folders left out of this build tree")

# Adds a subfolder when it has a CMakeLists.txt and is not skipped.
function(arena_add_subdirectory dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  foreach(skip ${ARENA_SKIP})
    if(rel STREQUAL skip OR rel MATCHES "^${skip}/")
      return()
    endif()
  endforeach()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()
