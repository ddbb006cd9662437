# Build-time policy. On a small machine most of a file's compile time goes to
# parsing the same standard, GoogleTest and JSON headers again, so:
# - native (GCC) builds compile each module's tests as unity files (several
#   test files in one translation unit, VARNOLT_UNITY_TESTS, batches of 8):
#   test code is cheap to generate, and its headers are most of it. Names in
#   the test files' anonymous namespaces must therefore differ within a folder.
# - no precompiled headers: GCC 12's lose the system headers' diagnostic
#   pragmas, which brings their suppressed warnings back (GCC bug 64117), and
#   the WebAssembly build's time is code generation, not parsing.
# - native builds link with GNU ld, named so that no other default is taken.
#   Not with lld 14 (Debian 12's): GCC splits functions into hot and cold
#   parts and leaves some cold parts empty, each with an FDE of length 0 at
#   the address where the next cold part starts; lld's .eh_frame_hdr keeps one
#   entry per address, that empty FDE, so the unwinder finds no frame for the
#   real cold part and aborts any exception thrown or passed through it
#   (unwind_tables_test.py checks the shipped programs for this).
# None of them changes the code the libraries are built into.
option(VARNOLT_UNITY_TESTS "Compile each module's test files as unity files" ON)
if(NOT EMSCRIPTEN)
  add_link_options(-fuse-ld=bfd)
endif()

# Test code only calls the code under test, so it is not worth optimising
# hard: its large test bodies are the slowest files to compile.
if(VARNOLT_SANITIZE)
  set(VARNOLT_TEST_CODE_OPTIONS -O0)
else()
  set(VARNOLT_TEST_CODE_OPTIONS -O1)
endif()

# What every test binary is compiled with: the test code's options, the
# source and corpus folders, and the unity policy above.
function(varnolt_test_settings name)
  target_compile_options(${name} PRIVATE ${VARNOLT_TEST_CODE_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    VARNOLT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VARNOLT_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
  if(VARNOLT_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# One static library per source folder: every *.cpp in it except the tests
# (*_test.cpp) and fuzz targets (*_fuzz.cpp). The tests of a folder become one
# GoogleTest binary named <name>_test. Folders are kept apart so a module can be
# built and tested on its own.
# DEPS are the modules (and imported libraries) the folder's code includes,
# each named even when another dependency brings it in; TEST_DEPS what the
# tests include besides (such as engine/testing), linked by the test binary
# only. The test module_includes holds every folder to them
# (cmake/module_includes_test.py).
# With VARNOLT_FUZZ each *_fuzz.cpp becomes a libFuzzer binary named after its
# file (document_fuzz.cpp -> document_fuzz). Otherwise each becomes
# <stem>_replay, the target with the replay driver (cmake/fuzz_replay.cpp) for
# a main, and the test <stem>_seeds replays its seed folder (<stem>_seeds/
# beside it, also where bench/fuzz.sh starts): so the targets compile in every
# test build and their seeds run under the sanitizers.
function(varnolt_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_src)
  set(_tests)
  set(_fuzz)
  foreach(f ${_all})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND _tests ${f})
    elseif(f MATCHES "_fuzz\\.cpp$")
      list(APPEND _fuzz ${f})
    else()
      list(APPEND _src ${f})
    endif()
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(_tests AND TARGET GTest::gtest_main)
    add_executable(${name}_test ${_tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest_main GTest::gmock)
    varnolt_test_settings(${name}_test)
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VARNOLT_BIN=${CMAKE_BINARY_DIR}/bin")
  endif()
  if(VARNOLT_FUZZ)
    foreach(f ${_fuzz})
      get_filename_component(_stem ${f} NAME_WE)
      add_executable(${_stem} ${f})
      target_link_libraries(${_stem} PRIVATE ${name})
      target_link_options(${_stem} PRIVATE -fsanitize=fuzzer)
    endforeach()
  elseif(_fuzz AND TARGET GTest::gtest_main)
    if(NOT TARGET varnolt_fuzz_replay)
      add_library(varnolt_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.cpp)
    endif()
    foreach(f ${_fuzz})
      get_filename_component(_stem ${f} NAME_WE)
      add_executable(${_stem}_replay ${f} $<TARGET_OBJECTS:varnolt_fuzz_replay>)
      target_link_libraries(${_stem}_replay PRIVATE ${name})
      add_test(NAME ${_stem}_seeds COMMAND ${_stem}_replay ${CMAKE_CURRENT_SOURCE_DIR}/${_stem}_seeds)
    endforeach()
  endif()
endfunction()
