# One static library per source folder: every *.cpp in it except the tests
# (*_test.cpp) and fuzz targets (*_fuzz.cpp). The tests of a folder become one
# GoogleTest binary named <name>_test. Folders are kept apart so a module can be
# built and tested on its own.
function(varnolt_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_src)
  set(_tests)
  foreach(f ${_all})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND _tests ${f})
    elseif(NOT f MATCHES "_fuzz\\.cpp$")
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
    target_link_libraries(${name}_test PRIVATE ${name} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_test PRIVATE
      VARNOLT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VARNOLT_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VARNOLT_BIN=${CMAKE_BINARY_DIR}/bin")
  endif()
endfunction()
