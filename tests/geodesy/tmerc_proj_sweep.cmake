# The transverse Mercator family (UTM, NZTM, south-oriented, several ellipsoids and the sphere)
# over the whole globe, forward and inverse, against PROJ's tmerc, and where PROJ refuses, strays
# or cannot take a point back on the ellipsoid, against GeographicLib's exact map; every refusal
# is error 100 (skipped without PROJ). A fresh seed each run, printed; TMERC_SWEEP_POINTS sets
# the random places per projection (default 2,000).
add_test(NAME geodesy.tmerc_proj_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tmerc_proj_sweep.py $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.tmerc_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
