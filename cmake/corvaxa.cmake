include(${CMAKE_CURRENT_LIST_DIR}/precompiled_headers.cmake)

# One static library per layer; its sources are every .cpp under the layer's folder, less the
# sub-folders named in EXCLUDE (libraries of their own).
function(corvaxa_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(sources)
    add_library(corvaxa_${name} STATIC ${sources})
    target_include_directories(corvaxa_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(corvaxa_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(corvaxa_${name} INTERFACE)
    target_include_directories(corvaxa_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(corvaxa_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per module, from tests/<module>/*_test.cpp, labelled with the module.
function(corvaxa_tests module)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${module}_tests ${sources})
  target_link_libraries(${module}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${module}_tests PRIVATE
    CORVAXA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CORVAXA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  corvaxa_precompile_test_headers(${module}_tests)
  # Listing the tests starts the executable: under ThreadSanitizer on a busy machine that takes
  # longer than the default five seconds, and a listing cut short fails the whole run.
  gtest_discover_tests(${module}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${module})
endfunction()
