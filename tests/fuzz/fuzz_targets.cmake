# libFuzzer targets: tests/fuzz/<name>_fuzz.cpp with seeds in tests/fuzz/corpus/<name>/.
# With -DCORVAXA_FUZZ=ON under clang each target is a libFuzzer binary (<name>_fuzz); in every
# build each target is also linked with a replay main and its seed corpus runs as a ctest test.
option(CORVAXA_FUZZ "Build libFuzzer targets (clang only)" OFF)

set(_fuzz_links_png corvaxa_platform_image)
set(_fuzz_links_jpeg corvaxa_platform_image)
set(_fuzz_links_qt_picture corvaxa_platform_image)
set(_fuzz_links_ini corvaxa_styling)

# The readers under test carry coverage instrumentation too, so the fuzzer is guided by them.
if(CORVAXA_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(corvaxa_platform_image PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(corvaxa_foundation PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(corvaxa_styling PRIVATE -fsanitize=fuzzer-no-link)
endif()

file(GLOB _fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(_source ${_fuzz_sources})
  get_filename_component(_name ${_source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" _target ${_name})
  if(NOT DEFINED _fuzz_links_${_target})
    message(FATAL_ERROR "tests/fuzz: no link list for ${_name}")
  endif()
  add_executable(${_name}_replay ${_source} ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
  target_link_libraries(${_name}_replay PRIVATE ${_fuzz_links_${_target}})
  add_test(NAME fuzz_replay.${_target}
    COMMAND ${_name}_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/${_target})
  set_tests_properties(fuzz_replay.${_target} PROPERTIES LABELS fuzz
    ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(CORVAXA_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${_name} ${_source})
    target_compile_options(${_name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${_name} PRIVATE ${_fuzz_links_${_target}})
  endif()
endforeach()
