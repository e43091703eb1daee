# Unity build: each library and executable compiles its files in batches, one translation unit
# per batch, grouped by cmake/unity_groups.py so that no two files of a batch define the same
# file-local name (a constant, a helper, a test fixture).
# The batch files are written here rather than by CMake's own unity build, whose batch files
# include every source by its absolute path: a clone in another folder then has other batch
# files, and the compiler cache (which hashes a source's text in its depend mode) serves none of
# them. Ours name each source from the repository's root, found through the include path every
# target has, so every clone's batch files read alike.
if(CORVAXA_UNITY_BUILD)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# Files compiled on their own: the AVX2 kernels, whose target attributes must not reach the
# files batched after them, and test files that see, through a using-directive, a name that a
# support header they include defines in another namespace too.
set(corvaxa_unity_separate_files
  formats/raster/jpeg/jpeg_fancy_converter_avx2.cpp
  formats/raster/jpeg/jpeg_idct_avx2.cpp
  formats/raster/jpeg/jpeg_idct_reduced_avx2.cpp
  formats/raster/jpeg/jpeg_pair_converter_avx2.cpp
  formats/raster/jpeg/jpeg_triple_converter_avx2.cpp
  formats/raster/jpeg/jpeg_triple_writer_avx2.cpp
  tests/geometry/interchange_geos_oracle_test.cpp
  tests/geometry/layer_relation_filter_test.cpp
  tests/geometry/overlay_geos_oracle_test.cpp
  tests/geometry/relate_geos_oracle_test.cpp
  tests/geometry/union_on_list_test.cpp
)
list(TRANSFORM corvaxa_unity_separate_files PREPEND ${CMAKE_SOURCE_DIR}/)

# Notes the sources of `target` for batches of at most CORVAXA_UNITY_BATCH_SIZE files. A file
# with compile definitions of its own (the tree paths) or listed above compiles alone. The files
# are sorted for every target at once when the top directory is done: one start of the script
# instead of one per target (each start may cost seconds).
function(corvaxa_unity_groups target sources)
  if(NOT CORVAXA_UNITY_BUILD)
    return()
  endif()
  foreach(source ${sources})
    # Every file is sorted, those compiled alone too, so that a batch's files do not depend on
    # which of its neighbours are left out.
    set_property(GLOBAL APPEND PROPERTY corvaxa_unity_sources "${target}\t${source}")
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(definitions OR source IN_LIST corvaxa_unity_separate_files)
      set_property(GLOBAL APPEND PROPERTY corvaxa_unity_alone "${target}\t${source}")
    endif()
  endforeach()
endfunction()

# Writes each batch as build/unity/<target>_<batch>.cxx (only when its text changes, so that a
# new configure rebuilds nothing) and puts it in its target's sources in place of the files it
# includes. (A file may be in several targets of one folder, batched in one and not in another:
# only the target's own list changes.)
function(corvaxa_assign_unity_groups)
  get_property(entries GLOBAL PROPERTY corvaxa_unity_sources)
  list(JOIN entries "\n" listing)
  file(WRITE ${CMAKE_BINARY_DIR}/unity_sources.txt "${listing}\n")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py
            ${CORVAXA_UNITY_BATCH_SIZE} ${CMAKE_BINARY_DIR}/unity_sources.txt
    OUTPUT_VARIABLE assignments COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" assignments "${assignments}")
  get_property(alone GLOBAL PROPERTY corvaxa_unity_alone)
  set(batches "")
  foreach(assignment ${assignments})
    string(REPLACE "\t" ";" fields "${assignment}")
    list(GET fields 0 target)
    list(GET fields 1 source)
    list(GET fields 2 batch)
    if("${target}\t${source}" IN_LIST alone)
      continue()
    endif()
    set(batch ${target}_${batch})
    if(NOT batch IN_LIST batches)
      list(APPEND batches ${batch})
      set(target_of_${batch} ${target})
      set(text_of_${batch} "/* generated: one batch of the unity build */\n")
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND text_of_${batch} "#include \"${relative}\"\n")
    list(APPEND batched_of_${target} ${source})
  endforeach()
  foreach(batch ${batches})
    set(target ${target_of_${batch}})
    if(DEFINED batched_of_${target})
      get_target_property(sources ${target} SOURCES)
      list(REMOVE_ITEM sources ${batched_of_${target}})
      set_target_properties(${target} PROPERTIES SOURCES "${sources}")
      unset(batched_of_${target})
    endif()
    set(file ${CMAKE_BINARY_DIR}/unity/${batch}.cxx)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text_of_${batch}}" @ONLY)
    target_sources(${target} PRIVATE ${file})
  endforeach()
endfunction()

if(CORVAXA_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL corvaxa_assign_unity_groups)
endif()
