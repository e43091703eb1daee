# The layer dump tool on the public DWG samples: each drawing with a companion DXF agrees with
# OGR's reading of the companion (skipped without GDAL).
add_test(NAME formats.layerdump_dwg
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_dwg.sh $<TARGET_FILE:layerdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_dwg PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
