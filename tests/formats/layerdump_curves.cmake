# The curves of drawings (DXF written by ezdxf, design files written element by element, the
# public DWG samples) against OGR's reading, entity by entity within 1 % of their size; a fresh
# seed each run, printed (skipped without ezdxf, GDAL's Python module or shapely).
add_test(NAME formats.layerdump_curves
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/curves_ogr_compare.py
                 $<TARGET_FILE:layerdump> ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_curves PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
