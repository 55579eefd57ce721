# Build rules shared by every folder of the project.

set(KV_WARNINGS -Wall -Wextra)
if(KV_WERROR)
  list(APPEND KV_WARNINGS -Werror)
endif()

if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Compiled once, linked into each program, test and benchmark.
  add_library(kv_leak_suppressions OBJECT ${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  target_compile_options(kv_leak_suppressions PRIVATE ${KV_WARNINGS})
  set(KV_LEAK_SUPPRESSIONS $<TARGET_OBJECTS:kv_leak_suppressions>)
endif()
if(KV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# GNU ld spends seconds on each test binary's debug information; LLVM's linker a fraction of that.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KV_HAVE_LLD)
if(KV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The standard headers that most files include take longer to read, in C++20, than most files' own code takes
# to compile: in the sanitizer and fuzz builds, which CI builds from scratch, each library reads them once,
# precompiled. Not in the Release build: there GCC 12 reports false bounds warnings in the standard string code
# when the headers come precompiled.
if(KV_SANITIZE OR KV_FUZZ)
  set(KV_PRECOMPILED_HEADERS <algorithm> <array> <cstdint> <cstring> <functional> <memory> <string> <vector>)
endif()

# kv_add_library(name SOURCES ... [LIBS ...]): one static library per layer or subsystem.
function(kv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(KV_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE ${KV_PRECOMPILED_HEADERS})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# kv_add_gif_resources(name FILES ...): an object library that embeds each GIF file as the resource named
# after the file in capitals ("IMAGE07", "FLAG_IT"). Linked as objects, so that their registration is never
# dropped.
function(kv_add_gif_resources name)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(sources)
  foreach(picture IN LISTS ARG_FILES)
    get_filename_component(stem ${picture} NAME_WE)
    string(TOUPPER ${stem} resource)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/resources/Picture_${stem}.cpp)
    add_custom_command(OUTPUT ${source}
                       COMMAND ${CMAKE_COMMAND} -DNAME=${resource} -DTYPE=GIF -DINPUT=${picture}
                               -DOUTPUT=${source} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
                       DEPENDS ${picture} ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
                       VERBATIM)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC framework)
endfunction()

# kv_add_executable(name SOURCES ... [LIBS ...]): programs and test drivers, into <build>/bin.
function(kv_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(KV_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${KV_LEAK_SUPPRESSIONS})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# The part every test binary shares, built once: the environment each test process starts with
# (tests/support/TestEnvironment.cpp: the offscreen Qt platform, a settings store, home and run-time folder of
# its own) and the precompiled headers, GoogleTest's with the standard ones, which take longer to compile than
# most test files do. Each test reuses them; GCC takes them only where the code-generation options match, hence
# -fPIC on every test (the Qt tests have it already), and otherwise reads the headers as usual.
function(kv_add_test_environment)
  add_library(kvtest_environment OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  kv_add_test_options(kvtest_environment)
  target_link_libraries(kvtest_environment PRIVATE GTest::gtest)
  if(KV_PRECOMPILED_HEADERS)
    target_precompile_headers(kvtest_environment PRIVATE <gtest/gtest.h> ${KV_PRECOMPILED_HEADERS})
  endif()
endfunction()

function(kv_add_test_options target)
  target_compile_options(${target} PRIVATE ${KV_WARNINGS} -fPIC)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# kv_add_test(name SOURCES ... [LIBS ...] [TIMEOUT s] [GROUPED]): a GoogleTest binary, each case discovered and
# run by CTest on its own, or with GROUPED in groups (cmake/TestGroups.cmake): for cases that need no process of
# their own, each a fraction of the process's start.
function(kv_add_test name)
  cmake_parse_arguments(ARG "GROUPED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(KV_FUZZ)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT TARGET kvtest_environment)
    kv_add_test_environment()
  endif()
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:kvtest_environment> ${KV_LEAK_SUPPRESSIONS})
  kv_add_test_options(${name})
  if(KV_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM kvtest_environment)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Each case runs in a process of its own: a position-independent test binary spends a third of its start
  # relocating itself (over a million relocations in the sanitizer build), one at a fixed address none.
  target_link_options(${name} PRIVATE -no-pie)
  if(ARG_GROUPED)
    set(groups ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake)
    file(GENERATE OUTPUT ${groups} CONTENT "set(KV_TEST_NAME ${name})
set(KV_TEST_BINARY \"$<TARGET_FILE:${name}>\")
set(KV_TEST_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
set(KV_TEST_TIMEOUT ${ARG_TIMEOUT})
include(\"${CMAKE_SOURCE_DIR}/cmake/TestGroups.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${groups})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# kv_add_fuzzer(name SOURCES ... [LIBS ...]): a libFuzzer target, built only in the fuzz build.
# Seeds live in tests/fuzz/corpus/<name>/.
function(kv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KV_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# kv_add_bench(name SOURCES ... [LIBS ...]): a Google Benchmark binary, into <build>/bench.
function(kv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${KV_LEAK_SUPPRESSIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# kv_add_resources(target NAME TYPE FILE [NAME TYPE FILE ...]): embeds each file into the target as a named
# resource of the given type, found at run time through FindResource / TResourceStream (framework/Resources.h),
# by name and type compared case-insensitively. Files are relative to the calling folder. A library passes its
# resources on to the programs that link it.
function(kv_add_resources target)
  if(NOT TARGET ${target})
    return() # a program or test left out of this build (the fuzz build)
  endif()
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR leftover "${count} % 3")
  if(count EQUAL 0 OR NOT leftover EQUAL 0)
    message(FATAL_ERROR "kv_add_resources(${target}): expected NAME TYPE FILE triples")
  endif()
  set(sources)
  while(args)
    list(POP_FRONT args name type file)
    if(name MATCHES "[\"\\\\]" OR type MATCHES "[\"\\\\]")
      message(FATAL_ERROR "kv_add_resources(${target}): quotes and backslashes are not allowed in ${name} ${type}")
    endif()
    string(TOUPPER "${name}|${type}" key)
    get_property(keys TARGET ${target} PROPERTY KV_RESOURCE_KEYS)
    if(key IN_LIST keys)
      message(FATAL_ERROR "kv_add_resources(${target}): resource ${name} of type ${type} given twice")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY KV_RESOURCE_KEYS ${key})
    get_filename_component(input ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${target}_${type}_${name}" stem)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/resources/${stem}.cpp)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DTYPE=${type} -DINPUT=${input} -DOUTPUT=${output}
              -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
      DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
      COMMENT "Embedding resource ${name} (${type})" VERBATIM)
    list(APPEND sources ${output})
  endwhile()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "OBJECT_LIBRARY")
    # An object library's objects go into each program that links it whole.
    target_sources(${target} PRIVATE ${sources})
  else()
    # Compiled once, as objects that each program linking the library takes whole, so that the linker cannot
    # drop the registration.
    set(objects ${target}_resources)
    if(NOT TARGET ${objects})
      add_library(${objects} OBJECT)
      target_include_directories(${objects} PRIVATE ${CMAKE_SOURCE_DIR}/src)
      target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
      add_dependencies(${target} ${objects})
    endif()
    target_sources(${objects} PRIVATE ${sources})
  endif()
endfunction()
