# The program itself on a virtual display, driven as a user drives it: a project whose layer
# files were moved, the chart's system across starts, the colours of an elevation grid (skipped
# without the public samples), a project with no layer at hand, absurd numbers typed into the
# calculator, a point symbol set in the legend's style dialog, the desktop's documents folder and
# lock, and repeated starts through the loading
# warning, with a session bus and without one (20 each by default; CORVAXA_START_COUNT=300 for
# a long run).
foreach(scenario moved-files chart-system grid-colours no-layers absurd-numbers style-dialog
                 desktop-folders
                 repeated-starts repeated-starts-without-bus)
  add_test(NAME app.display_${scenario}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/program_on_display.py
                   $<TARGET_FILE:corvaxa> ${scenario})
  set_tests_properties(app.display_${scenario} PROPERTIES LABELS app TIMEOUT 900
                       SKIP_RETURN_CODE 77)
endforeach()
