# The layer dump tool on multipatch shapefiles made by ogr2ogr (and one of mixed part types
# built byte by byte): its CSV equals ogr2ogr's. Skipped without GDAL.
add_test(NAME formats.layerdump_multipatch
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_multipatch.sh $<TARGET_FILE:layerdump>)
set_tests_properties(formats.layerdump_multipatch PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
