# CoordSys clauses compared with GDAL's for the same EPSG codes (skipped when GDAL is missing).
add_test(NAME crs.mapinfo_interchange
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mapinfo_interchange.sh $<TARGET_FILE:crsconv>)
set_tests_properties(crs.mapinfo_interchange PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
