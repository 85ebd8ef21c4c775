# Build conventions shared by every folder of the tree.

add_compile_options(-Wall -Wextra)

if(KOVAN_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link the driver.
  # Undefined behaviour ends the run, as in the test build, so the fuzzer reports it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KOVAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Sources of a folder: every .cpp below it, except those under a sub-folder that is a
# library of its own (has its own CMakeLists.txt) and the program entry files main.cpp.
function(kovan_folder_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested_lists)
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# kovan_library(<target> [DEPS <targets>...] [PRIVATE_HEADERS <patterns>...])
# One static library from the folder it is called in. Headers are included by their
# path from the top of the tree: #include "engine/core/Kovan_Hash.h". DEPS are the
# libraries its sources include; PRIVATE_HEADERS (paths or wildcard patterns relative
# to the folder) are the headers no other library may include, which scripts/check-layers
# enforces with the rest of the layering (docs/ARCHITECTURE.md, "Layers").
function(kovan_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_HEADERS" ${ARGN})
  kovan_folder_sources(sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A folder whose first units are still to come: headers only, for now.
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# The seed of the shuffled whole-program test runs; fixed, so a failure repeats.
set(KOVAN_TEST_SEED 2718 CACHE STRING "Seed of the shuffled whole-program test runs")

# kovan_test(<subsystem> LIBS <targets>... [RESOURCE_LOCK <name>])
# One test program per subsystem, test_<subsystem>, from every .cpp in the folder it is
# called in; each test case is its own CTest test, labelled with the subsystem. Cases
# that hold a shared resource (fixed network ports) name a lock, so CTest runs them
# one at a time.
function(kovan_test subsystem)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/fuzz_[^/]*\\.cpp$")
  if(NOT sources)
    return()  # the subsystem's first tests are still to come
  endif()
  set(target test_${subsystem})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # Test sources are assertion-heavy code that takes twice as long to build at -O1 as at
  # -Og, for no difference in what they check; the libraries under test keep the build's
  # own level. Every test source includes Google Test, so it is parsed once a program.
  target_compile_options(${target} PRIVATE -Og)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  set(lock_properties)
  if(ARG_RESOURCE_LOCK)
    set(lock_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # The cases are listed when CTest starts; a sanitizer build on a loaded machine may need
  # far longer than CMake's default of five seconds to start the program.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    PROPERTIES LABELS ${subsystem} ${lock_properties}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # CTest gives each case a process of its own, which hides a case that depends on the
  # ones run before it. The whole program also runs in one process, shuffled and
  # repeated with a fixed seed so that the order is the same on every run (label
  # "whole", run by the "whole" test preset).
  add_test(NAME ${target}.whole
           COMMAND ${target} --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=${KOVAN_TEST_SEED}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${target}.whole PROPERTIES LABELS whole ${lock_properties})
endfunction()

# kovan_fuzz(<name> LIBS <targets>...) from fuzz_<name>.cpp in the calling folder: a
# libFuzzer target, built only in the fuzz configuration (clang, KOVAN_FUZZ=ON) that
# tests/fuzz/run makes.
function(kovan_fuzz name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT KOVAN_FUZZ)
    return()
  endif()
  # Every target runs on a fake clock, one processor and a fixed entropy source.
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.cpp
                 ${PROJECT_SOURCE_DIR}/tests/fuzz/support/Kovan_FuzzFixedSources.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} kovan_platform)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KOVAN_FUZZ_TARGETS fuzz_${name})
endfunction()

# kovan_bench(<name> LIBS <targets>...) from bench/<name>.cpp.
function(kovan_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
