# Extents between systems against PROJ's transform_bounds and layer searches in polar,
# antimeridian and transverse Mercator charts against PROJ's point conversions (GeographicLib's
# exact map where PROJ's transverse Mercator series fold far from the central meridian), on windows drawn
# round the poles and the antimeridian in 28 systems and 6 geographic ones (skipped when GDAL's Python bindings are
# missing). A short run here, from a new seed each time, printed with the command that repeats
# it; the full one: extent_proj_sweep.py CRSCONV LAYERDUMP 2000 [SEED].
add_test(NAME crs.extent_proj_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/extent_proj_sweep.py
                 $<TARGET_FILE:crsconv> $<TARGET_FILE:layerdump> 56)
set_tests_properties(crs.extent_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
