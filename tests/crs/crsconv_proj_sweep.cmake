# crsconv against cs2cs on random pairs of EPSG systems, random and hostile points (skipped when
# PROJ or python3 is missing), from a fresh seed each run, printed. A wider sweep, or a run
# repeated: crsconv_proj_sweep.py CRSCONV PAIRS --seed SEED.
find_program(CORVAXA_PYTHON3 python3)
if(CORVAXA_PYTHON3)
  add_test(NAME crs.crsconv_proj_sweep
           COMMAND ${CORVAXA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/crsconv_proj_sweep.py
                   $<TARGET_FILE:crsconv> 30)
  set_tests_properties(crs.crsconv_proj_sweep PROPERTIES SKIP_RETURN_CODE 77 LABELS "crs;c_locale")
endif()
