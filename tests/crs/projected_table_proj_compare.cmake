# One point of every projected-table row against PROJ (skipped when PROJ or python3 is missing).
find_program(CORVAXA_PYTHON3 python3)
if(CORVAXA_PYTHON3)
  add_test(NAME crs.projected_table_proj_compare
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/projected_table_proj_compare.py
                   $<TARGET_FILE:crs_tests>)
  set_tests_properties(crs.projected_table_proj_compare PROPERTIES SKIP_RETURN_CODE 77 LABELS crs)
endif()
