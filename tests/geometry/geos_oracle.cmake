# The inside tests of the contours are compared with GEOS, linked into the geometry tests only
# (the engine never needs it); without GEOS that comparison skips itself.
find_library(CORVAXA_GEOS_C_LIBRARY geos_c)
find_path(CORVAXA_GEOS_C_INCLUDE_DIR geos_c.h)
if(TARGET geometry_tests AND CORVAXA_GEOS_C_LIBRARY AND CORVAXA_GEOS_C_INCLUDE_DIR)
  target_link_libraries(geometry_tests PRIVATE ${CORVAXA_GEOS_C_LIBRARY})
  target_include_directories(geometry_tests PRIVATE ${CORVAXA_GEOS_C_INCLUDE_DIR})
  target_compile_definitions(geometry_tests PRIVATE CORVAXA_HAVE_GEOS)
endif()
