# The check tools and the program start without shared libraries they do not use (Qt's widgets,
# printing and D-Bus in tools without a window, libcurl anywhere before a fetch).
add_test(NAME tools.linked_libraries
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/linked_libraries.py
                 crsconv=$<TARGET_FILE:crsconv> geomop=$<TARGET_FILE:geomop>
                 layerdump=$<TARGET_FILE:layerdump> rasterdump=$<TARGET_FILE:rasterdump>
                 corvaxa=$<TARGET_FILE:corvaxa>)
set_tests_properties(tools.linked_libraries PROPERTIES LABELS tools)
