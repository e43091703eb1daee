# The measures and spatial tests of the shapes are compared with GEOS, linked into the shape tests
# only (the engine never needs it); without GEOS those comparisons skip themselves.
find_library(CORVAXA_GEOS_C_LIBRARY geos_c)
find_path(CORVAXA_GEOS_C_INCLUDE_DIR geos_c.h)
if(TARGET shapes_tests AND CORVAXA_GEOS_C_LIBRARY AND CORVAXA_GEOS_C_INCLUDE_DIR)
  target_link_libraries(shapes_tests PRIVATE ${CORVAXA_GEOS_C_LIBRARY})
  target_include_directories(shapes_tests PRIVATE ${CORVAXA_GEOS_C_INCLUDE_DIR})
  target_compile_definitions(shapes_tests PRIVATE CORVAXA_HAVE_GEOS)
endif()
