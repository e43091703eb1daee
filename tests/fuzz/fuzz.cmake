# libFuzzer targets: tests/fuzz/<name>_fuzz.cpp, each with its seed corpus in
# tests/fuzz/corpus/<name>/. Every target is linked against all engine libraries.
#
# - With any compiler, <name>_replay runs the target once per seed file and is registered as the
#   ctest test fuzz.<name> (label fuzz).
# - With -DCORVAXA_FUZZ=ON (clang only; the whole tree is then built with coverage for the
#   fuzzer), <name>_fuzzer is the libFuzzer binary: scripts/fuzz builds and runs them.
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
get_property(fuzz_all_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(fuzz_engine_libraries "")
foreach(target ${fuzz_all_targets})
  get_target_property(type ${target} TYPE)
  if(target MATCHES "^corvaxa_" AND type MATCHES "^(STATIC|INTERFACE)_LIBRARY$")
    list(APPEND fuzz_engine_libraries ${target})
  endif()
endforeach()

# The replay driver is the same for every target: compiled once. It also compiles the standard
# headers the targets share, once for all of them (see precompiled_headers.cmake for why the
# header is named in angle brackets).
add_library(fuzz_replay_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
# Compiled with the targets' flags (those the engine's libraries hand on), as the shared header
# must be.
target_link_libraries(fuzz_replay_main PRIVATE ${fuzz_engine_libraries})
corvaxa_precompile_headers(fuzz_replay_main HEADER tests/fuzz/precompiled_fuzz_headers.h)
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  add_executable(${name}_replay ${source} $<TARGET_OBJECTS:fuzz_replay_main>)
  corvaxa_precompile_headers(${name}_replay REUSE_FROM fuzz_replay_main)
  target_link_libraries(${name}_replay PRIVATE ${fuzz_engine_libraries})
  add_test(NAME fuzz.${name}
           COMMAND ${name}_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  # Picture readers need a Qt platform, and none is on screen in CI.
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(CORVAXA_FUZZ)
    add_executable(${name}_fuzzer ${source})
    target_link_libraries(${name}_fuzzer PRIVATE ${fuzz_engine_libraries})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()

# Targets seeded with public sample files too (sample_seeds): their replay over those files.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/sample_seeds sample_seed_lines REGEX "^[a-z]")
foreach(line ${sample_seed_lines})
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 extension)
  add_test(NAME fuzz.${name}.samples
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/replay_samples.sh $<TARGET_FILE:${name}_replay>
                   ${CMAKE_SOURCE_DIR} ${folder} ${extension})
  set_tests_properties(fuzz.${name}.samples PROPERTIES LABELS fuzz SKIP_RETURN_CODE 77
                       ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()
