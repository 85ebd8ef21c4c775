# Build conventions shared by every folder of the tree.

add_compile_options(-Wall -Wextra)
# CI turns every warning into an error (scripts/build-test, KOVAN_WERROR=ON), so none lands.
option(KOVAN_WERROR "Treat warnings as errors" OFF)
if(KOVAN_WERROR)
  add_compile_options(-Werror)
endif()

# Unity builds: a library's or a test program's units are compiled a batch at a time, each
# batch one unit of about KOVAN_UNITY_BATCH_BYTES of source (about 3,000 lines), so the
# headers they share are parsed once a batch. On for the full test build, off for a
# developer's incremental builds, where a changed file should rebuild only itself.
option(KOVAN_UNITY "Compile libraries and test programs in batches (unity build)" OFF)
set(KOVAN_UNITY_BATCH_BYTES 120000 CACHE STRING "Source bytes in one unity batch")

# Precompiled headers: the standard headers most units include, parsed once a library
# instead of once a unit (or a batch); a cold build of the test preset's libraries takes
# about a tenth less time with them.
option(KOVAN_PCH "Precompile the standard headers the libraries' units share" ON)
set(KOVAN_PCH_HEADERS <algorithm> <cmath> <cstdint> <cstdio> <cstring> <memory> <new> <string> <utility>
                      <vector>)
function(kovan_precompile target)
  if(KOVAN_PCH)
    target_precompile_headers(${target} PRIVATE ${KOVAN_PCH_HEADERS})
  endif()
endfunction()

# kovan_unity(<target> <sources>...): batches sized from the folder's average unit.
function(kovan_unity target)
  if(NOT KOVAN_UNITY OR NOT ARGN)
    return()
  endif()
  set(bytes 0)
  foreach(source IN LISTS ARGN)
    file(SIZE ${source} size)
    math(EXPR bytes "${bytes} + ${size}")
  endforeach()
  list(LENGTH ARGN count)
  math(EXPR batch "${KOVAN_UNITY_BATCH_BYTES} * ${count} / (${bytes} + 1)")
  if(batch LESS 1)
    set(batch 1)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                             UNITY_BUILD_BATCH_SIZE ${batch})
  set_property(GLOBAL APPEND PROPERTY KOVAN_UNITY_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  # GCC takes every unit of a batch for a header and warns of a type in an unnamed
  # namespace beneath another (a test fixture beneath its tests), which is only a fault
  # in a header shared between units.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Keeps the units of cmake/KovanUnitySkip.cmake out of every batch; called once every
# folder is added, so that it reaches the units a folder adds to another's target.
function(kovan_unity_skip)
  get_property(dirs GLOBAL PROPERTY KOVAN_UNITY_DIRS)
  if(NOT dirs)
    return()
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/KovanUnitySkip.cmake)
  list(TRANSFORM KOVAN_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${KOVAN_UNITY_SKIP} DIRECTORY ${dirs}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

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
# library of its own (has its own CMakeLists.txt), the program entry files main.cpp and
# the paths (relative to the folder) after the output variable.
function(kovan_folder_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARGN)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  file(GLOB_RECURSE nested_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested_lists)
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Shared libraries: each test program then holds only its own cases, where statically
# linked every one of some 25 programs carried a copy of the engine (about 140 MB each).
# On for the test build; the program's release build stays one static executable.
option(KOVAN_SHARED_LIBS "Build the libraries as shared objects" OFF)
if(KOVAN_SHARED_LIBS)
  set(KOVAN_LIBRARY_KIND SHARED)
else()
  set(KOVAN_LIBRARY_KIND STATIC)
endif()

# kovan_library(<target> [EXCLUDE <sources>...] [DEPS <targets>...] [PRIVATE_HEADERS <patterns>...])
# One static library from the folder it is called in. Headers are included by their
# path from the top of the tree: #include "engine/core/Kovan_Hash.h". DEPS are the
# libraries its sources include; PRIVATE_HEADERS (paths or wildcard patterns relative
# to the folder) are the headers no other library may include, which scripts/check-layers
# enforces with the rest of the layering (docs/ARCHITECTURE.md, "Layers"). EXCLUDE names
# the units below the folder (relative to it) that are not the library's, such as one a
# program links whole; their includes are held to the library's layer all the same.
function(kovan_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS;PRIVATE_HEADERS" ${ARGN})
  kovan_folder_sources(sources ${ARG_EXCLUDE})
  if(sources)
    add_library(${target} ${KOVAN_LIBRARY_KIND} ${sources})
    kovan_unity(${target} ${sources})
    kovan_precompile(${target})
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
  kovan_unity(${target} ${sources})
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

# kovan_test_sample_game(<test target>): the sample game written once by the build into a
# folder of the test program's, which tests/support/Kovan_SampleCopy.h copies into each
# case's content root (KOVAN_SAMPLE_WRITTEN names the folder). Rewritten whenever the
# writer changes.
function(kovan_test_sample_game target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/sample_game)
  add_custom_command(
    OUTPUT ${folder}.written
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND kovan_sample ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${folder}.written
    DEPENDS kovan_sample
    COMMENT "Writing the sample game the cases of ${target} copy")
  add_custom_target(${target}_sample_game DEPENDS ${folder}.written)
  add_dependencies(${target} ${target}_sample_game)
  target_compile_definitions(${target} PRIVATE KOVAN_SAMPLE_WRITTEN="${folder}")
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
