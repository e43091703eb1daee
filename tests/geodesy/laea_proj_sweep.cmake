# Lambert azimuthal equal-area (LAEA Europe, EPSG 3035, and the north polar maps 3571-3576) over
# the whole globe against PROJ's cs2cs: every point PROJ places is placed alike, the antipode
# refused by both (skipped without cs2cs). LAEA_SWEEP_POINTS sets the number of random points
# (default 3,000).
add_test(NAME geodesy.laea_proj_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/laea_proj_sweep.py $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.laea_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
