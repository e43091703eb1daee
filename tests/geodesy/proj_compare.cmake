# Agreement of the projections with PROJ on grids of points (skipped when proj is missing).
add_test(NAME geodesy.proj_compare
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/proj_compare.sh $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.proj_compare PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
