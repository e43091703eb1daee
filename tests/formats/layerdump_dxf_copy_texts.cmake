# Drawings of non-ASCII layer names, texts and extended data that ezdxf writes, copied by the
# layer dump tool through our DXF writer and read back by OGR, ezdxf and us against the source;
# a fresh seed each run, printed (skipped without ezdxf or GDAL's Python module). The peers' own
# limits on codes in drawings that mix scripts are counted and printed.
add_test(NAME formats.dxf_copy_texts
         COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/dxf_copy_texts.py
                 $<TARGET_FILE:layerdump>)
set_tests_properties(formats.dxf_copy_texts PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
