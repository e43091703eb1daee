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
  formats/raster/jpeg/jpeg_idct_reduced_avx2.cpp
  formats/raster/jpeg/jpeg_pair_converter_avx2.cpp
  formats/raster/jpeg/jpeg_triple_converter_avx2.cpp
  formats/raster/jpeg/jpeg_triple_writer_avx2.cpp
  tests/geometry/layer_relation_filter_test.cpp
  tests/geometry/overlay_geos_oracle_test.cpp
  tests/geometry/relate_geos_oracle_test.cpp
  tests/geometry/union_on_list_test.cpp
)
list(TRANSFORM corvaxa_unity_separate_files PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${corvaxa_unity_separate_files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Puts the sources of `target` into batches of at most CMAKE_UNITY_BUILD_BATCH_SIZE files. The
# files are noted here and sorted for every target at once when the top directory is done: one
# start of the script instead of one per target (each start may cost seconds).
function(corvaxa_unity_groups target sources)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  foreach(source ${sources})
    set_property(GLOBAL APPEND PROPERTY corvaxa_unity_sources "${target}\t${source}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

function(corvaxa_assign_unity_groups)
  get_property(entries GLOBAL PROPERTY corvaxa_unity_sources)
  list(JOIN entries "\n" listing)
  file(WRITE ${CMAKE_BINARY_DIR}/unity_sources.txt "${listing}\n")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py
            ${CMAKE_UNITY_BUILD_BATCH_SIZE} ${CMAKE_BINARY_DIR}/unity_sources.txt
    OUTPUT_VARIABLE assignments COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" assignments "${assignments}")
  foreach(assignment ${assignments})
    string(REPLACE "\t" ";" fields "${assignment}")
    list(GET fields 0 target)
    list(GET fields 1 source)
    list(GET fields 2 batch)
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${batch})
  endforeach()
endfunction()

if(CMAKE_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL corvaxa_assign_unity_groups)
endif()
