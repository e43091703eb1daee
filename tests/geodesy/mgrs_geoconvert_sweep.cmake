# MGRS texts of crsconv --grid both ways against GeographicLib's GeoConvert over every band and
# both polar caps (skipped without it): every text reads back to its place within its 1 m, either
# program reads the other's, texts whose row letter names no place in their band are refused. A
# new seed each run, printed; MGRS_SWEEP_SEED repeats one, MGRS_SWEEP_POINTS sets points per band.
add_test(NAME geodesy.mgrs_geoconvert_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/mgrs_geoconvert_sweep.py $<TARGET_FILE:crsconv>)
set_tests_properties(geodesy.mgrs_geoconvert_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
# The same on a seed that once failed: a place whose UTM northing comes out a micrometre short of
# a whole metre (7366822.999999003 at 157.057093931 W, 23.797636561 S), which the cut must leave
# in the cell below, as GeoConvert does.
add_test(NAME geodesy.mgrs_geoconvert_sweep_fixed
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/mgrs_geoconvert_sweep.py $<TARGET_FILE:crsconv>
                 --seed 1821006720)
set_tests_properties(geodesy.mgrs_geoconvert_sweep_fixed PROPERTIES SKIP_RETURN_CODE 77 LABELS "geodesy;c_locale")
