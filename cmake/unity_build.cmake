# Unity build: each library and test executable compiles its files in batches, one translation
# unit per batch, grouped by cmake/unity_groups.py so that no two files of a batch define the
# same file-local name (a constant, a helper, a test fixture).
if(CMAKE_UNITY_BUILD)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# Files compiled on their own: the AVX2 kernels, whose target attributes must not reach the
# files batched after them, and test files that see, through a using-directive, a name that a
# support header they include defines in another namespace too.
set(corvaxa_unity_separate_files
  formats/raster/jpeg/jpeg_idct_avx2.cpp
  formats/raster/jpeg/jpeg_pair_converter_avx2.cpp
  formats/raster/jpeg/jpeg_triple_converter_avx2.cpp
  tests/geometry/layer_relation_filter_test.cpp
  tests/geometry/overlay_geos_oracle_test.cpp
  tests/geometry/relate_geos_oracle_test.cpp
  tests/geometry/union_on_list_test.cpp
)
list(TRANSFORM corvaxa_unity_separate_files PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${corvaxa_unity_separate_files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Puts the sources of `target` into batches of at most CMAKE_UNITY_BUILD_BATCH_SIZE files.
function(corvaxa_unity_groups target sources)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py
            ${CMAKE_UNITY_BUILD_BATCH_SIZE} ${sources}
    OUTPUT_VARIABLE assignments COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" assignments "${assignments}")
  foreach(assignment ${assignments})
    string(REPLACE "\t" ";" fields "${assignment}")
    list(GET fields 0 source)
    list(GET fields 1 batch)
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP ${target}_${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
