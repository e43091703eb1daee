# The outside libraries the layers stand on, each named through an interface target
# corvaxa_outside_<name>: an executable that sets CORVAXA_STATIC_LINK (the check tools, see
# tools/) links the library's static archives instead of the shared library, and a library given
# without archives (Qt, which the tools compile against but never call) only lends its headers
# there. Everything else links the shared library as before.
#   corvaxa_outside_library(<name> <imported target> [ARCHIVES <file>...])
function(corvaxa_outside_library name imported)
  cmake_parse_arguments(ARG "" "" "ARCHIVES" ${ARGN})
  set(static "$<BOOL:$<TARGET_PROPERTY:CORVAXA_STATIC_LINK>>")
  add_library(corvaxa_outside_${name} INTERFACE)
  target_link_libraries(corvaxa_outside_${name} INTERFACE "$<$<NOT:${static}>:${imported}>")
  if(NOT CORVAXA_STATIC_TOOLS)
    return()
  endif()
  # What a static executable's own sources compile with: the library's headers and definitions.
  add_library(corvaxa_outside_${name}_headers INTERFACE)
  target_include_directories(corvaxa_outside_${name}_headers SYSTEM INTERFACE
    "$<TARGET_PROPERTY:${imported},INTERFACE_INCLUDE_DIRECTORIES>")
  target_compile_definitions(corvaxa_outside_${name}_headers INTERFACE
    "$<TARGET_PROPERTY:${imported},INTERFACE_COMPILE_DEFINITIONS>")
  target_link_libraries(corvaxa_outside_${name} INTERFACE
    "$<${static}:corvaxa_outside_${name}_headers>")
  foreach(archive ${ARG_ARCHIVES})
    find_library(CORVAXA_ARCHIVE_${archive} NAMES ${archive} REQUIRED)
    target_link_libraries(corvaxa_outside_${name} INTERFACE
      "$<${static}:$<LINK_ONLY:${CORVAXA_ARCHIVE_${archive}}>>")
  endforeach()
endfunction()
