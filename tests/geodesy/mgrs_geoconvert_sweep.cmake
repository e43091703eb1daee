# MGRS texts of crsconv --grid both ways against GeographicLib's GeoConvert over every band and
# both polar caps (skipped without it): every text reads back to its place within its 1 m, either
# program reads the other's, texts whose row letter names no place in their band are refused. A
# new seed each run, printed; MGRS_SWEEP_SEED repeats one, MGRS_SWEEP_POINTS sets points per band.
add_test(NAME geodesy.mgrs_geoconvert_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/mgrs_geoconvert_sweep.py $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.mgrs_geoconvert_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
