# The command-line conversion between systems by code: the calculator's default pair exactly, and
# grids against PROJ (the PROJ part is skipped when its tools are missing).
add_test(NAME crs.crsconv_systems
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/crsconv_systems.sh $<TARGET_FILE:crsconv>)
set_tests_properties(crs.crsconv_systems PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
