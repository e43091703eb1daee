# The layer dump tool on the public sample shapefiles: equal to ogr2ogr's CSV feature by feature
# (skipped without GDAL), information, damaged copies refused, usage errors.
add_test(NAME formats.layerdump_samples
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_samples.sh $<TARGET_FILE:layerdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_samples PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
