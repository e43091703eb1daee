# Every projected system as the ESRI .prj text PROJ writes, read back and compared with PROJ
# (skipped when PROJ or python3 is missing).
find_program(CORVAXA_PYTHON3 python3)
if(CORVAXA_PYTHON3)
  add_test(NAME crs.esri_prj_sweep
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/esri_prj_sweep.py
                   $<TARGET_FILE:crs_tests>)
  set_tests_properties(crs.esri_prj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS crs)
endif()
