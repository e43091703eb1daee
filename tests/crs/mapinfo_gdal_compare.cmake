# The engine's clause of every registered system against GDAL's (skipped when GDAL is missing).
find_program(CORVAXA_PYTHON3 python3)
if(CORVAXA_PYTHON3)
  add_test(NAME crs.mapinfo_gdal_compare
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/mapinfo_gdal_compare.py
                   $<TARGET_FILE:crs_tests>)
  set_tests_properties(crs.mapinfo_gdal_compare PROPERTIES SKIP_RETURN_CODE 77 LABELS crs)
endif()

# The engine's clause of every registered EPSG system, read by GDAL, against the EPSG definition:
# where each places the data (skipped when GDAL or PROJ is missing).
if(CORVAXA_PYTHON3)
  add_test(NAME crs.mapinfo_gdal_placement
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/mapinfo_gdal_placement.py
                   $<TARGET_FILE:crs_tests>)
  set_tests_properties(crs.mapinfo_gdal_placement PROPERTIES SKIP_RETURN_CODE 77 LABELS crs)
endif()
