# The layer dump tool on hostile drawings (the DXF seeds of the fuzz corpus, DWG samples cut
# short): each is refused or read in part, and whatever was lost is said on standard error with
# exit code 1.
add_test(NAME formats.layerdump_cad_hostile
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layerdump_cad_hostile.sh $<TARGET_FILE:layerdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_cad_hostile PROPERTIES LABELS "formats;c_locale")
