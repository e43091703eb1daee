# The well-known text crsconv writes of EPSG projected systems, read by PROJ and held to PROJ's own
# definition of each code (plane points 1 cm, shift to WGS 84 1e-7 degree): every system of the
# methods once misread and a fresh random draw of the others, seed printed (skipped without
# PROJ's library). A run repeated: wkt_written_proj_sweep.py CRSCONV --seed SEED; every system:
# --all.
add_test(NAME crs.wkt_written_proj_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/wkt_written_proj_sweep.py
                 $<TARGET_FILE:crsconv>)
set_tests_properties(crs.wkt_written_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
