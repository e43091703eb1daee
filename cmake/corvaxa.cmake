include(${CMAKE_CURRENT_LIST_DIR}/precompiled_headers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/unity_build.cmake)

# One static library per layer; its sources are every .cpp under the layer's folder, less the
# sub-folders named in EXCLUDE (libraries of their own). NO_UNITY compiles file by file (generated
# tables: large, and each names its rows alike).
function(corvaxa_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "DIR" "DEPS;EXCLUDE" ${ARGN})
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
    if(NOT ARG_NO_UNITY)
      corvaxa_unity_groups(corvaxa_${name} "${sources}")
    endif()
  else()
    add_library(corvaxa_${name} INTERFACE)
    target_include_directories(corvaxa_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(corvaxa_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The folders of the source and build trees, as CORVAXA_SOURCE_DIR and CORVAXA_BINARY_DIR, only
# in the test files that name them: a clone's path in every file's command line would keep the
# compiler cache from serving any of them to a clone in another folder. (Such a file compiles
# outside the unity batches.)
function(corvaxa_define_tree_paths_where_used sources)
  foreach(source ${sources})
    file(STRINGS ${source} uses REGEX "CORVAXA_(SOURCE|BINARY)_DIR" LIMIT_COUNT 1)
    if(uses)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
        CORVAXA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CORVAXA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    endif()
  endforeach()
endfunction()

# Test support shared by every test executable.
function(corvaxa_test_support_library)
  add_library(corvaxa_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/shared_testdata.cpp)
  target_include_directories(corvaxa_test_support PUBLIC ${CMAKE_SOURCE_DIR})
  # The Qt test environments wait at exit for the toolkit's threads (offscreen_qt_environment.h).
  target_link_libraries(corvaxa_test_support PUBLIC GTest::gtest corvaxa_platform_threads)
  corvaxa_define_tree_paths_where_used(${CMAKE_SOURCE_DIR}/tests/support/shared_testdata.cpp)
endfunction()

# The sanitizer builds compile the test code itself at -O0: its batches are the build's largest
# units and compile in half the time or less, while the engine libraries it drives stay at the
# build's level; the sanitizers check -O0 code as fully.
function(corvaxa_unoptimised_test_code target)
  if(CORVAXA_SANITIZE OR CORVAXA_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# One GoogleTest executable per module, from tests/<module>/*_test.cpp, labelled with the module.
# HEADERS_OF <module> takes the precompiled header of that module's test executable, which must
# compile with the same flags (the same outside libraries: Qt's modules, GEOS).
function(corvaxa_tests module)
  cmake_parse_arguments(ARG "" "HEADERS_OF" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${module}_tests ${sources})
  target_link_libraries(${module}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
    corvaxa_test_support)
  corvaxa_define_tree_paths_where_used("${sources}")
  corvaxa_unity_groups(${module}_tests "${sources}")
  corvaxa_precompile_test_headers(${module}_tests "${ARG_HEADERS_OF}")
  corvaxa_unoptimised_test_code(${module}_tests)
  # Listing the tests starts the executable: under ThreadSanitizer on a busy machine that takes
  # longer than the default five seconds, and a listing cut short fails the whole run.
  gtest_discover_tests(${module}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${module})
  set_property(GLOBAL APPEND PROPERTY corvaxa_test_executables $<TARGET_FILE:${module}_tests>)
endfunction()

# test_executables.txt in the build tree: the GoogleTest executables, one a line, for
# scripts/test-pass, which runs each as one process (ctest runs each test as its own).
function(corvaxa_list_test_executables)
  get_property(executables GLOBAL PROPERTY corvaxa_test_executables)
  list(JOIN executables "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test_executables.txt CONTENT "${lines}\n")
endfunction()
