# Distances and azimuths of crsconv --distance over the whole globe against GeographicLib's
# GeodSolve (skipped without it): 1 mm, a point to itself 0, mirror images alike. A new seed each
# run, printed; GEODESIC_SWEEP_SEED repeats one, GEODESIC_SWEEP_PAIRS sets the number of pairs.
add_test(NAME geodesy.geodesic_geodsolve_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geodesic_geodsolve_sweep.py $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.geodesic_geodsolve_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
