# Well-known text exchanged with PROJ both ways (skipped when PROJ's tools are missing).
add_test(NAME crs.wkt_interchange
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wkt_interchange.sh $<TARGET_FILE:crsconv>)
set_tests_properties(crs.wkt_interchange PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
