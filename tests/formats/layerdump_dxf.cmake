# The layer dump tool on the public DXF samples and on fixtures ezdxf writes in set-up: binary
# twins dump as their ASCII files, and every ASCII file agrees with OGR's reading (the OGR
# comparison is skipped without GDAL).
add_test(NAME formats.layerdump_dxf
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_dxf.sh $<TARGET_FILE:layerdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_dxf PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
