# Well-known text of one system of every method GDAL writes as WKT1, OGC (without codes) and ESRI
# flavours, read by crsconv and held to PROJ's conversions through the same text both ways, at
# random places of each system's area from a fresh seed, printed (skipped without python3-gdal).
# A run repeated: wkt_methods_proj_sweep.py CRSCONV --seed SEED.
add_test(NAME crs.wkt_methods_proj_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/wkt_methods_proj_sweep.py
                 $<TARGET_FILE:crsconv>)
set_tests_properties(crs.wkt_methods_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
