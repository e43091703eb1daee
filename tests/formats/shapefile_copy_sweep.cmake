# Seeded shapefiles that OGR writes (every shape type with Z and M, null records, every field
# kind, wide numbers, dates, code pages), copied by `layerdump --copy` in one start and read back
# by OGR as it reads the sources; our reader too. A fresh seed each run, which it prints; more
# cases, or a run repeated, by arguments (shapefile_copy_sweep.py LAYERDUMP CASES --seed SEED).
# Skipped without GDAL.
add_test(NAME formats.shapefile_copy_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/shapefile_copy_sweep.py
                 $<TARGET_FILE:layerdump> 40)
set_tests_properties(formats.shapefile_copy_sweep PROPERTIES SKIP_RETURN_CODE 77
                     LABELS "formats;c_locale")
