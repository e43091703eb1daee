# The layer dump tool on design files ogr2ogr writes in set-up: equal to OGR's reading element by
# element (skipped without GDAL).
add_test(NAME formats.layerdump_dgn
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_dgn.sh $<TARGET_FILE:layerdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_dgn PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
