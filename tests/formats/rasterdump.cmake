# The raster check tool: a picture as PPM at each scale (equal to djpeg's sample for sample when
# djpeg is there), exit 1 for a refused file or lost data (the hostile
# pictures of the fuzz corpora), 2 for usage errors.
add_test(NAME formats.rasterdump
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rasterdump.sh $<TARGET_FILE:rasterdump>
                 ${CMAKE_SOURCE_DIR}/tests/data/jpeg ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
set_tests_properties(formats.rasterdump PROPERTIES LABELS formats)

# The raster check tool's --info on the public GeoTIFF samples against gdalinfo and listgeo.
add_test(NAME formats.rasterdump_info
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rasterdump_info.sh $<TARGET_FILE:rasterdump>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.rasterdump_info PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)

# The raster check tool against djpeg on seeded random pictures that cjpeg makes in every coding,
# and on hostile copies of them (skipped when cjpeg or djpeg is missing): one round of the
# classes for each of three fresh seeds, which it prints, a damaged quantisation table that once
# passed unreported (seed 7, case 57) and a progressive picture whose raised quantisation value
# takes a block's first pass past 16 bits (seed 1790236528, case 28) and a picture cut after its
# last data, before its end marker or with zeros in its place (seed 284316727, case 5; seed
# 530966411, case 2), ink amounts and YCCK sampled down whose rows repeated their samples where
# djpeg interpolates them (seed 1, case 12; seed 130, case 12) and ink amounts sampled across,
# once decoded as YCbCr without their black (seed 4, case 12; seed 21, case 12). Every picture
# must equal djpeg's sample for sample. A wider sweep, or a run repeated, by hand:
# jpeg_djpeg_sweep.py RASTERDUMP CASES [SEED ...].
add_test(NAME formats.jpeg_djpeg_sweep
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/jpeg_djpeg_sweep.py
                 $<TARGET_FILE:rasterdump> 13 random random random 7:57 1790236528:28 284316727:5 530966411:2
                 1:12 130:12 4:12 21:12)
set_tests_properties(formats.jpeg_djpeg_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)

# Rotated, sheared, mirrored and transposed placements (and pictures turned 0.1 to 80 degrees with
# pixels up to ten times wider than high) against gdalinfo's corners and GDAL's placement, drawn
# around the picture, into a random reduced or enlarged window and on the chart's export (read back
# with GDAL); north-up pictures drawn into windows at odd offsets and scales against gdalwarp pixel
# by pixel; Locate against gdallocationinfo on all of them and on the rotated sample; and world
# pictures (round the world or 0 to 360) on charts in polar systems of every central meridian and
# in web and Pacific Mercator, placed by PROJ (skipped without GDAL's Python bindings), from a
# fresh seed each run, printed. A wider sweep, or a run repeated, by hand:
# raster_rotation_gdal.py RASTERDUMP SOURCE_DIR CASES --seed SEED.
add_test(NAME formats.raster_rotation_gdal
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/raster_rotation_gdal.py
                 $<TARGET_FILE:rasterdump> ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.raster_rotation_gdal PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)
# The same checks on the case of a seed that once failed (its case 0): quarter turns of a
# centimetre pixel a thousand kilometres out, whose points lie on pixel edges within the rounding
# of their map coordinates.
add_test(NAME formats.raster_rotation_gdal_fixed
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/raster_rotation_gdal.py
                 $<TARGET_FILE:rasterdump> ${CMAKE_SOURCE_DIR} 8 1827356158)
set_tests_properties(formats.raster_rotation_gdal_fixed PROPERTIES SKIP_RETURN_CODE 77 LABELS formats
                     ENVIRONMENT CORVAXA_SWEEP_CASES=0)

# GeoTIFFs GDAL writes for some 120 systems, with their codes and as user-defined keys (false
# origins, feet, prime meridians, Hotine, polar stereographics, Krovak and Mercator through ESRI
# citations, world projections) and six more of methods no registered system uses, each around a
# random place of its area from a fresh seed, printed: the centre `rasterdump --info` gives (all
# files asked in one start) agrees with GDAL's within 1 m (with PROJ's reading of GDAL's own
# definition where GDAL misplaces its own picture), and every picture copied through the
# engine's TIFF writer (`rasterdump --copy`, one start) is placed by GDAL, from its keys alone
# and without a warning, within 1 m of the original; the known difference it lists (Miller's
# cylindrical, which PROJ puts on the authalic sphere) must still differ (skipped without
# python3-gdal). A run repeated, by hand:
# geotiff_gdal_placement.py RASTERDUMP [CODES OR NAMES ...] --seed SEED [--keep DIR].
add_test(NAME formats.geotiff_gdal_placement
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/geotiff_gdal_placement.py
                 $<TARGET_FILE:rasterdump>)
set_tests_properties(formats.geotiff_gdal_placement PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)

# Grid imports against gdalwarp, cell by cell, from a fresh seed each run, printed (skipped
# without GDAL's Python bindings): in the grid's own system, reduced and enlarged at whole and other ratios
# and odd offsets, against -r near (centres next to a pixel's edge decided exactly); warped
# into another system, against -r bilinear (reduced cells against its widened filter, cells
# beside pixels without data against its weights over the pixels with data). A wider sweep, or a
# run repeated, by hand: grid_import_gdal.py RASTERDUMP CASES --seed SEED.
add_test(NAME formats.grid_import_gdal
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/grid_import_gdal.py
                 $<TARGET_FILE:rasterdump> 12)
set_tests_properties(formats.grid_import_gdal PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)
# The same across the seams of the globe: geographic grids round the world (or 0 to 360) in polar
# systems of every central meridian, and from 0 to 360 or across the 180th meridian in web and
# Pacific Mercator and in their own system (ours once lost the part past half a turn from the
# viewer's central meridian, gave nothing of a 0-360 grid in Mercator, and blurred a window
# across its seam as if it covered the whole way round).
add_test(NAME formats.grid_import_gdal_seams
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/grid_import_gdal.py
                 $<TARGET_FILE:rasterdump> 4 --seams)
set_tests_properties(formats.grid_import_gdal_seams PROPERTIES SKIP_RETURN_CODE 77 LABELS formats)
# The same, warped, on pictures of one pixel, one pixel wide and one pixel high, which a draw
# seldom gives: gdalwarp reads them by the nearest pixel, enlarged too (ours once blended the
# pixels along the longer side).
add_test(NAME formats.grid_import_gdal_one_pixel
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/grid_import_gdal.py
                 $<TARGET_FILE:rasterdump> 3 --warped 1x1,1x40,33x1)
set_tests_properties(formats.grid_import_gdal_one_pixel PROPERTIES SKIP_RETURN_CODE 77
                     LABELS formats)

# A grid import of a window past the memory the process may take is refused with a message, not
# aborted. Only in trees without the sanitizers, whose shadow memory no address-space limit
# leaves room for.
if(NOT CORVAXA_SANITIZE)
  add_test(NAME formats.rasterdump_memory_refusal
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/rasterdump_memory_refusal.py
                   $<TARGET_FILE:rasterdump>)
  set_tests_properties(formats.rasterdump_memory_refusal PROPERTIES LABELS formats)
endif()
