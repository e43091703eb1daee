# The layer dump tool on damaged shapefiles built byte by byte: what it could not write or read
# whole is said with exit code 1, and a multipatch without triangles is the empty TIN.
add_test(NAME formats.layerdump_shp_hostile
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_shp_hostile.sh $<TARGET_FILE:layerdump>)
set_tests_properties(formats.layerdump_shp_hostile PROPERTIES LABELS "formats;c_locale")
