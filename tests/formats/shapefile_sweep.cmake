# Seeded random and hostile shapefiles read by the layer dump tool and by OGR: equal feature by
# feature, or refused with a message; never a crash or a hang. A short run here on a fresh
# seed, which it prints; more cases, or a run repeated, by arguments (shapefile_sweep.py LAYERDUMP
# CASES --seed SEED). Skipped without GDAL.
add_test(NAME formats.shapefile_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/shapefile_sweep.py
                 $<TARGET_FILE:layerdump> 120)
set_tests_properties(formats.shapefile_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
