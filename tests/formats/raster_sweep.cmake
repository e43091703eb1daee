# Seeded random TIFF, GeoTIFF and PNG files read by the raster check tool and by GDAL: sizes,
# pixels and georeferencing equal; damaged copies end with a message, never a crash or a hang.
# A short run here on a fresh seed, which it prints; more cases, or a run repeated, by arguments
# (raster_sweep.py RASTERDUMP CASES --seed SEED). Skipped without GDAL.
add_test(NAME formats.raster_sweep
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/raster_sweep.py
                 $<TARGET_FILE:rasterdump> 16)
set_tests_properties(formats.raster_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS formats COST 100)
